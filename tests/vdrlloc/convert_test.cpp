// Opening converters and converting between the code sets of the locale table.
#include "vdrlloc/vdrlloc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An open converter, closed at the end of the test.
class Converter {
public:
    // The target comes before the source, as in VdrlLocOpenConverter, while the case tables below
    // list the source first. The result is kept, not checked, so a test must assert OpenResult()
    // before it calls Run.
    Converter(const char* target, const char* source)
    {
        rc_ = VdrlLocOpenConverter(nullptr, &converter_, target, source, nullptr, 0);
    }
    ~Converter() { VdrlLocCloseConverter(converter_); }
    int OpenResult() const { return rc_; }
    VdrlConverter* Get() const { return converter_; }

    // Converts `input` with `room` output bytes; gives the result code, and the
    // counts and bytes produced through the out-parameters.
    int Run(const std::string& input, int room, int* consumed, std::string* output) const
    {
        // One byte more than the room offered, filled with '#'. With room 4 the buffer has five
        // bytes, and buffer[4] must still be '#' after the call. It also keeps &buffer[0] a real
        // byte when room is 0.
        std::string buffer(room + 1, '#');
        // Both counts go in and come out: `in` enters as the bytes available and returns as the
        // bytes consumed, `out` enters as the room and returns as the bytes produced.
        int in = static_cast<int>(input.size());
        int out = room;
        int rc = VdrlLocConvert(converter_, input.data(), &in, &buffer[0], &out);
        EXPECT_EQ('#', buffer[room]) << "wrote past the room given";
        *consumed = in;
        // Copied by count, because the output may hold zero bytes, as in the field_zero_fill case.
        output->assign(buffer.data(), out);
        return rc;
    }

private:
    VdrlConverter* converter_ = nullptr;
    int rc_ = -1;
};

// The label becomes part of the test's name, so it must be unique in its table and made of
// letters, digits and underscores. Input and expected bytes are std::string so that they can hold
// zeros.
struct ConversionCase {
    const char* label;
    const char* source;
    const char* target;
    std::string input;
    std::string expected;
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

// The room of 64 bytes is well above the longest expected output, ten bytes in field_zero_fill, so
// a full buffer cannot be what ends a conversion here.
TEST_P(Conversion, ConvertsWholeInput)
{
    const ConversionCase& c = GetParam();
    Converter converter(c.target, c.source);
    ASSERT_EQ(0, converter.OpenResult());
    int consumed = -1;
    std::string output;
    EXPECT_EQ(0, converter.Run(c.input, 64, &consumed, &output));
    EXPECT_EQ(static_cast<int>(c.input.size()), consumed);
    EXPECT_EQ(c.expected, output);
}

// The same two characters in both code sets: two bytes each in Shift-JIS, three each in UTF-8. The
// stop cases rely on these widths.
const std::string kNihonSjis = "\x93\xfa\x96\x7b";
const std::string kNihonUtf8 = "\xe6\x97\xa5\xe6\x9c\xac";

// Expected bytes are those of the code sets' published tables.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversion,
    ::testing::Values(ConversionCase{"latin1_utf8", "en_us.8859-1", "en_us.utf8", "caf\xe9", "caf\xc3\xa9"},
                      ConversionCase{"utf8_latin1", "en_us.utf8", "en_us.8859-1", "caf\xc3\xa9", "caf\xe9"},
                      ConversionCase{"euro_1252", "en_us.1252", "en_us.utf8", "\x80", "\xe2\x82\xac"},
                      ConversionCase{"c1_latin1", "en_us.8859-1", "en_us.utf8", "\x80", "\xc2\x80"},
                      ConversionCase{"sjis_utf8", "ja_jp.sjis", "en_us.utf8", kNihonSjis, kNihonUtf8},
                      ConversionCase{"eucjp_sjis", "ja_jp.ujis", "ja_jp.sjis", "\xc6\xfc\xcb\xdc", kNihonSjis},
                      ConversionCase{"utf8_eucjp", "en_us.utf8", "ja_jp.ujis", kNihonUtf8, "\xc6\xfc\xcb\xdc"},
                      ConversionCase{"gbk_big5", "zh_cn.gbk", "zh_tw.big5", "\xd6\xd0\xce\xc4", "\xa4\xa4\xa4\xe5"},
                      ConversionCase{"big5_utf8", "zh_tw.big5", "en_us.utf8", "\xa4\xa4\xa4\xe5", "\xe4\xb8\xad\xe6\x96\x87"},
                      ConversionCase{"koi8_1251", "ru_ru.koi8-r", "ru_ru.1251", "\xf0\xd2\xc9\xd7\xc5\xd4",
                                     "\xcf\xf0\xe8\xe2\xe5\xf2"},
                      ConversionCase{"utf8_astral", "en_us.utf8", "en_us.utf8", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
                      // A field with its terminator and zero fill converts byte for byte.
                      ConversionCase{"field_zero_fill", "ja_jp.sjis", "en_us.utf8", "a" + kNihonSjis + std::string(3, '\0'),
                                     "a" + kNihonUtf8 + std::string(3, '\0')},
                      ConversionCase{"empty", "en_us.utf8", "ja_jp.sjis", "", ""}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.label); });

