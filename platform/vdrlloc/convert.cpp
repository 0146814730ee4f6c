#include "convert.h"

#include "vdrlloc/vdrlloc.h"

#include <cstring>

namespace vdrlloc {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The byte length of the character that starts with `lead` in `codePage`; 1 for a
// byte that starts no valid character, which the decoder then refuses.
int CharacterLength(UINT codePage, unsigned char lead)
{
    if (codePage == CP_UTF8) {
        if (lead >= 0xC2 && lead <= 0xDF) return 2;
        if (lead >= 0xE0 && lead <= 0xEF) return 3;
        if (lead >= 0xF0 && lead <= 0xF4) return 4;
        return 1;
    }
    return IsDBCSLeadByteEx(codePage, lead) ? 2 : 1;
}

// The input ends `available` bytes into a character of `length` bytes: incomplete
// when what is there can still begin that character, else invalid.
int TruncatedCharacter(UINT codePage, const unsigned char* at, int available)
{
    if (codePage == CP_UTF8)
        for (int i = 1; i < available; ++i)
            if (!IsContinuation(at[i])) return VDRLLOC_E_INVALID_SEQUENCE;
    return VDRLLOC_E_INCOMPLETE;
}

// Encodes one decoded character in the target code page; the byte count or 0.
int Encode(UINT target, const WCHAR* wide, int units, char* out, int room, int* error)
{
    BOOL usedDefault = FALSE;
    // UTF-8 has every character and accepts neither flags nor a default character.
    bool utf8 = target == CP_UTF8;
    int bytes = WideCharToMultiByte(target, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, units, out, room, nullptr,
                                    utf8 ? nullptr : &usedDefault);
    if (bytes <= 0 || usedDefault) {
        *error = VDRLLOC_E_UNMAPPABLE;
        return 0;
    }
    return bytes;
}

}

int ConvertText(UINT source, UINT target, const unsigned char* input, int inputBytes, char* output, int outputBytes,
                int* consumed, int* produced)
{
    int in = 0;
    int out = 0;
    int error = 0;
    while (in < inputBytes) {
        const unsigned char* at = input + in;
        // Every code page of the table is ASCII below 0x80.
        if (*at < 0x80) {
            if (out == outputBytes) {
                error = VDRLLOC_E_OUTPUT_FULL;
                break;
            }
            output[out++] = static_cast<char>(*at);
            ++in;
            continue;
        }
        int length = CharacterLength(source, *at);
        if (length > inputBytes - in) {
            error = TruncatedCharacter(source, at, inputBytes - in);
            break;
        }
        WCHAR wide[4];
        int units = MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(at), length, wide, 4);
        if (units <= 0) {
            error = VDRLLOC_E_INVALID_SEQUENCE;
            break;
        }
        char encoded[8];
        int bytes = Encode(target, wide, units, encoded, sizeof encoded, &error);
        if (bytes == 0) break;
        if (bytes > outputBytes - out) {
            error = VDRLLOC_E_OUTPUT_FULL;
            break;
        }
        std::memcpy(output + out, encoded, bytes);
        out += bytes;
        in += length;
    }
    *consumed = in;
    *produced = out;
    return error;
}

}
