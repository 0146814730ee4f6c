// CString: construction, comparison, growth, buffers, formatting, substrings and
// multibyte-aware searching.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "framework/framework.h"

TEST(CStringTest, ConstructAssignCompare) {
  CString empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_STREQ("", empty);
  // A null pointer counts as the empty string, here and in the assignment further down.
  CString fromNull(static_cast<LPCSTR>(nullptr));
  EXPECT_TRUE(fromNull.IsEmpty());

  CString a("server1");
  CString b(a);
  EXPECT_EQ(7, b.GetLength());
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "server1");
  EXPECT_TRUE("server1" == a);
  EXPECT_TRUE(a != "Server1");  // exact comparison
  // Compares the addresses of the two buffers, not their text.
  EXPECT_NE(static_cast<LPCSTR>(a), static_cast<LPCSTR>(b));  // deep copy

  CString moved(std::move(b));
  EXPECT_EQ(CString("server1"), moved);
  // The moved-from string must stay usable and read as empty.
  EXPECT_TRUE(b.IsEmpty());

  a = "x";
  EXPECT_EQ(CString("x"), a);
  a = 'y';
  EXPECT_EQ(CString("y"), a);
  a = static_cast<LPCSTR>(nullptr);
  EXPECT_TRUE(a.IsEmpty());
  // The number limits how many characters are taken from a pointer, but repeats a single
  // character.
  EXPECT_EQ(CString("ab", 1), CString("a"));
  EXPECT_EQ(CString('-', 3), CString("---"));
  EXPECT_LT(CString("abc").Compare("abd"), 0);
  EXPECT_EQ(0, CString("ABC").CompareNoCase("abc"));
  EXPECT_TRUE(CString("a") < CString("b"));
}

TEST(CStringTest, AppendGrowsAndSurvivesSelfAppend) {
  CString s;
  for (int i = 0; i < 1000; ++i) s += 'a';
  EXPECT_EQ(1000, s.GetLength());
  s = "ab";
  s += s;
  EXPECT_EQ(CString("abab"), s);
  // Growing may replace the buffer the argument points into, so the source has to survive until it
  // is copied. The text abab from offset 1 is bab, which gives ababbab.
  s += static_cast<LPCSTR>(s) + 1;  // a pointer into its own text
  EXPECT_EQ(CString("ababbab"), s);
  EXPECT_EQ(CString("x-y"), CString("x") + "-" + CString("y"));
  EXPECT_EQ(CString("pq"), "p" + CString("q"));
  EXPECT_EQ(CString("pq"), CString("p") + 'q');
}

TEST(CStringTest, BuffersAndReleaseBuffer) {
  CString s("abc");
  // Ten is the number of characters; the buffer also has room for the terminator that strcpy
  // writes.
  char* p = s.GetBuffer(10);
  strcpy(p, "0123456789");
  // Without a length, ReleaseBuffer measures the text up to its terminator. Until it is called,
  // the stored length does not match what was written through the pointer.
  s.ReleaseBuffer();
  EXPECT_EQ(10, s.GetLength());
  EXPECT_EQ(CString("0123456789"), s);

  p = s.GetBuffer(3);  // smaller than the text: the text stays
  EXPECT_STREQ("0123456789", p);
  // An explicit length cuts the text there.
  s.ReleaseBuffer(4);
  EXPECT_EQ(CString("0123"), s);

  CString e;
  p = e.GetBuffer(0);
  p[0] = '\0';
  e.ReleaseBuffer();
  EXPECT_TRUE(e.IsEmpty());

  CString t;
  // The length is set in advance, so three bytes without a terminator are enough and no
  // ReleaseBuffer follows.
  memcpy(t.GetBufferSetLength(3), "xyz", 3);
  EXPECT_EQ(CString("xyz"), t);
  t.FreeExtra();
  EXPECT_EQ(CString("xyz"), t);
  t.Empty();
  EXPECT_TRUE(t.IsEmpty());
}

TEST(CStringTest, Format) {
  CString s;
  s.Format("%s=%d (%04x)", "port", 3000, 255);
  EXPECT_EQ(CString("port=3000 (00ff)"), s);
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
  CString big;
  // Pads to a width of 500 with zeros, so the only other digit is the 7 at index 499.
  big.Format("%0500d", 7);
  EXPECT_EQ(500, big.GetLength());
  EXPECT_EQ('7', big[499]);
  s.Format("%s and %s", static_cast<LPCSTR>(big), "more");  // longer than any first guess
  // 500 digits, 5 characters for the word between with its spaces, and 4 for the last word.
  EXPECT_EQ(509, s.GetLength());
}

TEST(CStringTest, Substrings) {
  CString s("hello world");
  EXPECT_EQ(CString("hello"), s.Left(5));
  EXPECT_EQ(CString("world"), s.Right(5));
  EXPECT_EQ(CString("lo w"), s.Mid(3, 4));
  EXPECT_EQ(CString("world"), s.Mid(6));
  // Counts and positions out of range are clipped: a start past the end or a negative count gives
  // an empty string, too large a count the whole text.
  EXPECT_EQ(CString(""), s.Mid(20));
  EXPECT_EQ(s, s.Left(100));
  EXPECT_EQ(CString(""), s.Left(-1));
  EXPECT_EQ(s, s.Right(100));
  EXPECT_EQ(4, s.Find('o'));
  EXPECT_EQ(7, s.ReverseFind('o'));
  EXPECT_EQ(6, s.Find("wor"));
  EXPECT_EQ(-1, s.Find("xyz"));
  // The search starts at index 5, past the first o at 4, but the result is still counted from the
  // start of the string.
  EXPECT_EQ(7, s.Find("o", 5));
  EXPECT_EQ(2, s.FindOneOf("lw"));
  EXPECT_EQ(-1, s.Find('z'));

  CString t("  a b \t");
  t.TrimLeft();
  t.TrimRight();
  EXPECT_EQ(CString("a b"), t);
  t.MakeUpper();
  EXPECT_EQ(CString("A B"), t);
  t.MakeLower();
  EXPECT_EQ(CString("a b"), t);
}

// Run with a double-byte ANSI code page (932): a trail byte equal to the
// searched character is not a match.
TEST(CStringDoubleByte, FindSkipsTrailBytes) {
  // In another code page the two bytes would be separate characters and the results below would
  // not apply.
  ASSERT_EQ(932u, GetACP()) << "this test runs with LANG=ja_JP.UTF-8";
  // 0x83 0x5C is one Shift-JIS character whose trail byte is a backslash.
  CString s("\x83\x5C" "a\\b");
  // Positions count bytes: the double-byte character takes 0 and 1, the letter 2, and the real
  // backslash 3. A bytewise search would stop at 1.
  EXPECT_EQ(3, s.Find('\\'));
  EXPECT_EQ(3, s.ReverseFind('\\'));
  EXPECT_EQ(3, s.Find("\\b"));
  EXPECT_EQ(3, s.FindOneOf("\\"));
  CString t("\x83\x5C  ");
  t.TrimRight();
  // Both spaces go and the two bytes of the one character stay.
  EXPECT_EQ(2, t.GetLength());
}
