// The panel of the splash and the about box: its texts from the registry and
// from version resources, and how it lays them out, read back from memory DCs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cmake/version.h"
#include "moxcmn.h"
#include "res/splash_ids.h"
#include "splash_fixture.h"
#include "window/canvas.h"

namespace {

// Shows the panel's texts and paints it where a test asks.
class PanelProbe : public MoxSplashBase {
 public:
  explicit PanelProbe(int nMode = kNoticePanel) : MoxSplashBase(IDD_MOX_SPLASH, nullptr) { m_nPanelMode = nMode; }
  std::string User() const { return static_cast<LPCSTR>(m_strUserName); }
  std::string Company() const { return static_cast<LPCSTR>(m_strCompany); }
  std::string Serial() const { return static_cast<LPCSTR>(m_strSerialNumber); }
  std::string Version() const { return static_cast<LPCSTR>(m_strVersion); }
  CPoint Paint(CDC& dc, CRect panel) {
    // Starts at a point no test expects, so a matching result must have been written by PaintText.
    CPoint position(-1, -1);
    PaintText(&dc, panel, &position);
    return position;
  }
};

using uitest::Canvas;

CString LibraryString(UINT nID) {
  CString text;
  VdxLoadString(MoxGetInstanceHandle(), nID, text);
  return text;
}

// The size of a text in the panel's font of that height and weight.
CSize Measure(const CString& text, int height, int weight) {
  CClientDC screen(nullptr);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CFont font;
  // A negative height asks for the character height without internal leading. The measured cy can
  // therefore exceed the number passed in, and the tests add up measured heights instead of font
  // heights.
  font.CreateFont(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 4, "Arial");
  CFont* pOld = dc.SelectObject(&font);
  const CSize size = dc.GetTextExtent(text, text.GetLength());
  // The font is destroyed before the DC, being declared after it, and GDI does not delete a font
  // that is still selected.
  dc.SelectObject(pOld);
  return size;
}

// HKEY_LOCAL_MACHINE\SOFTWARE\Vendrel\<product>\1.0\Setup, removed again at the end.
class SetupKey {
 public:
  explicit SetupKey(const std::string& product) : m_product("SOFTWARE\\Vendrel\\" + product) {
    // Creates the missing keys along the path too, which needs write access to HKEY_LOCAL_MACHINE.
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, (m_product + "\\1.0\\Setup").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &m_hKey, nullptr);
  }
  ~SetupKey() {
    RegCloseKey(m_hKey);
    // Deletes the product key with everything below it, the version and Setup keys included.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, m_product.c_str());
  }
  void Text(const char* name, const std::string& value) {
    // The stored size counts the terminating zero: "Acme" is written as 5 bytes.
    RegSetValueExA(m_hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
  }
  void Number(const char* name, DWORD value) {
    RegSetValueExA(m_hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  void Remove(const char* name) { RegDeleteValueA(m_hKey, name); }

 private:
  std::string m_product;
  HKEY m_hKey = nullptr;
};

TEST(SplashTexts, RegistryTextsAreReadCutToTheirBufferOrEmptiedByType) {
  SetupKey key("MoxPanelTest");
  struct Case {
    const char* what;
    std::string stored;  // empty: a number instead of a text
    std::string shown;
  } cases[] = {
      {"a short text", "Jane Operator", "Jane Operator"},
      {"an empty text", std::string(1, '\0'), ""},
      {"79 bytes", std::string(79, 'u'), std::string(79, 'u')},
      {"80 bytes", std::string(80, 'u'), std::string(79, 'u')},
      {"300 bytes", std::string(300, 'u'), std::string(79, 'u')},
      {"a number", "", ""},
  };
  // The limit is 79 bytes, an 80-byte buffer less its terminator: 79 bytes come back whole, 80 and
  // 300 both come back as 79. A value of the wrong type must give an empty text, not the
  // placeholder.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row with a single zero byte is not empty() and so takes the text branch, where c_str()
    // cuts it to a text of no characters, stored as its terminator alone.
    if (c.stored.empty())
      key.Number("Registered User", 7);
    else
      key.Text("Registered User", c.stored.c_str());
    // Written in every round, to show that a cut or rejected user name does not keep the next
    // value from being read.
    key.Text("Registered Organization", "Acme");
    key.Remove("Serial#");
    PanelProbe probe;
    probe.LoadFromRegistry("MoxPanelTest", "1.0");
    EXPECT_EQ(c.shown, probe.User());
    EXPECT_EQ("Acme", probe.Company());
    EXPECT_EQ("", probe.Serial());  // a missing value
  }
  // Without the version's key the placeholders stay.
  PanelProbe missing;
  // The product key still exists here but has no 2.0 below it. A missing key leaves all three
  // texts alone, whereas a missing value under an existing key empties its text.
  missing.LoadFromRegistry("MoxPanelTest", "2.0");
  EXPECT_EQ(">> User Name <<", missing.User());
  EXPECT_EQ(">> Company Name <<", missing.Company());
  EXPECT_EQ(">> Serial Number <<", missing.Serial());
}

TEST(SplashTexts, DoubleByteRegistryTextsAreCutAtACharacterBoundary) {
  // The test needs an ANSI code page in which this byte starts a two-byte character, such as 932;
  // in others the cut would have no character to split.
  ASSERT_TRUE(IsDBCSLeadByte(0x82));
  SetupKey key("MoxPanelDbcsTest");
  const std::string hiragana = "\x82\xa0";
  struct Case {
    std::string stored, shown;
  } cases[] = {
      {std::string(77, 'a') + hiragana, std::string(77, 'a') + hiragana},  // 79 bytes: all of it
      {std::string(78, 'a') + hiragana, std::string(78, 'a')},             // the character would end at 80
      {std::string(76, 'a') + hiragana + hiragana, std::string(76, 'a') + hiragana},
  };
  // In the last row 76 + 2 + 2 makes 80 bytes. A cut at 79 would keep half of the second
  // character, so that character is dropped whole and 78 bytes remain.
  for (const Case& c : cases) {
    key.Text("Registered User", c.stored);
    PanelProbe probe;
    probe.LoadFromRegistry("MoxPanelDbcsTest", "1.0");
    EXPECT_EQ(c.shown, probe.User()) << c.stored.size();
  }
}

TEST(SplashTexts, TheVersionComesFromTheModulesVersionResource) {
  PanelProbe fromLibrary;
  fromLibrary.SetVersionFromModule(MoxGetInstanceHandle());
  EXPECT_EQ(VDRL_VERSION_TEXT, fromLibrary.Version());
  PanelProbe withoutResource;  // the test program has no version resource
  withoutResource.SetVersionFromModule(GetModuleHandleA(nullptr));
  EXPECT_EQ(">> Version Number <<", withoutResource.Version());
}

TEST(VersionResources, EachLibraryCarriesItsVersionsAndDescription) {
  for (const char* file : {"admagent.dll", "moxcmn.dll", "moxbase.dll"}) {
    SCOPED_TRACE(file);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(file, &ignored);
    ASSERT_GT(size, 0u);
    // VerQueryValueA returns pointers into this block, so it has to outlive the text lambda's
    // calls and fixed.
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(file, 0, size, &block[0]));
    // Looks in the string table of this one language and code page. A missing entry comes back as
    // "(none)", which fails the comparisons below, the check of the description included.
    auto text = [&](const char* name) {
      char* value = nullptr;
      UINT length = 0;
      const std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
      return VerQueryValueA(&block[0], path.c_str(), reinterpret_cast<void**>(&value), &length) && value
                 ? std::string(value)
                 : std::string("(none)");
    };
    EXPECT_EQ(VDRL_VERSION_TEXT, text("FileVersion"));
    EXPECT_EQ(VDRL_VERSION_TEXT, text("ProductVersion"));
    EXPECT_EQ(file, text("OriginalFilename"));
    EXPECT_NE("(none)", text("FileDescription"));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(&block[0], "\\", reinterpret_cast<void**>(&fixed), &length));
    const WORD numbers[] = {VDRL_VERSION_NUMBERS};
    // MAKELONG takes the low word first, so the numbers go in swapped: 1, 2, 3, 4 would give
    // 0x00010002 here and 0x00030004 in the next check.
    EXPECT_EQ(MAKELONG(numbers[1], numbers[0]), fixed->dwFileVersionMS);
    EXPECT_EQ(MAKELONG(numbers[3], numbers[2]), fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);
  }
}

