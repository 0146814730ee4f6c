// Helpers of the vdrlreg tests: names private to this test process, a private
// stand-in for a predefined registry root, and raw access to what is stored.
#ifndef TESTS_VDRLREG_TEST_REGISTRY_H
#define TESTS_VDRLREG_TEST_REGISTRY_H

#include "vdrlreg/vdrlreg.h"

#include <windows.h>

#include <string>
#include <vector>

// A name unique to this process (test programs run side by side on one prefix):
// "v", the process id in hex, then `suffix`.
std::string UniqueName(const std::string& suffix);

// The same name padded with 'x' to exactly `length` characters.
std::string UniqueName(const std::string& suffix, size_t length);

// Texts of 19 characters fill their field without a terminator.
HostsEntry MakeHost(const std::string& server, const std::string& host, const std::string& service);
NetrcEntry MakeLogin(const std::string& host, const std::string& user, const std::string& password,
                     const char* flag);

// Redirects a predefined root (HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER) of this
// process to an empty scratch key for the object's lifetime, then deletes it.
class PrivateRoot {
public:
    explicit PrivateRoot(HKEY root);
    ~PrivateRoot();
    PrivateRoot(const PrivateRoot&) = delete;
    PrivateRoot& operator=(const PrivateRoot&) = delete;

private:
    HKEY root_;
    HKEY scratch_ = nullptr;
    std::string path_;
};

// The values stored in a key, raw.
struct StoredValue {
    std::string name;
    DWORD type;
    std::vector<BYTE> data;
};
std::vector<StoredValue> StoredValues(HKEY root, const std::string& path);

// Writes a raw value, creating the key.
void WriteRaw(HKEY root, const std::string& path, const char* value, DWORD type, const void* data, DWORD size);
void WriteRawText(HKEY root, const std::string& path, const char* value, const std::string& text);

bool KeyExists(HKEY root, const std::string& path);
void DeleteKey(HKEY root, const std::string& path);

// The packed list that a VdrlReg*Enum call fills, read back as names.
std::vector<std::string> UnpackNames(const char* buffer, int count);

#endif
