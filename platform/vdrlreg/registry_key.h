// An owned registry key handle, closed when it goes out of scope.
#ifndef VDRLREG_REGISTRY_KEY_H
#define VDRLREG_REGISTRY_KEY_H

#include <windows.h>

namespace vdrlreg {

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY Get() const { return key_; }
    HKEY* Out() { Close(); return &key_; }
    void Close()
    {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }

private:
    HKEY key_ = nullptr;
};

}

#endif
