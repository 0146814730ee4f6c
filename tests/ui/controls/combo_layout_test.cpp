// "DBEComboBox" layout and drawing: the height the font gives, the parts, the
// list's height, the frame, the drop arrow, the highlight of the focused text
// field, and a screenshot of each style open and closed.
#include "control_fixture.h"
#include "controls/treecombo.h"
#include "screenshot.h"

namespace {

using namespace ctltest;

// Adds rectangle helpers to ComboTest. The part positions expected below are in the combo's client
// coordinates, so they don't depend on where the parent stands on the screen.
class ComboLayout : public ComboTest {
 protected:
  // A RECT is passed as two POINTs, its corners, hence the count of 2. The origin is the client
  // area's, so a border of the combo is not counted in the result.
  RECT PartRect(HWND hPart) {
    RECT r = WindowRect(hPart);
    ::MapWindowPoints(nullptr, m_combo, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static SIZE SizeOf(const RECT& r) { return {r.right - r.left, r.bottom - r.top}; }
};

// Compares edge by edge, as RECT has no operator==, and a failure then names the edge that is off.
void ExpectRect(const RECT& expected, const RECT& got) {
  EXPECT_EQ(expected.left, got.left);
  EXPECT_EQ(expected.top, got.top);
  EXPECT_EQ(expected.right, got.right);
  EXPECT_EQ(expected.bottom, got.bottom);
}

TEST_F(ComboLayout, ADropDownSettlesAtOneTextLineAndAtLeastFortyWide) {
  // MakeCombo overwrites m_combo, so each round destroys its control before the next is made.
  for (DWORD style : {DWORD{DBES_DROPDOWN}, DWORD{DBES_DROPDOWNLIST}}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(MakeCombo(style, 200, 150));
    SIZE size = SizeOf(WindowRect(m_combo));
    EXPECT_EQ(200, size.cx);
    // The text height 13 plus 8. The 150 asked for does not become the height of the closed
    // control.
    EXPECT_EQ(21, size.cy);  // "Aj" is 13 high in the test font
    EXPECT_EQ(126, SizeOf(WindowRect(DropDown())).cy);
    // The field is 200 - 21 - 1 = 178 wide and 13 + 2 = 15 high. It ends at 181, 2 before the
    // button.
    ExpectRect({3, 3, 3 + 178, 3 + 15}, PartRect(Edit()));
    // The button ends at 198 and at 19, which leaves 2 free at the right and the bottom of the 200
    // x 21 control.
    ExpectRect({183, 2, 183 + 15, 2 + 17}, PartRect(Button()));
    ::SetWindowPos(m_combo, nullptr, 0, 0, 30, 60, SWP_NOMOVE | SWP_NOZORDER);
    size = SizeOf(WindowRect(m_combo));
    // The 30 asked for is raised to 40 and the 60 is cut back to 21: the limits hold for a later
    // resize as well as at creation.
    EXPECT_EQ(40, size.cx);
    EXPECT_EQ(21, size.cy);
    ::DestroyWindow(m_combo);
  }
}

TEST_F(ComboLayout, TheSimpleStyleKeepsItsSizeWithTheTreeBelowTheField) {
  ASSERT_TRUE(MakeCombo(DBES_SIMPLE, 200, 150));
  const SIZE size = SizeOf(WindowRect(m_combo));
  EXPECT_EQ(200, size.cx);
  EXPECT_EQ(150, size.cy);
  // The field spans 3 to 197 and ends at 15; the tree starts at 20 and ends at 148, 2 above the
  // bottom edge. Here the full 150 is kept.
  ExpectRect({3, 3, 3 + 194, 3 + 12}, PartRect(Edit()));
  ExpectRect({2, 20, 2 + 196, 20 + 128}, PartRect(Tree()));
  EXPECT_EQ(WS_EX_TOOLWINDOW, ::GetWindowLongA(Tree(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

TEST_F(ComboLayout, AFontChangeLaysThePartsOutAgain) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWN));
  EXPECT_EQ(reinterpret_cast<LRESULT>(TestFont()), ::SendMessageA(m_combo, WM_GETFONT, 0, 0));
  for (HWND part : {Edit(), Button(), DropDown()})
    EXPECT_EQ(reinterpret_cast<LRESULT>(TestFont()), ::SendMessageA(part, WM_GETFONT, 0, 0));
  ::SendMessageA(m_combo, WM_SETFONT, 0, TRUE);
  // A null font stands for the system font, so the expected sizes are measured from that stock
  // font below instead of being written as numbers.
  EXPECT_EQ(0, ::SendMessageA(m_combo, WM_GETFONT, 0, 0));
  HDC hDC = ::GetDC(m_combo);
  HGDIOBJ old = ::SelectObject(hDC, ::GetStockObject(SYSTEM_FONT));
  SIZE text;
  ::GetTextExtentPoint32A(hDC, "Aj", 2, &text);
  ::SelectObject(hDC, old);
  ::ReleaseDC(m_combo, hDC);
  // Were the system font 13 high too, the old layout would pass the checks below without any new
  // layout having been done.
  ASSERT_NE(13, text.cy);
  EXPECT_EQ(text.cy + 8, SizeOf(WindowRect(m_combo)).cy);
  EXPECT_EQ(text.cy + 2, SizeOf(PartRect(Edit())).cy);
}

TEST_F(ComboLayout, AFrameOfItsOwnStaysOutsideTheTextLine) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWN | WS_BORDER));
  RECT client;
  ::GetClientRect(m_combo, &client);
  EXPECT_EQ(21, client.bottom);
  // The border adds 1 pixel above and 1 below: 21 + 2 = 23. The client area keeps the full text
  // line.
  EXPECT_EQ(23, SizeOf(WindowRect(m_combo)).cy);
  // The width now comes from the client area: a 200 wide window has 198 inside its border, so the
  // field gets 198 - 22 = 176.
  ExpectRect({3, 3, 3 + client.right - 21 - 1, 3 + 15}, PartRect(Edit()));
}

TEST_F(ComboLayout, TheScrollBarsAreTheTreesOnly) {
  for (DWORD style : {DWORD{DBES_DROPDOWN}, DWORD{DBES_SIMPLE}}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(MakeCombo(style | WS_VSCROLL | WS_HSCROLL));
    EXPECT_FALSE(::GetWindowLongA(m_combo, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    // The simple style has no drop-down window, and DropDown() returns null for it.
    if (DropDown()) {
      EXPECT_FALSE(::GetWindowLongA(DropDown(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL | WS_BORDER));
    }
    RECT client;
    ::GetClientRect(m_combo, &client);
    // Equal widths show that neither a scroll bar nor a border takes room from the client area.
    EXPECT_EQ(SizeOf(WindowRect(m_combo)).cx, client.right);
    ::DestroyWindow(m_combo);
  }
}

// The text field's colours on the screen: its background at its right end, and
// whether any of its pixels has the text colour.
struct FieldColours {
  COLORREF background;
  bool hasText;
};

// Reads the real screen, so the field has to be visible and uncovered. Pumping first lets pending
// paint messages finish before the picture is taken.
FieldColours ReadField(HWND hField, COLORREF textColour) {
  Pump();
  const RECT r = WindowRect(hField);
  uishot::Picture shot(r);
  // Two pixels in from the right and top edges, where a short text such as "Gamma" does not reach.
  FieldColours colours = {shot.Pixel({r.right - 2, r.top + 2}), false};
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) colours.hasText = colours.hasText || shot.Pixel({x, y}) == textColour;
  return colours;
}

TEST_F(ComboLayout, TheFocusedClosedTextFieldShowsHighlightColours) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWNLIST));
  // With an item selected the field has a text to draw; without one no pixel could have the text
  // colour.
  AddItems();
  ::SendMessageA(m_combo, DBECM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_gamma));
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT), highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  const COLORREF window = ::GetSysColor(COLOR_WINDOW), windowText = ::GetSysColor(COLOR_WINDOWTEXT);
  // With equal colours the steps below could not tell a highlighted field from a plain one.
  ASSERT_NE(highlight, window);
  // The steps run in order on one control, each starting from the state the one before left. Focus
  // set in the second step lasts until the last, so "open" shows that an open list removes the
  // highlight although the focus is still there.
  struct Step {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so both windows are passed as
    // arguments.
    void (*act)(HWND hCombo, HWND hParent);
    COLORREF background, text;
  } steps[] = {
      {"unfocused", [](HWND, HWND) {}, window, windowText},
      {"focused", [](HWND hCombo, HWND) { ::SetFocus(hCombo); }, highlight, highlightText},
      {"open", [](HWND hCombo, HWND) { ::SendMessageA(hCombo, DBECM_SHOWDROPDOWN, 1, 0); }, window, windowText},
      {"closed again", [](HWND hCombo, HWND) { ::SendMessageA(hCombo, DBECM_SHOWDROPDOWN, 0, 0); }, highlight,
       highlightText},
      {"focus elsewhere", [](HWND, HWND hParent) { ::SetFocus(hParent); }, window, windowText},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(m_combo, m_parent);
    const FieldColours seen = ReadField(Edit(), step.text);
    EXPECT_EQ(step.background, seen.background);
    EXPECT_TRUE(seen.hasText);
  }
}

