// The five entry points, exported by ordinal through vdrlloc.def.
#include "vdrlloc/vdrlloc.h"

#include "codesets.h"
#include "convert.h"
#include "handles.h"

using namespace vdrlloc;

extern "C" {

int VdrlLocLoad(const char* locale, VdrlLocale** handle, const char* codesetLocale, int flags, void* reserved)
{
    // Cleared before any check, so every failure leaves the caller a null handle.
    if (handle) *handle = nullptr;
    if (!handle || flags != 0 || reserved) return Fail(nullptr, VDRLLOC_E_ARGUMENT);
    UINT codePage = 0;
    std::string name;
    int rc = ParseLocaleName(locale, &codePage, &name);
    if (rc != 0) return Fail(nullptr, rc);
    // The second name only has to agree on the code page: "en_US.cp1252" goes with "de_DE.1252",
    // but not with "de_DE.1251". Its language and territory are ignored.
    if (codesetLocale) {
        UINT otherPage = 0;
        std::string otherName;
        rc = ParseLocaleName(codesetLocale, &otherPage, &otherName);
        if (rc != 0) return Fail(nullptr, rc);
        if (otherPage != codePage) return Fail(nullptr, VDRLLOC_E_CODESET_CONFLICT);
    }
    VdrlLocale* loaded = InternLocale(name, codePage);
    if (!loaded) return Fail(nullptr, VDRLLOC_E_NO_MEMORY);
    *handle = loaded;
    return 0;
}

int* VdrlLocError(void* handle) { return ErrorSlot(handle); }

// Errors come back negated here, unlike in VdrlLocLoad and VdrlLocConvert.
int VdrlLocOpenConverter(VdrlLocale* context, VdrlConverter** converter, const char* targetLocale,
                         const char* sourceLocale, void* reserved, int flags)
{
    if (converter) *converter = nullptr;
    // A null context is allowed. The cast is applied to what FindHandle returns, so a handle of
    // another kind is refused as well.
    if (context && !dynamic_cast<VdrlLocale*>(FindHandle(context))) return -Fail(nullptr, VDRLLOC_E_BAD_HANDLE);
    if (!converter || reserved || flags != 0) return -Fail(context, VDRLLOC_E_ARGUMENT);
    UINT target = 0, source = 0;
    std::string name;
    // The target is parsed first, so its error wins when both names are bad. Only the code pages
    // are used afterwards.
    int rc = ParseLocaleName(targetLocale, &target, &name);
    if (rc == 0) rc = ParseLocaleName(sourceLocale, &source, &name);
    if (rc != 0) return -Fail(context, rc);
    VdrlConverter* opened = NewConverter(source, target);
    if (!opened) return -Fail(context, VDRLLOC_E_NO_MEMORY);
    *converter = opened;
    return 0;
}

int VdrlLocConvert(VdrlConverter* converter, const char* input, int* inputBytes, char* output, int* outputBytes)
{
    Handle* handle = FindHandle(converter);
    VdrlConverter* live = dynamic_cast<VdrlConverter*>(handle);
    // A missing count becomes -1 and fails the range check below. The sizes are read before the
    // counts are zeroed, so an early failure reports nothing consumed or produced.
    int inputSize = inputBytes ? *inputBytes : -1;
    int outputSize = outputBytes ? *outputBytes : -1;
    if (inputBytes) *inputBytes = 0;
    if (outputBytes) *outputBytes = 0;
    if (!live) return Fail(handle, VDRLLOC_E_BAD_HANDLE);
    if (inputSize < 0 || outputSize < 0 || (inputSize > 0 && !input) || (outputSize > 0 && !output))
        return Fail(live, VDRLLOC_E_ARGUMENT);
    int consumed = 0, produced = 0;
    int rc = ConvertText(live->source, live->target, reinterpret_cast<const unsigned char*>(input), inputSize, output,
                         outputSize, &consumed, &produced);
    *inputBytes = consumed;
    *outputBytes = produced;
    // The counts hold on failure too. From UTF-8, the input 41 C3 with enough room gives 1
    // consumed, 1 produced and VDRLLOC_E_INCOMPLETE; the caller can pass C3 again with the bytes
    // that follow.
    return rc == 0 ? 0 : Fail(live, rc);
}

void VdrlLocCloseConverter(VdrlConverter* converter) { DeleteConverter(converter); }

}