TEST(SplashPanel, TheNoticeShrinksToTheLargestHeightThatFitsButNeverBelowFour) {
  const CString notice1 = LibraryString(IDS_MOX_NOTICE_LINE1), notice2 = LibraryString(IDS_MOX_NOTICE_LINE2);
  const CString licensed = LibraryString(IDS_MOX_LICENSED_TO) + " " + "Jane";
  ASSERT_FALSE(notice1.IsEmpty());
  // The height reached for a panel width, and the lines it moves the position down by.
  auto fitting = [&](int width) {
    // The expected rule, worked out apart from the panel: start at 12 and go down one at a time
    // until the first notice line fits. At 4 the loop stops whether it fits or not.
    int height = 12;
    while (height > 4 && Measure(notice1, height, 400).cx > width) --height;
    return height;
  };
  auto advance = [&](int h) {
    // The bold line's height counts twice and each notice line's once, all at the same height h,
    // so a narrower panel also shortens the bold lines.
    return 2 * Measure(licensed, h, 700).cy + Measure(notice1, h, 400).cy + Measure(notice2, h, 400).cy;
  };
  const int widthAt8 = Measure(notice1, 8, 400).cx;
  // If height 9 were no wider than 8, a panel of widthAt8 would already fit at 9 and the second
  // case would expect the wrong height.
  ASSERT_GT(Measure(notice1, 9, 400).cx, widthAt8);
  struct Case {
    const char* what;
    int width, height;
  } cases[] = {
      {"wide enough at 12", Measure(notice1, 12, 400).cx, 12},
      {"just wide enough at 8", widthAt8, 8},
      {"one pixel short at 8", widthAt8 - 1, fitting(widthAt8 - 1)},
      {"the splash's own panel", MOX_PANEL_RIGHT - MOX_PANEL_LEFT, fitting(MOX_PANEL_RIGHT - MOX_PANEL_LEFT)},
      {"too narrow for any height", 12, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Checks the heights written out in the table against the rule before the panel is measured by
    // them.
    ASSERT_EQ(c.height, fitting(c.width));
    // The panel starts at x 10, which leaves 10 pixels of canvas to its left and 30 to its right,
    // where ink that leaves the panel would show up.
    Canvas canvas(c.width + 40, 100);
    PanelProbe probe;
    probe.SetUserName("Jane");
    const CPoint end = probe.Paint(canvas.dc, CRect(10, 5, 10 + c.width, 95));
    EXPECT_EQ(10, end.x);
    EXPECT_EQ(5 + advance(c.height), end.y);
    // Everything drawn stays inside the panel.
    const splashtest::Ink ink = splashtest::InkIn(canvas.dc.m_hDC, CRect(0, 0, c.width + 40, 100));
    // Without any ink the checks of the bounds would say nothing about the drawing.
    EXPECT_GT(ink.dark, 0);
    EXPECT_GE(ink.bounds.left, 10);
    EXPECT_LE(ink.bounds.right, 10 + c.width);
    EXPECT_LE(ink.bounds.bottom, end.y);
  }
}

TEST(SplashPanel, TheInformationPanelListsFourLinesWithTheValuesInOneColumn) {
  const CString labels[] = {LibraryString(IDS_MOX_VERSION), LibraryString(IDS_MOX_NAME),
                            LibraryString(IDS_MOX_ORGANIZATION), LibraryString(IDS_MOX_SERIAL_NUMBER)};
  int widest = 0;
  // The widest label, at height 12 and normal weight, decides where the values of all four lines
  // start.
  for (const CString& label : labels) widest = std::max(widest, static_cast<int>(Measure(label, 12, 400).cx));
  const int line = Measure(labels[0], 12, 400).cy;
  // The values stand 16 pixels to the right of the widest label: with a widest label of 80 they
  // start at x 96.
  const int valueX = widest + 16;

  Canvas canvas(350, 100);
  PanelProbe probe(MoxSplashBase::kInformationPanel);
  probe.SetVersionNumber("");  // an empty value still takes its line
  probe.SetUserName("Jane");
  probe.SetUserCompany("Acme");
  probe.SetSerialNumber("SN-1");
  const CPoint end = probe.Paint(canvas.dc, CRect(0, 0, 350, 100));
  EXPECT_EQ(CPoint(0, 4 * line), end);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int top = i * line;
    // Splits the line into a label strip and a value strip that meet one pixel past the widest
    // label, so a label's last column of ink is not taken for a value.
    const splashtest::Ink label = splashtest::InkIn(canvas.dc.m_hDC, CRect(0, top, widest + 1, top + line));
    const splashtest::Ink value = splashtest::InkIn(canvas.dc.m_hDC, CRect(widest + 1, top, 350, top + line));
    EXPECT_GT(label.dark, 0);
    EXPECT_LT(label.bounds.left, 3);
    if (i == 0) {
      EXPECT_EQ(0, value.dark);
    } else {
      EXPECT_GE(value.bounds.left, valueX);
      // A glyph's ink may begin slightly to the right of its origin, hence the tolerance: with
      // valueX 96, ink starting at 96 to 98 passes.
      EXPECT_LE(value.bounds.left, valueX + 2);
    }
  }
}

}  // namespace
