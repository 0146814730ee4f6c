// EnP: the 56-byte login encoding and its verification.
#include "vdrlreg/vdrlreg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

using Encoding = std::array<unsigned char, VDRLREG_ENP_SIZE>;

// Makes a complete encoding in the required order: begin writes the header and the salt, then
// finish derives the key from them. The 0xCC fill ensures that nothing depends on the buffer being
// zero beforehand.
Encoding Encode(const char* password, const char* user)
{
    Encoding buffer;
    buffer.fill(0xCC);
    EXPECT_EQ(VDRLREG_OK, EnP(buffer.data(), password, user, VDRLREG_ENP_BEGIN));
    EXPECT_EQ(VDRLREG_OK, EnP(buffer.data(), password, user, VDRLREG_ENP_FINISH));
    return buffer;
}

// Builds by hand what begin would write, but with a fixed salt, so that the key can be predicted.
// Bytes 0-3 hold the magic, 4-7 the iteration count with its low byte first (10000 is 0x2710,
// stored as 10 27 00 00), 8-23 the salt 00 to 0f, and 24-55 the key, still zero.
Encoding WithHeader(unsigned iterations)
{
    Encoding buffer{};
    std::memcpy(buffer.data(), "EnP1", 4);
    for (int i = 0; i < 4; ++i) buffer[4 + i] = static_cast<unsigned char>(iterations >> (8 * i));
    for (int i = 0; i < 16; ++i) buffer[8 + i] = static_cast<unsigned char>(i);
    return buffer;
}

