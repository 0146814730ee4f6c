// Loading locales, the error slots, and the ordinal exports.
#include "vdrlloc/vdrlloc.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// One row of the load table. An expected value of 0 means the load gives a handle; any other value
// is the code the call must return and also leave in the error slot.
struct LoadCase {
    const char* name;
    int expected;
};

class LoadName : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadName, ResultAndHandle)
{
    const LoadCase& c = GetParam();
    // Starts from a junk non-null value, so that a null handle after a refusal proves the call
    // itself cleared it.
    VdrlLocale* handle = reinterpret_cast<VdrlLocale*>(0x1);
    // The same name serves as the code-set locale, so the two code pages agree and a conflict
    // cannot hide the result under test.
    int rc = VdrlLocLoad(c.name, &handle, c.name, 0, nullptr);
    EXPECT_EQ(c.expected, rc);
    if (c.expected == 0) {
        EXPECT_NE(nullptr, handle);
    } else {
        EXPECT_EQ(nullptr, handle);
        // A null argument selects the calling thread's slot.
        EXPECT_EQ(c.expected, *VdrlLocError(nullptr));
    }
}

// Every code set the console must support, spelled as CLIENT_LOCALE values are,
// and names that must be refused with the codes the agent's log texts follow.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadName,
    ::testing::Values(LoadCase{"en_us.8859-1", 0}, LoadCase{"en_us.1252", 0}, LoadCase{"en_us.utf8", 0},
                      LoadCase{"ja_jp.sjis", 0}, LoadCase{"ja_jp.ujis", 0}, LoadCase{"zh_cn.gbk", 0},
                      LoadCase{"zh_tw.big5", 0}, LoadCase{"ru_ru.koi8-r", 0}, LoadCase{"EN_US.UTF-8", 0},
                      LoadCase{"deu_de.latin9", 0}, LoadCase{"", VDRLLOC_E_ARGUMENT},
                      LoadCase{"en_us.klingon", VDRLLOC_E_UNKNOWN_LOCALE}, LoadCase{"en_us", VDRLLOC_E_UNKNOWN_LOCALE},
                      LoadCase{"utf8", VDRLLOC_E_UNKNOWN_LOCALE}, LoadCase{"e_us.utf8", VDRLLOC_E_UNKNOWN_LOCALE},
                      LoadCase{"en_usa.utf8", VDRLLOC_E_UNKNOWN_LOCALE}, LoadCase{"e1_us.utf8", VDRLLOC_E_UNKNOWN_LOCALE},
                      LoadCase{"en_us.utf8 ", VDRLLOC_E_UNKNOWN_LOCALE},
                      // 32 characters is still a name; 33 is too long.
                      LoadCase{"en_us.abcdefghijklmnopqrstuvwxyz", VDRLLOC_E_UNKNOWN_LOCALE},
                      LoadCase{"en_us.abcdefghijklmnopqrstuvwxyz0", VDRLLOC_E_NAME_TOO_LONG}));

