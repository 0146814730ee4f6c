/*
 * Checks names, packs name lists and moves strings in and out of registry values. Text is measured
 * within a byte limit, because fields and stored values may lack a terminator. A listing collects
 * names with SubkeyNames and passes them to PackNames, which can be called once for the size and
 * again to fill the buffer.
 */
#include "names.h"

#include "vdrlreg/vdrlreg.h"

#include <algorithm>
#include <cstring>

namespace vdrlreg {

int FieldLength(const char* field, int width)
{
    const void* end = std::memchr(field, '\0', width);
    return end ? static_cast<int>(static_cast<const char*>(end) - field) : -1;
}

bool IsValidName(const char* text)
{
    if (!text) return false;
    // One byte beyond the limit is searched for the NUL: 18 characters pass, 19 give -1.
    int length = FieldLength(text, VDRLREG_NAME_MAX + 1);
    return length > 0 && !std::memchr(text, '\\', length);
}

int PackNames(std::vector<std::string> names, char* buffer, int* size, int* count)
{
    std::sort(names.begin(), names.end());
    // Each name takes its length plus a NUL, and one more NUL ends the list: "aa" and "b" need 3 +
    // 2 + 1 = 6 bytes, an empty list 1.
    int needed = 1;
    for (const std::string& name : names) needed += static_cast<int>(name.size()) + 1;
    if (!buffer) {
        *size = needed;
        *count = static_cast<int>(names.size());
        return VDRLREG_OK;
    }
    if (*size < needed) {
        *size = needed;
        return VDRLREG_E_MORE;
    }
    char* at = buffer;
    for (const std::string& name : names) {
        std::memcpy(at, name.c_str(), name.size() + 1);
        at += name.size() + 1;
    }
    *at = '\0';
    *size = needed;
    *count = static_cast<int>(names.size());
    return VDRLREG_OK;
}

int ReadText(HKEY key, const char* value, int maxLength, std::string* out)
{
    char data[256];
    DWORD type = 0;
    DWORD bytes = sizeof data;
    LONG rc = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &bytes);
    if (rc == ERROR_FILE_NOT_FOUND) return VDRLREG_E_NOT_FOUND;
    if (rc == ERROR_MORE_DATA) return VDRLREG_E_BAD_ENTRY;
    if (rc != ERROR_SUCCESS) return VDRLREG_E_REGISTRY;
    if (type != REG_SZ) return VDRLREG_E_BAD_ENTRY;
    // Stored data need not carry its terminator.
    int length = FieldLength(data, static_cast<int>(bytes));
    // With no NUL among the bytes read, all of them are text.
    if (length < 0) length = static_cast<int>(bytes);
    if (length > maxLength) return VDRLREG_E_BAD_ENTRY;
    out->assign(data, length);
    return VDRLREG_OK;
}

int WriteText(HKEY key, const char* value, const char* text)
{
    LONG rc = RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             static_cast<DWORD>(std::strlen(text) + 1));
    return rc == ERROR_SUCCESS ? VDRLREG_OK : VDRLREG_E_REGISTRY;
}

int SubkeyNames(HKEY key, std::vector<std::string>* names)
{
    for (DWORD index = 0;; ++index) {
        char name[256];
        // Set again on each turn, because the call replaces it with the length of the name.
        DWORD length = sizeof name;
        LONG rc = RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) return VDRLREG_OK;
        // A key name too long for the buffer is far beyond any valid name: skip it.
        if (rc == ERROR_MORE_DATA) continue;
        if (rc != ERROR_SUCCESS) return VDRLREG_E_REGISTRY;
        names->emplace_back(name, length);
    }
}

}