// Writes the high half of each byte first, so 0x4e becomes "4e", to match the form of the expected
// keys.
std::string Hex(const unsigned char* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

bool AllZero(const Encoding& buffer)
{
    return std::all_of(buffer.begin(), buffer.end(), [](unsigned char b) { return b == 0; });
}

// The key is the expected 32 bytes as 64 lower-case hex digits.
struct KnownAnswer {
    const char* password;
    const char* user;
    unsigned iterations;
    const char* key;
};

class EnPKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

// Keys of PBKDF2-HMAC-SHA256(password, salt 00..0f followed by the user name,
// iterations, 32) as an independent implementation computes them.
TEST_P(EnPKnownAnswer, KeyIsPbkdf2OfPasswordSaltAndUser)
{
    const KnownAnswer& c = GetParam();
    Encoding buffer = WithHeader(c.iterations);
    Encoding header = buffer;
    // Finish works on any buffer with a valid header, so begin, with its fresh salt, can be left
    // out here.
    ASSERT_EQ(VDRLREG_OK, EnP(buffer.data(), c.password, c.user, VDRLREG_ENP_FINISH));
    EXPECT_EQ(0, std::memcmp(header.data(), buffer.data(), 24)) << "header and salt stay";
    EXPECT_EQ(c.key, Hex(buffer.data() + 24, 32));
    EXPECT_EQ(1, EnPVerify(buffer.data(), c.password, c.user));
}

// The first two rows differ only in the iteration count, which shows that the count is read from
// the header. The last row shows that an empty password is valid input, unlike a null one.
INSTANTIATE_TEST_SUITE_P(
    Vectors, EnPKnownAnswer,
    ::testing::Values(
        KnownAnswer{"secret", "informix", 1, "4ef8d86d8a5a934093a88661e396bf30c6a9a74e494f407c8560ec298712893a"},
        KnownAnswer{"secret", "informix", 10000, "2f0cc43e6209e161dc5e9d9f78a20ddb5706a9c90e99c1a1364bbd8e0269076b"},
        KnownAnswer{"", "admin", 10000, "995feae63743bf1eb0de606cd0e8e76ea43028db2c759dbd8212a2eca81c3c7d"}));

TEST(EnP, BeginWritesTheHeaderAndAFreshSalt)
{
    Encoding first, second;
    first.fill(0xCC);
    second.fill(0xCC);
    ASSERT_EQ(VDRLREG_OK, EnP(first.data(), "pw", "user", VDRLREG_ENP_BEGIN));
    ASSERT_EQ(VDRLREG_OK, EnP(second.data(), "pw", "user", VDRLREG_ENP_BEGIN));
    Encoding header = WithHeader(VDRLREG_ENP_ITERATIONS);
    // Only the magic and the iteration count are compared, since the salt from byte 8 on differs
    // on each call.
    EXPECT_EQ(0, std::memcmp(header.data(), first.data(), 8));
    EXPECT_NE(0, std::memcmp(first.data() + 8, second.data() + 8, 16));
    // The key area stays zero until finish fills it.
    EXPECT_TRUE(std::all_of(first.begin() + 24, first.end(), [](unsigned char b) { return b == 0; }));
}

TEST(EnP, VerifiesOnlyThePasswordAndUserItWasMadeFrom)
{
    const char password[] = "huceds8hgaobd5vi";
    Encoding encoded = Encode(password, "DBAdmin");
    Encoding again = Encode(password, "DBAdmin");
    EXPECT_NE(encoded, again) << "each login carries its own salt";
    EXPECT_EQ(1, EnPVerify(encoded.data(), password, "DBAdmin"));
    EXPECT_EQ(1, EnPVerify(again.data(), password, "DBAdmin"));
    // Only the case of the last character differs, so the whole password has to count. The next
    // line does the same for the user name.
    EXPECT_EQ(0, EnPVerify(encoded.data(), "hunter2hunter2aB", "DBAdmin"));
    EXPECT_EQ(0, EnPVerify(encoded.data(), password, "dbadmin"));
    EXPECT_EQ(0, EnPVerify(encoded.data(), "", "DBAdmin"));
    // Verification answers 0 for null arguments too, not an error code.
    EXPECT_EQ(0, EnPVerify(encoded.data(), nullptr, "DBAdmin"));
    EXPECT_EQ(0, EnPVerify(nullptr, password, "DBAdmin"));
    const std::string clear(password);
    // The clear password must not appear anywhere in the 56 bytes. The string copy leaves out the
    // terminator, so just the 16 characters are searched for.
    EXPECT_EQ(encoded.end(), std::search(encoded.begin(), encoded.end(), clear.begin(), clear.end()));
}

struct Tamper {
    const char* label;
    int offset;
    unsigned char value;
};

class EnPTampered : public ::testing::TestWithParam<Tamper> {};

TEST_P(EnPTampered, DoesNotVerify)
{
    Encoding encoded = Encode("pw", "user");
    const Tamper& t = GetParam();
    // Salt and key bytes change on each run, so a fixed replacement could happen to equal the old
    // byte; flipping a bit is sure to change it. At offset 4 the flip alters the iteration count
    // by one, which gives a different key.
    encoded[t.offset] = t.value == 0xFF ? static_cast<unsigned char>(encoded[t.offset] ^ 1) : t.value;
    EXPECT_EQ(0, EnPVerify(encoded.data(), "pw", "user"));
}

// 0xFF flips the lowest bit of the byte; other values replace it.
INSTANTIATE_TEST_SUITE_P(
    Bytes, EnPTampered,
    ::testing::Values(Tamper{"magic", 3, '2'}, Tamper{"salt", 8, 0xFF}, Tamper{"key_first", 24, 0xFF},
                      Tamper{"key_last", 55, 0xFF}, Tamper{"iterations_changed", 4, 0xFF}),
    [](const ::testing::TestParamInfo<Tamper>& info) { return std::string(info.param.label); });

TEST(EnP, IterationCountsOutsideTheAcceptedRangeDoNotVerify)
{
    // Zero, one above the maximum, and the largest 32-bit value, which would be -1 if read as
    // signed.
    for (unsigned iterations : {0u, static_cast<unsigned>(VDRLREG_ENP_MAX_ITERATIONS) + 1, 0xFFFFFFFFu}) {
        Encoding buffer = WithHeader(iterations);
        EXPECT_EQ(VDRLREG_E_ARGUMENT, EnP(buffer.data(), "pw", "u", VDRLREG_ENP_FINISH)) << iterations;
        EXPECT_TRUE(AllZero(buffer));
        // Rebuilt because the failed finish wiped the buffer; otherwise verification would fail
        // for the missing magic and say nothing about the count.
        buffer = WithHeader(iterations);
        EXPECT_EQ(0, EnPVerify(buffer.data(), "pw", "u")) << iterations;
    }
}

TEST(EnP, FailureLeavesAZeroBuffer)
{
    Encoding buffer;
    buffer.fill(0xCC);
    // A buffer full of 0xCC has no magic, so finish finds no header to work from.
    EXPECT_EQ(VDRLREG_E_ARGUMENT, EnP(buffer.data(), "pw", "u", VDRLREG_ENP_FINISH)) << "finish without begin";
    EXPECT_TRUE(AllZero(buffer));
    for (int mode : {0, 3}) {
        buffer.fill(0xCC);
        EXPECT_EQ(VDRLREG_E_ARGUMENT, EnP(buffer.data(), "pw", "u", mode));
        EXPECT_TRUE(AllZero(buffer));
    }
    buffer.fill(0xCC);
    EXPECT_EQ(VDRLREG_E_ARGUMENT, EnP(buffer.data(), nullptr, "u", VDRLREG_ENP_BEGIN));
    EXPECT_TRUE(AllZero(buffer));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, EnP(nullptr, "pw", "u", VDRLREG_ENP_BEGIN));
    // The buffer was zeroed by the failed call above, and such a remainder must not pass as a
    // login.
    EXPECT_EQ(0, EnPVerify(buffer.data(), "pw", "u"));
}

}