TEST(Load, SameLocaleGivesSameHandleWhateverTheCase)
{
    VdrlLocale* first = nullptr;
    VdrlLocale* second = nullptr;
    VdrlLocale* other = nullptr;
    ASSERT_EQ(0, VdrlLocLoad("ja_jp.sjis", &first, "ja_jp.sjis", 0, nullptr));
    // Only the letter case differs from the first load, and the code-set locale may be null. The
    // handle must still be the same pointer.
    ASSERT_EQ(0, VdrlLocLoad("JA_JP.SJIS", &second, nullptr, 0, nullptr));
    ASSERT_EQ(0, VdrlLocLoad("ja_jp.ujis", &other, nullptr, 0, nullptr));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

TEST(Load, ArgumentsOtherThanTheAgentsAreRefused)
{
    VdrlLocale* handle = nullptr;
    int reserved = 0;
    EXPECT_EQ(VDRLLOC_E_ARGUMENT, VdrlLocLoad(nullptr, &handle, nullptr, 0, nullptr));
    EXPECT_EQ(VDRLLOC_E_ARGUMENT, VdrlLocLoad("en_us.utf8", nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(VDRLLOC_E_ARGUMENT, VdrlLocLoad("en_us.utf8", &handle, nullptr, 1, nullptr));
    EXPECT_EQ(VDRLLOC_E_ARGUMENT, VdrlLocLoad("en_us.utf8", &handle, nullptr, 0, &reserved));
    // A code-set locale with the same code page is fine; another one is a conflict.
    EXPECT_EQ(0, VdrlLocLoad("en_us.utf8", &handle, "de_de.utf-8", 0, nullptr));
    // The load just before succeeded and set the handle, so the null check that follows shows that
    // a conflict clears it again.
    EXPECT_EQ(VDRLLOC_E_CODESET_CONFLICT, VdrlLocLoad("en_us.utf8", &handle, "ja_jp.sjis", 0, nullptr));
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(VDRLLOC_E_UNKNOWN_LOCALE, VdrlLocLoad("en_us.utf8", &handle, "xx", 0, nullptr));
}

TEST(ErrorSlot, EachThreadHasItsOwn)
{
    VdrlLocale* handle = nullptr;
    // This thread fails first, so its code is already in its slot when the other thread fails with
    // a different one.
    ASSERT_EQ(VDRLLOC_E_UNKNOWN_LOCALE, VdrlLocLoad("xx_yy.none", &handle, nullptr, 0, nullptr));
    int otherThreadCode = -1;
    std::thread other([&] {
        VdrlLocale* mine = nullptr;
        VdrlLocLoad("en_us.abcdefghijklmnopqrstuvwxyz0", &mine, nullptr, 0, nullptr);
        // The code is copied out while the thread still runs, because the slot belongs to that
        // thread.
        otherThreadCode = *VdrlLocError(nullptr);
    });
    other.join();
    EXPECT_EQ(VDRLLOC_E_NAME_TOO_LONG, otherThreadCode);
    EXPECT_EQ(VDRLLOC_E_UNKNOWN_LOCALE, *VdrlLocError(nullptr));
}

TEST(ErrorSlot, UnknownPointerGivesTheThreadSlotNeverNull)
{
    int notAHandle = 0;
    VdrlLocale* handle = nullptr;
    // An empty name is refused, which leaves a known code in this thread's slot for the last
    // check.
    VdrlLocLoad("", &handle, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, VdrlLocError(&notAHandle));
    EXPECT_EQ(VdrlLocError(nullptr), VdrlLocError(&notAHandle));
    EXPECT_EQ(VDRLLOC_E_ARGUMENT, *VdrlLocError(&notAHandle));
}

// The address a function pointer holds.
template <class Function>
const void* Address(Function* function)
{
    // The bits are copied because C++ does not guarantee a cast from a function pointer to an
    // object pointer. This relies on both having the same size, as they do on Windows.
    const void* address;
    std::memcpy(&address, &function, sizeof address);
    return address;
}

// The code that the import thunk of this program (jmp *[slot]) leads to.
const void* ImportTarget(const void* function)
{
    // FF 25 is the x86 indirect jump, and in 32-bit code the four bytes after it are the absolute
    // address of the import slot. The first dereference reads that address out of the instruction,
    // the second reads the function's address out of the slot. Code that starts otherwise is taken
    // as the function itself.
    const unsigned char* code = static_cast<const unsigned char*>(function);
    if (code[0] == 0xFF && code[1] == 0x25) return **reinterpret_cast<const void* const* const*>(code + 2);
    return function;
}

TEST(Exports, FunctionsAreReachedByTheirOrdinalsOnly)
{
    // GetModuleHandle loads nothing; it finds the library because this program already imports it.
    HMODULE library = GetModuleHandleA("vdrlloc.dll");
    ASSERT_NE(nullptr, library);
    struct Expected {
        int ordinal;
        const void* function;
    } expected[] = {
        {141, Address(&VdrlLocLoad)}, {146, Address(&VdrlLocError)}, {175, Address(&VdrlLocOpenConverter)},
        {10, Address(&VdrlLocConvert)}, {9, Address(&VdrlLocCloseConverter)},
    };
    for (const Expected& e : expected) {
        // MAKEINTRESOURCEA puts the ordinal where a name pointer would go, which makes
        // GetProcAddress search by number.
        FARPROC byOrdinal = GetProcAddress(library, MAKEINTRESOURCEA(e.ordinal));
        ASSERT_NE(nullptr, byOrdinal) << e.ordinal;
        EXPECT_EQ(Address(byOrdinal), ImportTarget(e.function)) << e.ordinal;
    }
    EXPECT_EQ(nullptr, GetProcAddress(library, "VdrlLocLoad"));
}

}