// `expected` is the result code; `consumed` and `produced` cover just the characters before the
// one that stopped the conversion.
struct StopCase {
    const char* label;
    const char* source;
    const char* target;
    std::string input;
    int room;
    int expected;
    int consumed;
    std::string produced;
};

class Stop : public ::testing::TestWithParam<StopCase> {};

// A character is converted whole or not at all. In full_mid_text the first character takes three
// of the four output bytes and the second needs three more, so the call ends with two bytes
// consumed, three produced and the fourth unused.
TEST_P(Stop, StopsAtAWholeCharacterAndRecordsTheError)
{
    const StopCase& c = GetParam();
    Converter converter(c.target, c.source);
    ASSERT_EQ(0, converter.OpenResult());
    int consumed = -1;
    std::string output;
    EXPECT_EQ(c.expected, converter.Run(c.input, c.room, &consumed, &output));
    EXPECT_EQ(c.consumed, consumed);
    EXPECT_EQ(c.produced, output);
    // The returned code can also be read back later from the converter itself.
    EXPECT_EQ(c.expected, *VdrlLocError(converter.Get()));
}

// Incomplete means the input ends inside a character that more bytes could finish, as "a\xc3"
// does. Invalid means no further byte could help: in "a\xc3(" the second byte of the character is
// already wrong. In both, the "a" before it is still delivered.
INSTANTIATE_TEST_SUITE_P(
    Table, Stop,
    ::testing::Values(
        StopCase{"utf8_cut", "en_us.utf8", "en_us.8859-1", "a\xc3", 8, VDRLLOC_E_INCOMPLETE, 1, "a"},
        StopCase{"utf8_cut_3", "en_us.utf8", "ja_jp.sjis", "a\xe6\x97", 8, VDRLLOC_E_INCOMPLETE, 1, "a"},
        StopCase{"utf8_bad_trail", "en_us.utf8", "en_us.8859-1", "a\xc3(", 8, VDRLLOC_E_INVALID_SEQUENCE, 1, "a"},
        StopCase{"utf8_bad_lead", "en_us.utf8", "en_us.8859-1", "\xff" "a", 8, VDRLLOC_E_INVALID_SEQUENCE, 0, ""},
        StopCase{"utf8_overlong", "en_us.utf8", "en_us.8859-1", "\xc0\xaf", 8, VDRLLOC_E_INVALID_SEQUENCE, 0, ""},
        StopCase{"sjis_cut", "ja_jp.sjis", "en_us.utf8", "ab\x93", 8, VDRLLOC_E_INCOMPLETE, 2, "ab"},
        StopCase{"unmappable", "en_us.utf8", "en_us.8859-1", "x" + kNihonUtf8, 8, VDRLLOC_E_UNMAPPABLE, 1, "x"},
        StopCase{"unmappable_koi8", "en_us.8859-1", "ru_ru.koi8-r", "\xe9", 8, VDRLLOC_E_UNMAPPABLE, 0, ""},
        StopCase{"full_mid_text", "ja_jp.sjis", "en_us.utf8", kNihonSjis, 4, VDRLLOC_E_OUTPUT_FULL, 2,
                 "\xe6\x97\xa5"},
        StopCase{"full_one_byte_short", "ja_jp.sjis", "en_us.utf8", kNihonSjis, 5, VDRLLOC_E_OUTPUT_FULL, 2,
                 "\xe6\x97\xa5"},
        StopCase{"full_ascii", "en_us.utf8", "en_us.utf8", "abc", 2, VDRLLOC_E_OUTPUT_FULL, 2, "ab"},
        StopCase{"no_room", "en_us.utf8", "en_us.utf8", "a", 0, VDRLLOC_E_OUTPUT_FULL, 0, ""}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.label); });

