// Changes text values under one registry key for a test and puts back what was
// there before (value or absence) when the guard goes.
#pragma once
#include <windows.h>

#include <map>
#include <optional>
#include <string>

class RegistryGuard {
 public:
  RegistryGuard(HKEY root, const char* path) {
    RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
  }
  ~RegistryGuard() {
    for (const auto& [name, old] : saved_) {
      if (old)
        Write(name.c_str(), *old);
      else
        RegDeleteValueA(key_, name.c_str());
    }
    RegCloseKey(key_);
  }
  RegistryGuard(const RegistryGuard&) = delete;
  RegistryGuard& operator=(const RegistryGuard&) = delete;

  void Set(const char* name, const std::string& text) {
    Save(name);
    Write(name, text);
  }
  void Remove(const char* name) {
    Save(name);
    RegDeleteValueA(key_, name);
  }

 private:
  void Save(const char* name) {
    if (saved_.count(name)) return;
    char buffer[512];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
      saved_[name] = std::string(buffer);
    else
      saved_[name] = std::nullopt;
  }
  void Write(const char* name, const std::string& text) {
    RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
  }

  HKEY key_ = nullptr;
  std::map<std::string, std::optional<std::string>> saved_;
};
