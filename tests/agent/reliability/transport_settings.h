// Small time limits of the transport for a test, written as the documented
// DWORD values of the agent's key and put back as they were when the guard
// goes. Connections read them when they are made.
#pragma once
#include <windows.h>

#include <map>
#include <optional>
#include <string>

class TransportSettings {
 public:
  TransportSettings() {
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendrel\\Orvane\\CurrentVersion\\Admagent", 0, nullptr, 0,
                    KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
  }
  ~TransportSettings() {
    for (const auto& [name, old] : saved_) {
      if (old)
        Write(name.c_str(), *old);
      else
        RegDeleteValueA(key_, name.c_str());
    }
    RegCloseKey(key_);
  }
  TransportSettings(const TransportSettings&) = delete;
  TransportSettings& operator=(const TransportSettings&) = delete;

  // "ConnectTimeoutMs", "ReplyTimeoutMs", "CallbackTimeoutMs", "MaxMessageBytes".
  void Set(const char* name, DWORD value) {
    if (!saved_.count(name)) {
      DWORD old = 0, type = 0, size = sizeof old;
      bool had = RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&old), &size) == ERROR_SUCCESS &&
                 type == REG_DWORD;
      saved_[name] = had ? std::optional<DWORD>(old) : std::nullopt;
    }
    Write(name, value);
  }

 private:
  void Write(const char* name, DWORD value) {
    RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }

  HKEY key_ = nullptr;
  std::map<std::string, std::optional<DWORD>> saved_;
};
