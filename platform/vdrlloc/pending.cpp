// Entry points whose implementation is still being written: each refuses its call.
#include "vdrlloc/vdrlloc.h"

namespace {
// Static storage, because VdrlLocError returns its address and the caller reads it after the call.
int g_unavailable = VDRLLOC_E_CODESET_UNAVAILABLE;
}

extern "C" {
int VdrlLocLoad(const char*, VdrlLocale** handle, const char*, int, void*)
{
    if (handle) *handle = nullptr;
    return VDRLLOC_E_CODESET_UNAVAILABLE;
}
int* VdrlLocError(void*) { return &g_unavailable; }
int VdrlLocOpenConverter(VdrlLocale*, VdrlConverter** converter, const char*, const char*, void*, int)
{
    if (converter) *converter = nullptr;
    // Negated, as this entry point reports failures below zero: code 8 comes back as -8.
    return -VDRLLOC_E_CODESET_UNAVAILABLE;
}
int VdrlLocConvert(VdrlConverter*, const char*, int* in, char*, int* out)
{
    // Zero counts tell the caller that nothing was consumed or produced.
    if (in) *in = 0;
    if (out) *out = 0;
    return VDRLLOC_E_BAD_HANDLE;
}
void VdrlLocCloseConverter(VdrlConverter*) {}
}