// Opening returns the negated error code, while VdrlLocError gives the same code as a positive
// number. The code is stored in the context passed, or in a separate place when the context is
// null.
TEST(OpenConverter, FailureIsNegativeAndRecordedInTheContext)
{
    VdrlLocale* context = nullptr;
    ASSERT_EQ(0, VdrlLocLoad("en_us.utf8", &context, "en_us.utf8", 0, nullptr));
    // Starts as a non-null value so that the null check below proves the failed open wrote to it.
    VdrlConverter* converter = reinterpret_cast<VdrlConverter*>(0x1);
    EXPECT_EQ(-VDRLLOC_E_UNKNOWN_LOCALE,
              VdrlLocOpenConverter(context, &converter, "en_us.utf8", "en_us.none", nullptr, 0));
    EXPECT_EQ(nullptr, converter);
    EXPECT_EQ(VDRLLOC_E_UNKNOWN_LOCALE, *VdrlLocError(context));

    // The code set part has 27 characters, which makes 33 for the whole name.
    EXPECT_EQ(-VDRLLOC_E_NAME_TOO_LONG, VdrlLocOpenConverter(nullptr, &converter, "en_us.abcdefghijklmnopqrstuvwxyz0",
                                                             "en_us.utf8", nullptr, 0));
    EXPECT_EQ(VDRLLOC_E_NAME_TOO_LONG, *VdrlLocError(nullptr));
    EXPECT_EQ(VDRLLOC_E_UNKNOWN_LOCALE, *VdrlLocError(context)) << "a call without context left the context alone";

    // Null is accepted as "no context", but a non-null pointer to something else is refused.
    int notAHandle = 0;
    EXPECT_EQ(-VDRLLOC_E_BAD_HANDLE, VdrlLocOpenConverter(reinterpret_cast<VdrlLocale*>(&notAHandle), &converter,
                                                          "en_us.utf8", "en_us.utf8", nullptr, 0));
    // A null pointer goes with the count 0 in the other calls; with the count 1 it is an argument
    // error.
    EXPECT_EQ(-VDRLLOC_E_ARGUMENT, VdrlLocOpenConverter(nullptr, &converter, "en_us.utf8", "en_us.utf8", nullptr, 1));
    EXPECT_EQ(-VDRLLOC_E_ARGUMENT, VdrlLocOpenConverter(nullptr, nullptr, "en_us.utf8", "en_us.utf8", nullptr, 0));
    EXPECT_EQ(-VDRLLOC_E_ARGUMENT, VdrlLocOpenConverter(nullptr, &converter, nullptr, "en_us.utf8", nullptr, 0));
}

// Four kinds of wrong handle must give the same answer: null, a converter already closed, the
// address of a plain int, and a live handle of the other type, a locale.
TEST(Convert, RefusesWhatIsNotAnOpenConverter)
{
    VdrlConverter* closed = nullptr;
    ASSERT_EQ(0, VdrlLocOpenConverter(nullptr, &closed, "en_us.utf8", "en_us.utf8", nullptr, 0));
    // The variable keeps its old value after the close, and that stale handle is used on purpose
    // below.
    VdrlLocCloseConverter(closed);
    VdrlLocale* locale = nullptr;
    ASSERT_EQ(0, VdrlLocLoad("en_us.1252", &locale, nullptr, 0, nullptr));
    int notAHandle = 0;
    VdrlConverter* refused[] = {nullptr, closed, reinterpret_cast<VdrlConverter*>(&notAHandle),
                                reinterpret_cast<VdrlConverter*>(locale)};
    for (VdrlConverter* converter : refused) {
        char out[4];
        int in = 1, room = sizeof out;
        EXPECT_EQ(VDRLLOC_E_BAD_HANDLE, VdrlLocConvert(converter, "a", &in, out, &room));
        // A refused call sets both counts to zero, so a caller that advances by them moves
        // nowhere.
        EXPECT_EQ(0, in);
        EXPECT_EQ(0, room);
    }
    // Closing twice, or closing something else, does nothing.
    VdrlLocCloseConverter(closed);
    // The locale must survive this call. The open below proves it by using the locale as its
    // context.
    VdrlLocCloseConverter(reinterpret_cast<VdrlConverter*>(locale));
    VdrlConverter* after = nullptr;
    EXPECT_EQ(0, VdrlLocOpenConverter(locale, &after, "en_us.utf8", "en_us.1252", nullptr, 0));
    VdrlLocCloseConverter(after);
}

// The calls in turn pass a negative input count, a negative room, a null input and a null input
// count. Counts are set again in between because the function writes through them.
TEST(Convert, RefusesBadCounts)
{
    Converter converter("en_us.utf8", "en_us.utf8");
    ASSERT_EQ(0, converter.OpenResult());
    char out[4];
    int in = -1, room = 4;
    EXPECT_EQ(VDRLLOC_E_ARGUMENT, VdrlLocConvert(converter.Get(), "a", &in, out, &room));
    in = 1;
    room = -1;
    EXPECT_EQ(VDRLLOC_E_ARGUMENT, VdrlLocConvert(converter.Get(), "a", &in, out, &room));
    in = 1;
    room = 4;
    EXPECT_EQ(VDRLLOC_E_ARGUMENT, VdrlLocConvert(converter.Get(), nullptr, &in, out, &room));
    in = 1;
    EXPECT_EQ(VDRLLOC_E_ARGUMENT, VdrlLocConvert(converter.Get(), "a", nullptr, out, &room));
    // Bad arguments are also recorded in the converter, since its handle was valid.
    EXPECT_EQ(VDRLLOC_E_ARGUMENT, *VdrlLocError(converter.Get()));
}

}
