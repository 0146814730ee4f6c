// Name rules and the packed name lists shared by the directory and the saved logins.
#ifndef VDRLREG_NAMES_H
#define VDRLREG_NAMES_H

#include <windows.h>

#include <string>
#include <vector>

namespace vdrlreg {

// Length of the text in a field of `width` bytes, or -1 when it has no NUL there.
int FieldLength(const char* field, int width);

// A name that fits a 19-byte field and can be a registry key name: 1 to 18
// characters, no backslash. `text` is read at most up to its 19th byte.
bool IsValidName(const char* text);

// Fills a packed name list (see vdrlreg.h) from `names`, sorted here.
int PackNames(std::vector<std::string> names, char* buffer, int* size, int* count);

// Reads a REG_SZ value of at most `maxLength` characters into `out`.
// VDRLREG_E_NOT_FOUND when absent, VDRLREG_E_BAD_ENTRY when of another type or too long.
int ReadText(HKEY key, const char* value, int maxLength, std::string* out);

// Writes a REG_SZ value.
int WriteText(HKEY key, const char* value, const char* text);

// The names of the subkeys of `key`, as stored.
int SubkeyNames(HKEY key, std::vector<std::string>* names);

}

#endif