TEST_F(ComboLayout, ScreenshotsOfEachStyleOpenAndClosed) {
  struct Style {
    const char* name;
    DWORD style;
  } styles[] = {
      {"simple", DBES_SIMPLE}, {"dropdown", DBES_DROPDOWN}, {"dropdownlist", DBES_DROPDOWNLIST}};
  for (const Style& s : styles) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(MakeCombo(s.style | DBES_HASBUTTONS | DBES_HASLINES | DBES_LINESATROOT));
    AddItems();
    ::SendMessageA(m_combo, DBECM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_beta));
    ::SendMessageA(m_combo, DBECM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_betaOne));
    const RECT combo = WindowRect(m_combo);
    // The 200 x 150 the control is created with, and a margin of 8 on each side.
    const RECT area = {combo.left - 8, combo.top - 8, combo.left + 208, combo.top + 158};
    // 100 down is far below the 21 high closed drop-down, yet inside the simple style's tree,
    // which spans 20 to 148.
    const POINT belowField = {combo.left + 100, combo.top + 100};
    // Indexed by open: 0 holds the closed colour, 1 the open one.
    COLORREF below[2];
    for (int open = 0; open < 2; ++open) {
      ::SendMessageA(m_combo, DBECM_SHOWDROPDOWN, open, 0);
      Pump();
      uishot::Picture shot(area);
      const std::string file = std::string("combo_") + s.name + (open ? "_open" : "_closed") + ".png";
      EXPECT_TRUE(shot.SavePng(file)) << file;
      below[open] = shot.Pixel(belowField);
      // The sunken frame's outer corner.
      EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), shot.Pixel({combo.left, combo.top}));
      if (s.style != DBES_SIMPLE && !open) {
        // The arrow, 7 x 4, centred on the button; its red is transparent.
        const RECT button = WindowRect(Button());
        // Integer division puts the arrow at (4, 6) in the button: 8 / 2 = 4 and 13 / 2 = 6.
        const POINT arrow = {button.left + (15 - 7) / 2, button.top + (17 - 4) / 2};
        // The arrow points down: black at both ends of its top row and at the middle of its fourth
        // row. The button's face shows through at the left of the fourth row and already at the
        // right end of the second.
        EXPECT_EQ(RGB(0, 0, 0), shot.Pixel(arrow));
        EXPECT_EQ(RGB(0, 0, 0), shot.Pixel({arrow.x + 6, arrow.y}));
        EXPECT_EQ(RGB(0, 0, 0), shot.Pixel({arrow.x + 3, arrow.y + 3}));
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), shot.Pixel({arrow.x, arrow.y + 3}));
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), shot.Pixel({arrow.x + 6, arrow.y + 1}));
      }
    }
    // The drop-down's list covers the parent below the field when open; the
    // simple style's tree is there either way.
    EXPECT_EQ(s.style == DBES_SIMPLE, below[0] == below[1]);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), below[1]);
    ::DestroyWindow(m_combo);
  }
}

}  // namespace
