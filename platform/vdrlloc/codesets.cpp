/*
 * Turns a locale name of the form language_territory.codeset into a Windows code page. The name is
 * measured, put in lower case and checked for its prefix, and the rest is looked up in a fixed
 * table of code set names. The output arguments are written only on success, and no state changes
 * between calls.
 */
#include "codesets.h"

#include "vdrlloc/vdrlloc.h"

#include <cstring>

namespace vdrlloc {
namespace {

// Names must be in lower case here, since they are compared with a name already lowered. Several
// names may share one page.
struct CodeSet {
    const char* name;
    UINT codePage;
};

// Every code page here maps the bytes 0x00 to 0x7F to ASCII, and no byte below 0x80
// is part of a multibyte character (the converter relies on both).
const CodeSet kCodeSets[] = {
    {"8859-1", 28591},  {"88591", 28591},     {"iso8859-1", 28591},  {"iso-8859-1", 28591}, {"latin1", 28591},
    {"8859-2", 28592},  {"88592", 28592},     {"iso8859-2", 28592},  {"iso-8859-2", 28592}, {"latin2", 28592},
    {"8859-5", 28595},  {"88595", 28595},     {"iso8859-5", 28595},  {"iso-8859-5", 28595},
    {"8859-15", 28605}, {"885915", 28605},    {"iso8859-15", 28605}, {"iso-8859-15", 28605}, {"latin9", 28605},
    {"1250", 1250},     {"cp1250", 1250},     {"1251", 1251},        {"cp1251", 1251},
    {"1252", 1252},     {"cp1252", 1252},     {"437", 437},          {"cp437", 437},
    {"850", 850},       {"cp850", 850},       {"utf8", CP_UTF8},     {"utf-8", CP_UTF8},
    {"sjis", 932},      {"sjis-s", 932},      {"shift-jis", 932},    {"shift_jis", 932},   {"932", 932},
    {"cp932", 932},     {"ujis", 20932},      {"eucjp", 20932},      {"euc-jp", 20932},
    {"gbk", 936},       {"gb", 936},          {"cp936", 936},        {"936", 936},
    {"big5", 950},      {"cp950", 950},       {"950", 950},          {"koi8-r", 20866},    {"koi8r", 20866},
};

bool IsAsciiLetter(char c) { return c >= 'a' && c <= 'z'; }

// "ll_tt." or "lll_tt.": the length of the prefix, or 0 when the name lacks one.
size_t LanguageTerritoryLength(const std::string& name)
{
    // A name without an underscore gives npos, which the next test refuses too. For "en_us.utf8"
    // the underscore is at 2 and the result is 6, where "utf8" starts.
    size_t underscore = name.find('_');
    if (underscore != 2 && underscore != 3) return 0;
    for (size_t i = 0; i < underscore; ++i)
        if (!IsAsciiLetter(name[i])) return 0;
    // The size test comes first so that the indexing here and below stays inside the name.
    if (name.size() < underscore + 4 || name[underscore + 3] != '.') return 0;
    if (!IsAsciiLetter(name[underscore + 1]) || !IsAsciiLetter(name[underscore + 2])) return 0;
    return underscore + 4;
}

}

int ParseLocaleName(const char* name, UINT* codePage, std::string* canonical)
{
    if (!name || !*name) return VDRLLOC_E_ARGUMENT;
    // Looks at no more than one byte past the limit, enough to tell that a name is too long.
    size_t length = strnlen(name, VDRLLOC_NAME_MAX + 1);
    if (length > VDRLLOC_NAME_MAX) return VDRLLOC_E_NAME_TOO_LONG;
    std::string lower(name, length);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    size_t prefix = LanguageTerritoryLength(lower);
    if (prefix == 0) return VDRLLOC_E_UNKNOWN_LOCALE;
    for (const CodeSet& codeSet : kCodeSets) {
        // The whole remainder must match, so "en_us." or a trailing modifier finds no entry.
        if (lower.compare(prefix, std::string::npos, codeSet.name) != 0) continue;
        if (!IsValidCodePage(codeSet.codePage)) return VDRLLOC_E_CODESET_UNAVAILABLE;
        *codePage = codeSet.codePage;
        *canonical = lower;
        return 0;
    }
    return VDRLLOC_E_UNKNOWN_LOCALE;
}

}
