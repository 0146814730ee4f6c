/*
 * vdrlloc.dll - locales and code-set conversion on Windows code pages.
 *
 * The functions are exported by ordinal only (vdrlloc.def); linking against
 * vdrlloc imports them by ordinal:
 *
 *   ordinal  function
 *   141      VdrlLocLoad           load a locale
 *   146      VdrlLocError          error code of the last failed call on a handle
 *   175      VdrlLocOpenConverter  open a code-set converter
 *   10       VdrlLocConvert        convert bytes
 *   9        VdrlLocCloseConverter close a converter
 *
 * Locale names have the form language_territory.codeset, for example
 * "en_us.8859-1": a language of 2 or 3 ASCII letters, "_", a territory of 2 ASCII
 * letters, ".", and a code-set name of the table below. Letter case is ignored.
 * At most 32 characters (VDRLLOC_NAME_MAX).
 *
 *   code-set names                                    code page
 *   8859-1, 88591, iso8859-1, iso-8859-1, latin1      28591  Latin-1
 *   8859-2, 88592, iso8859-2, iso-8859-2, latin2      28592  Latin-2
 *   8859-5, 88595, iso8859-5, iso-8859-5              28595  Cyrillic
 *   8859-15, 885915, iso8859-15, iso-8859-15, latin9  28605  Latin-9
 *   1250, cp1250                                      1250   Windows Central European
 *   1251, cp1251                                      1251   Windows Cyrillic
 *   1252, cp1252                                      1252   Windows Western
 *   437, cp437                                        437    OEM United States
 *   850, cp850                                        850    OEM Multilingual Latin-1
 *   utf8, utf-8                                       65001  UTF-8
 *   sjis, sjis-s, shift-jis, shift_jis, 932, cp932    932    Shift-JIS
 *   ujis, eucjp, euc-jp                               20932  EUC-JP (JIS X 0208)
 *   gbk, gb, cp936, 936                               936    GBK
 *   big5, cp950, 950                                  950    Big5
 *   koi8-r, koi8r                                     20866  KOI8-R
 *
 * Error codes (read through VdrlLocError). The codes a load can fail with are the
 * ones whose host texts 427 to 432 the client agent writes to its log:
 *
 *   code  meaning                                                   load   host text
 *   3     a required argument is null or empty, or flags not 0       yes    429
 *   7     unknown locale name (bad form or code set not in table)    yes    427
 *   8     the code page of the locale is not available here          yes    428
 *   9     the locale name is longer than 32 characters               yes    430
 *   11    out of memory                                              yes    431
 *   21    the code-set locale has another code page than the locale  yes    432
 *   2     not a handle of this library                                -
 *   12    invalid byte sequence in the input                          -
 *   13    the input ends inside a character                           -
 *   14    the output is full                                          -
 *   15    a character has no equivalent in the target code set        -
 *
 * Handles: VdrlLocLoad returns the same handle for the same locale name each time
 * (locales are never unloaded). Converters are closed with VdrlLocCloseConverter.
 * A call that fails records its code in the handle given as its first argument, or,
 * when that is null or not a handle, in the calling thread's own slot, which
 * VdrlLocError(0) returns. All functions may be called from any thread.
 */
#ifndef VDRLLOC_VDRLLOC_H
#define VDRLLOC_VDRLLOC_H

#define VDRLLOC_NAME_MAX 32

#define VDRLLOC_E_BAD_HANDLE 2
#define VDRLLOC_E_ARGUMENT 3
#define VDRLLOC_E_UNKNOWN_LOCALE 7
#define VDRLLOC_E_CODESET_UNAVAILABLE 8
#define VDRLLOC_E_NAME_TOO_LONG 9
#define VDRLLOC_E_NO_MEMORY 11
#define VDRLLOC_E_INVALID_SEQUENCE 12
#define VDRLLOC_E_INCOMPLETE 13
#define VDRLLOC_E_OUTPUT_FULL 14
#define VDRLLOC_E_UNMAPPABLE 15
#define VDRLLOC_E_CODESET_CONFLICT 21

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque handles. */
typedef struct VdrlLocale VdrlLocale;
typedef struct VdrlConverter VdrlConverter;

/* Ordinal 141. Loads `locale`. `codesetLocale` is null, or a locale name whose code
 * page must be the same (otherwise error 21); the client agent passes the locale
 * name twice. `flags` must be 0 and `reserved` null. Returns 0 and sets *handle;
 * on failure returns the error code (non-zero), sets *handle to null and records the
 * code in the thread's slot (VdrlLocError(0)). */
int VdrlLocLoad(const char* locale, VdrlLocale** handle, const char* codesetLocale, int flags, void* reserved);

/* Ordinal 146. Pointer to the error code of the last failed call on `handle` (a
 * locale or a converter); null or an unknown handle gives the thread's slot. Never
 * null. */
int* VdrlLocError(void* handle);

/* Ordinal 175. Opens a converter from the code set of `sourceLocale` to that of
 * `targetLocale` and sets *converter. `context` is null or a loaded locale whose
 * error slot receives a failure; `reserved` must be null and `flags` 0. Returns 0, or
 * a negative value (the error code negated) with *converter null. */
int VdrlLocOpenConverter(VdrlLocale* context, VdrlConverter** converter, const char* targetLocale,
                         const char* sourceLocale, void* reserved, int flags);

/* Ordinal 10. Converts the *inputBytes bytes at `input` into at most *outputBytes
 * bytes at `output`. On return *inputBytes holds the bytes consumed and *outputBytes
 * the bytes produced, always whole characters; no terminator is added (a NUL byte in
 * the input converts to a NUL byte). Returns 0 when all the input was converted;
 * otherwise the error code (12 to 15, or 2/3), the counts telling how far it got.
 * A caller that wants to add a terminator leaves room for it. */
int VdrlLocConvert(VdrlConverter* converter, const char* input, int* inputBytes, char* output, int* outputBytes);

/* Ordinal 9. Closes a converter; null or an unknown handle is ignored. */
void VdrlLocCloseConverter(VdrlConverter* converter);

#ifdef __cplusplus
}
#endif

#endif
