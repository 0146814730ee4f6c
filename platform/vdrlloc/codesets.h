// Locale names and the code pages of their code sets.
#ifndef VDRLLOC_CODESETS_H
#define VDRLLOC_CODESETS_H

#include <windows.h>

#include <string>

namespace vdrlloc {

// Checks the form and the code set of a locale name. On success returns 0 and sets
// the code page and the name in lower case; otherwise returns the error code.
int ParseLocaleName(const char* name, UINT* codePage, std::string* canonical);

}

#endif
