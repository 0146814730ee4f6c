// EnP: the login password encoding, a salted PBKDF2-HMAC-SHA256 of the password
// and the user name (layout in vdrlreg.h).
#include "vdrlreg/vdrlreg.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vdrlreg {
namespace {

// The 56 bytes are the magic at 0, the iteration count at 4, the salt at 8 and the key at 24.
// Values already stored depend on these offsets.
const unsigned char kMagic[4] = {'E', 'n', 'P', '1'};
const int kIterationsOffset = 4;
const int kSaltOffset = 8;
const int kSaltSize = 16;
const int kKeyOffset = 24;
const int kKeySize = 32;
static_assert(kKeyOffset + kKeySize == VDRLREG_ENP_SIZE, "EnP layout");

// The top byte is widened first, since shifting a byte of 0x80 or more by 24 would overflow int.
// Bytes 10 27 00 00 (hex) give 0x2710, or 10000.
uint32_t ReadLe32(const unsigned char* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

void WriteLe32(unsigned char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The count comes from the buffer and sets how long the derivation runs, so it is bounded before
// DeriveKey uses it.
bool HasValidHeader(const unsigned char* encoded)
{
    uint32_t iterations = ReadLe32(encoded + kIterationsOffset);
    return std::memcmp(encoded, kMagic, sizeof kMagic) == 0 && iterations >= 1 &&
           iterations <= VDRLREG_ENP_MAX_ITERATIONS;
}

// The key part for the salt and iteration count of `encoded`.
bool DeriveKey(const unsigned char* encoded, const char* password, const char* user, unsigned char* key)
{
    BCRYPT_ALG_HANDLE hmac = nullptr;
    if (BCryptOpenAlgorithmProvider(&hmac, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
        return false;
    size_t userLength = std::strlen(user);
    std::vector<unsigned char> salt(encoded + kSaltOffset, encoded + kSaltOffset + kSaltSize);
    // The user name is appended to the 16 salt bytes, which ties the key to the user. Its bytes
    // are taken as they are, so a change of letter case changes the key.
    salt.insert(salt.end(), user, user + userLength);
    NTSTATUS status = BCryptDeriveKeyPBKDF2(
        hmac, reinterpret_cast<PUCHAR>(const_cast<char*>(password)), static_cast<ULONG>(std::strlen(password)),
        salt.data(), static_cast<ULONG>(salt.size()), ReadLe32(encoded + kIterationsOffset), key, kKeySize, 0);
    BCryptCloseAlgorithmProvider(hmac, 0);
    return status == 0;
}

int Begin(unsigned char* buffer)
{
    std::memset(buffer, 0, VDRLREG_ENP_SIZE);
    std::memcpy(buffer, kMagic, sizeof kMagic);
    WriteLe32(buffer + kIterationsOffset, VDRLREG_ENP_ITERATIONS);
    if (BCryptGenRandom(nullptr, buffer + kSaltOffset, kSaltSize, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return VDRLREG_E_CRYPT;
    return VDRLREG_OK;
}

// Works from the count and salt already in the buffer, so Begin must have run on it; on success
// only the key part is written.
int Finish(unsigned char* buffer, const char* password, const char* user)
{
    if (!HasValidHeader(buffer)) return VDRLREG_E_ARGUMENT;
    unsigned char key[kKeySize];
    if (!DeriveKey(buffer, password, user, key)) return VDRLREG_E_CRYPT;
    std::memcpy(buffer + kKeyOffset, key, kKeySize);
    SecureZeroMemory(key, sizeof key);
    return VDRLREG_OK;
}

}
}

using namespace vdrlreg;

extern "C" {

int EnP(void* buffer, const char* password, const char* user, int mode)
{
    if (!buffer) return VDRLREG_E_ARGUMENT;
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    int rc = VDRLREG_E_ARGUMENT;
    if (password && user) {
        if (mode == VDRLREG_ENP_BEGIN) rc = Begin(bytes);
        else if (mode == VDRLREG_ENP_FINISH) rc = Finish(bytes, password, user);
    }
    // A failed call leaves no half-made encoding: the whole buffer is zeroed, also for a null
    // password or an unknown mode.
    if (rc != VDRLREG_OK) std::memset(bytes, 0, VDRLREG_ENP_SIZE);
    return rc;
}

// Derives the key again with the stored salt and count, so an encoding made with another count in
// range still verifies. A failed derivation reads as a mismatch.
int EnPVerify(const void* encoded, const char* password, const char* user)
{
    if (!encoded || !password || !user) return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(encoded);
    if (!HasValidHeader(bytes)) return 0;
    unsigned char key[kKeySize];
    if (!DeriveKey(bytes, password, user, key)) return 0;
    // Constant time: every byte is compared whatever the first difference.
    unsigned char difference = 0;
    for (int i = 0; i < kKeySize; ++i) difference |= key[i] ^ bytes[kKeyOffset + i];
    SecureZeroMemory(key, sizeof key);
    return difference == 0;
}

}
