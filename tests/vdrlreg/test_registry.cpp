/*
 * Builds the names and entries that tests pass to the library, and reaches the registry directly
 * so that they can inspect or damage what it stored. While a PrivateRoot lives, calls that name
 * its root land in a scratch key, and this holds for the helpers here as well as for the library.
 * No key handle is passed out to the callers.
 */
#include "test_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

std::string UniqueName(const std::string& suffix)
{
    char prefix[16];
    // At most 10 of the 16 bytes are used: "v", eight hex digits and the terminator.
    std::snprintf(prefix, sizeof prefix, "v%lx", GetCurrentProcessId());
    return prefix + suffix;
}

std::string UniqueName(const std::string& suffix, size_t length)
{
    std::string name = UniqueName(suffix);
    // Also cuts a longer name. In process 1a2c, suffix "a" with length 12 gives "v1a2ca" and six
    // 'x'.
    name.resize(length, 'x');
    return name;
}

namespace {

// Cuts text that is wider than the field and writes no terminator. The callers zero the entry
// first, so a shorter text ends in zeros.
void Fill(char* field, size_t width, const std::string& text)
{
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

}

HostsEntry MakeHost(const std::string& server, const std::string& host, const std::string& service)
{
    HostsEntry entry{};
    Fill(entry.serverName, sizeof entry.serverName, server);
    Fill(entry.host, sizeof entry.host, host);
    Fill(entry.service, sizeof entry.service, service);
    return entry;
}

NetrcEntry MakeLogin(const std::string& host, const std::string& user, const std::string& password, const char* flag)
{
    NetrcEntry entry{};
    Fill(entry.host, sizeof entry.host, host);
    Fill(entry.user, sizeof entry.user, user);
    Fill(entry.password, sizeof entry.password, password);
    Fill(entry.flag, sizeof entry.flag, flag);
    return entry;
}

PrivateRoot::PrivateRoot(HKEY root) : root_(root)
{
    // Keeps several roots of one process apart: "-1", "-2" and so on follow the process id.
    static int serial = 0;
    path_ = "Software\\VdrlRegTests\\" + UniqueName("-" + std::to_string(++serial));
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &scratch_, nullptr));
    // Comes after the scratch key is created, because from here on a redirected HKEY_CURRENT_USER
    // no longer leads to the real Software key.
    EXPECT_EQ(ERROR_SUCCESS, RegOverridePredefKey(root_, scratch_));
}

PrivateRoot::~PrivateRoot()
{
    // The redirection goes first; otherwise path_ would be looked up inside the scratch key and
    // the deletion would miss it.
    RegOverridePredefKey(root_, nullptr);
    RegCloseKey(scratch_);
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    // The common parent goes with the last scratch key of any test program.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\VdrlRegTests");
}

std::vector<StoredValue> StoredValues(HKEY root, const std::string& path)
{
    std::vector<StoredValue> values;
    HKEY key;
    // A missing key gives the same empty list as a key without values.
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD index = 0;; ++index) {
        char name[256];
        // Goes in as the buffer size and comes back as the name's length, so it is set anew on
        // each pass, as is `size`.
        DWORD nameLength = sizeof name;
        BYTE data[4096];
        DWORD type = 0, size = sizeof data;
        if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        values.push_back({std::string(name, nameLength), type, std::vector<BYTE>(data, data + size)});
    }
    RegCloseKey(key);
    return values;
}

void WriteRaw(HKEY root, const std::string& path, const char* value, DWORD type, const void* data, DWORD size)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // A null `value` creates just the key.
    if (value) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, value, 0, type, static_cast<const BYTE*>(data), size));
    }
    RegCloseKey(key);
}

void WriteRawText(HKEY root, const std::string& path, const char* value, const std::string& text)
{
    // The extra byte stores the terminator.
    WriteRaw(root, path, value, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool KeyExists(HKEY root, const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Deletes the key with everything below it; a missing key is ignored.
void DeleteKey(HKEY root, const std::string& path) { RegDeleteTreeA(root, path.c_str()); }

std::vector<std::string> UnpackNames(const char* buffer, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.emplace_back(buffer);
        // Steps over the name and its terminator: 6 bytes for "alpha". `count` ends the loop, not
        // the list's closing zero.
        buffer += names.back().size() + 1;
    }
    return names;
}
