// Changes values under one registry key for a test and puts back what was
// there before (value, of whatever type, or absence) when the guard goes.
#pragma once
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class RegistryGuard {
 public:
  RegistryGuard(HKEY root, const char* path) {
    RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
  }
  ~RegistryGuard() {
    Restore();
    RegCloseKey(key_);
  }
  RegistryGuard(const RegistryGuard&) = delete;
  RegistryGuard& operator=(const RegistryGuard&) = delete;

  void Set(const char* name, const std::string& text) {
    Save(name);
    Write(name, REG_SZ, std::vector<BYTE>(text.begin(), text.end() + 1));
  }
  void SetDword(const char* name, DWORD value) {
    Save(name);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    Write(name, REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof value));
  }
  void Remove(const char* name) {
    Save(name);
    RegDeleteValueA(key_, name);
  }
  // Puts back what was there now already (a test about to end its process).
  void Restore() {
    for (const auto& [name, old] : saved_) {
      if (old)
        Write(name.c_str(), old->type, old->data);
      else
        RegDeleteValueA(key_, name.c_str());
    }
    saved_.clear();
  }

 private:
  struct Value {
    DWORD type;
    std::vector<BYTE> data;
  };

  void Save(const char* name) {
    if (saved_.count(name)) return;
    Value value{0, std::vector<BYTE>(512)};
    DWORD size = static_cast<DWORD>(value.data.size());
    if (RegQueryValueExA(key_, name, nullptr, &value.type, value.data.data(), &size) == ERROR_SUCCESS) {
      value.data.resize(size);
      saved_[name] = value;
    } else {
      saved_[name] = std::nullopt;
    }
  }
  void Write(const char* name, DWORD type, const std::vector<BYTE>& data) {
    RegSetValueExA(key_, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
  }

  HKEY key_ = nullptr;
  std::map<std::string, std::optional<Value>> saved_;
};
