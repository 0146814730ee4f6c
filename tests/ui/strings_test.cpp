// String loading and %1...%9 substitution.
#include <gtest/gtest.h>

#include <string>

#include "moxcmn.h"
#include "ui_test_ids.h"

namespace {

HINSTANCE Host() { return GetModuleHandleA(nullptr); }

TEST(VdxStrings, LoadStringFillsBothFormsAndEmptiesOnAMissingString) {
  char buffer[256];
  strcpy(buffer, "stale");
  EXPECT_EQ(9, VdxLoadString(Host(), IDS_FORMAT_TWO, buffer));
  EXPECT_STREQ("%1 and %2", buffer);
  EXPECT_EQ(0, VdxLoadString(Host(), IDS_EMPTY_MISSING, buffer));
  EXPECT_STREQ("", buffer);
  CString text("stale");
  EXPECT_EQ(0, VdxLoadString(Host(), IDS_EMPTY_MISSING, text));
  EXPECT_EQ(CString(""), text);
  EXPECT_EQ(13, VdxLoadString(MoxGetInstanceHandle(), 2, text));
  EXPECT_EQ(CString("&What's This?"), text);
}

TEST(VdxStrings, ALongStringIsCutTo254BytesAndTheBufferIsNotOverrun) {
  std::string expected;
  for (int i = 0; i < 254; ++i) expected += static_cast<char>('a' + i % 26);
  char buffer[260];
  memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(254, VdxLoadString(Host(), IDS_LONG, buffer));
  EXPECT_EQ(expected, std::string(buffer));
  for (size_t i = 256; i < sizeof buffer; ++i) EXPECT_EQ('X', buffer[i]) << i;
  CString text;
  EXPECT_EQ(254, VdxLoadString(Host(), IDS_LONG, text));
  EXPECT_EQ(CString(expected.c_str()), text);
  VdxFormatString1(Host(), text, IDS_LONG, "unused");
  EXPECT_EQ(CString(expected.c_str()), text);
}

TEST(VdxStrings, PlaceholdersAreReplacedAsTheRulesSay) {
  const char* two[] = {"one", "two"};
  const char* withNull[] = {"one", nullptr};
  struct Case {
    const char* format;
    const char* const* args;
    int count;
    const char* expected;
  } cases[] = {
      {"%1 and %2", two, 2, "one and two"},
      {"%1 and %2", two, 1, "one and ?"},       // count below the placeholders
      {"%1 and %2", withNull, 2, "one and "},   // a null argument gives nothing
      {"%0 %", two, 2, "%0 %"},                 // percent with 0, and at the end
      {"%%1", two, 2, "%one"},                  // the first percent is copied
      {"%12", two, 2, "one2"},                  // one digit only
      {"%2%2%1", two, 2, "twotwoone"},          // repeated, any order
      {"no placeholder", two, 2, "no placeholder"},
      {"%9", two, 2, "?"},
      {"", two, 2, ""},
  };
  for (const Case& c : cases) {
    CString out("stale");
    VdxFormatStrings(out, c.format, c.args, c.count);
    EXPECT_EQ(CString(c.expected), out) << c.format << " / " << c.count;
  }
}

TEST(VdxStrings, TheOutputMayHoldTheFormatOrAnArgument) {
  // Each output grows past its old length, so writing into the output while
  // reading from it would read freed or overwritten text.
  CString text("%1%1%1%1%1%1%1%1 <%2>");
  const char* own[] = {"argument", text};
  VdxFormatStrings(text, text, own, 2);
  EXPECT_EQ(CString("argumentargumentargumentargumentargumentargumentargumentargument <%1%1%1%1%1%1%1%1 <%2>>"),
            text);
  CString message("previous text");
  VdxFormatString2(Host(), message, IDS_FORMAT_TWO, message, "more");
  EXPECT_EQ(CString("previous text and more"), message);
}

TEST(VdxStrings, StringIdFormsLoadTheFormatAndLeaveTheOutputWhenItIsMissing) {
  CString out;
  VdxFormatString2(Host(), out, IDS_FORMAT_TWO, "a", "b");
  EXPECT_EQ(CString("a and b"), out);
  VdxFormatString1(Host(), out, IDS_FORMAT_TWO, "x");
  EXPECT_EQ(CString("x and ?"), out);
  VdxFormatString5(Host(), out, IDS_FORMAT_FIVE, "1", "2", "3", "4", "5");
  EXPECT_EQ(CString("54321"), out);
  VdxFormatString3(Host(), out, IDS_FORMAT_FIVE, "1", "2", "3");
  EXPECT_EQ(CString("??321"), out);
  VdxFormatString4(Host(), out, IDS_FORMAT_FIVE, "1", "2", "3", "4");
  EXPECT_EQ(CString("?4321"), out);
  out = "kept";
  VdxFormatString1(Host(), out, IDS_EMPTY_MISSING, "x");
  EXPECT_EQ(CString("kept"), out);
}

// Run in a process whose ANSI code page is 932 (see CMakeLists.txt).
TEST(VdxStringsDoubleByte, ATrailByteEqualToPercentIsNotAPlaceholder) {
  ASSERT_EQ(932u, GetACP());
  ASSERT_TRUE(IsDBCSLeadByte(0x81));
  const char* args[] = {"ARG"};
  // 0x81 0x25 is one character whose trail byte is '%'; the '1' after it stays.
  const char format[] = {'\x81', '%', '1', ' ', '%', '1', '\0'};
  CString out;
  VdxFormatStrings(out, format, args, 1);
  const char expected[] = {'\x81', '%', '1', ' ', 'A', 'R', 'G', '\0'};
  EXPECT_EQ(CString(expected), out);
  // A lead byte right before the end stands alone; nothing after the end is read.
  const char dangling[] = {'a', '\x81', '\0', '%', '1', '\0'};
  VdxFormatStrings(out, dangling, args, 1);
  EXPECT_EQ(2, out.GetLength());
  EXPECT_EQ('a', out[0]);
}

}  // namespace
