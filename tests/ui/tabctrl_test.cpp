// The owner-drawn tab control on the display: layouts against their arithmetic
// for a font whose metrics the tests read, scrolling and auto-repeat, keys and
// the parent's veto, and the painted tabs, torn edge, base line and arrows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moxcmn.h"
#include "msg_sequence.h"
#include "tab_fixture.h"
#include "window/ui_script.h"

namespace {

using msgseq::Expected;
using msgseq::kPosted;
using msgseq::kSent;
using msgseq::kWParam;
using Codes = std::vector<UINT>;

const UINT kTabID = 301;
const int kMarginX = 10, kGap = 2;

// What a test can read of a control's protected state, and its hit test.
class TestTabControl : public CNewTabControl {
 public:
  int FirstTab() const { return m_nFirstTab; }
  int LayoutHeight() const { return m_nLayoutHeight; }
  CRect Scroller() const { return m_rectScroller; }
  int CaptureCode() const { return m_nCapture; }
};

// The notifications of a selection change, and of one the parent vetoed.
const std::vector<Expected> kSelectionChanges = {
    {"parent", WM_NOTIFY, kSent | kWParam, kTabID, 0},
    {"parent", WM_NOTIFY, kSent | kWParam, kTabID, 0},
};
const Codes kChangeCodes = {MOX_TCN_SELCHANGING, MOX_TCN_SELCHANGE};
const std::vector<Expected> kVetoed = {{"parent", WM_NOTIFY, kSent | kWParam, kTabID, 0}};
const Codes kVetoCodes = {MOX_TCN_SELCHANGING};

class TabControlTest : public ::testing::Test {
 protected:
  uitest::TabParent parent;
  TestTabControl tabs;
  SIZE arrow = {0, 0};

  void SetUp() override {
    ASSERT_TRUE(parent.CreateAt(40, 40, 640, 200));
    uitest::ScrollArrowImage(0, &arrow);
    ASSERT_GT(arrow.cx, 0);
  }
  void TearDown() override {
    if (tabs.m_hWnd) tabs.DestroyWindow();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    CGdiObject::DeleteTempMap();
  }

  // A control of the width with the tabs; placed at height 0 as a sheet does,
  // so that it takes the height its layout needs.
  void Make(DWORD extraStyle, int width, const std::vector<std::string>& captions) {
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | extraStyle, CRect(0, 0, width, 10), &parent, kTabID));
    for (const std::string& c : captions) tabs.AddTab(c.c_str());
    tabs.MoveWindow(0, 0, width, 0);
    tabs.UpdateWindow();
  }
  CRect Rect(int i) const { return tabs.GetTabItem(i)->m_rect; }
  void Watch(msgseq::Recorder& log) {
    log.Watch(tabs.m_hWnd, "tabs");
    log.Watch(parent.m_hWnd, "parent");
  }
  // What the control and its parent got since the last look, with the codes
  // of the notifications, against the table.
  ::testing::AssertionResult Saw(msgseq::Recorder& log, const std::vector<Expected>& expected, const Codes& codes) {
    ::testing::AssertionResult result = log.Matches(expected);
    log.Clear();
    Codes seen;
    seen.swap(parent.m_codes);
    if (result && seen != codes) return ::testing::AssertionFailure() << "other notification codes";
    return result;
  }
  int Height() const {
    CRect r;
    tabs.GetWindowRect(&r);
    return r.Height();
  }
  LPARAM At(CPoint p) const { return MAKELPARAM(p.x, p.y); }
  CPoint RightArrow() const { return CPoint(tabs.Scroller().right - 4, tabs.Scroller().CenterPoint().y); }
  CPoint LeftArrow() const { return CPoint(tabs.Scroller().left + 4, tabs.Scroller().CenterPoint().y); }
  void Click(CPoint p) {
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(p));
    tabs.SendMessage(WM_LBUTTONUP, 0, At(p));
  }
  // Which image of the arrow strip the scroller shows; -1 when none.
  int ScrollerImage() {
    const std::vector<COLORREF> shown = uitest::PixelsOf(tabs.m_hWnd, tabs.Scroller());
    SIZE size;
    for (int i = 0; i < 5; ++i)
      if (uitest::ScrollArrowImage(i, &size) == shown) return i;
    return -1;
  }
};

TEST_F(TabControlTest, ThreeTabsThatFitLieInOneRowWithoutScrollers) {
  uitest::FontMetrics light(parent.m_hFont, FW_LIGHT);
  const std::vector<std::string> captions = {"General", "Files", "Advanced"};
  Make(0, 400, captions);
  const int height = light.textHeight + 2 * (3 + 2);
  EXPECT_EQ(height, tabs.LayoutHeight());
  EXPECT_EQ(height, Height());
  int x = kGap;
  for (int i = 0; i < 3; ++i) {
    const int full = light.Width(captions[i].c_str()) + 2 * kMarginX;
    EXPECT_EQ(full, tabs.GetTabItem(i)->m_nFullWidth) << i;
    EXPECT_EQ(CRect(x, kGap, x + full, height - kGap), Rect(i)) << i;
    x += full + kGap;
  }
  EXPECT_EQ(CRect(400 - arrow.cx, height - arrow.cy - 1, 400, height - 1), tabs.Scroller());

  // No arrows: the scroller's place shows the dialog colour, and a click there hits nothing.
  for (COLORREF c : uitest::PixelsOf(tabs.m_hWnd, tabs.Scroller())) ASSERT_EQ(uitest::kDialogColour, c);
  msgseq::Recorder log({WM_NOTIFY});
  Watch(log);
  Click(RightArrow());
  Click(LeftArrow());
  EXPECT_TRUE(Saw(log, {}, {}));
  EXPECT_EQ(0, tabs.GetCurSel());
  EXPECT_EQ(0, tabs.FirstTab());

  // A click on another tab selects it, after asking the parent.
  Click(Rect(2).CenterPoint());
  EXPECT_TRUE(Saw(log, kSelectionChanges, kChangeCodes));
  EXPECT_EQ(2, tabs.GetCurSel());
}

TEST_F(TabControlTest, TheTabsAndTheBaseLineArePaintedAsTheirEdges) {
  Make(0, 400, {"General", "Files", "Advanced"});
  tabs.SetCurSel(2);
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW),
                 text = ::GetSysColor(COLOR_BTNTEXT), back = uitest::kDialogColour;
  const CRect t = Rect(0);        // not selected
  const CRect s = Rect(2);        // selected: drawn 2 larger on every side
  const int y = Height() - 1;     // the base line
  struct Pixel {
    const char* what;
    int x, y;
    COLORREF colour;
  } pixels[] = {
      {"left edge", t.left, t.bottom - 1, highlight},
      {"left edge top", t.left, t.top + 2, highlight},
      {"corner", t.left + 1, t.top + 1, highlight},
      {"top edge", t.left + 2, t.top, highlight},
      {"top edge end", t.right - 2, t.top, highlight},
      {"above the tab", t.left + 5, t.top - 1, back},
      {"right shadow", t.right - 1, t.top, shadow},
      {"right shadow foot", t.right - 1, t.bottom - 1, shadow},
      {"right dark edge", t.right, t.top + 2, text},
      {"right dark edge foot", t.right, t.bottom - 1, text},
      {"right dark edge leaves the corner", t.right, t.top + 1, back},
      {"selected left edge", s.left - 2, s.bottom + 1, highlight},
      {"selected top edge", s.left + 2, s.top - 2, highlight},
      {"selected right shadow", s.right + 1, s.top, shadow},
      {"selected dark edge", s.right + 2, s.bottom, text},
      {"base line start", 0, y, highlight},
      {"base line under a tab", t.left + 3, y, highlight},
      {"base line before the gap", s.left - 3, y, highlight},
      {"gap under the selection", s.left - 1, y, back},
      {"gap under the selection", s.left + 3, y, back},
      {"base line after the gap", s.right + 3, y, highlight},
      {"base line end", 399, y, highlight},
      {"below the row", 390, y - 1, back},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(p.colour, uitest::PixelOf(tabs.m_hWnd, p.x, p.y)) << p.what;

  // The focus rectangle is drawn around the selection with the focus, and taken away with it.
  const CRect sel = Rect(2);
  const CRect topRow(sel.left, sel.top, sel.right, sel.top + 1);
  const std::vector<COLORREF> before = uitest::PixelsOf(tabs.m_hWnd, topRow);
  tabs.SetFocus();
  EXPECT_NE(before, uitest::PixelsOf(tabs.m_hWnd, topRow));
  parent.SetFocus();
  EXPECT_EQ(before, uitest::PixelsOf(tabs.m_hWnd, topRow));
}

TEST_F(TabControlTest, ScrollingRightEmptiesTheFirstTabAndCutsTheLastAtTheClippingLimit) {
  uitest::FontMetrics light(parent.m_hFont, FW_LIGHT);
  std::vector<std::string> captions;
  for (const char* c : {"Connection", "Memory", "Logging", "Storage", "Backup", "Mirroring", "Security", "Alerts"})
    captions.push_back(c);
  const int width = 300;
  Make(0, width, captions);
  std::vector<int> full;
  for (const std::string& c : captions) full.push_back(light.Width(c.c_str()) + 2 * kMarginX);
  const int limit = width - arrow.cx - arrow.cx / 3;

  // The tabs from the first shown one at 2 apart; those past the limit empty,
  // the one across it cut there. Returns the index of the cut tab.
  auto expectLayout = [&](int first) {
    int x = kGap, cut = -1;
    for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
      CRect expected;
      if (i >= first && x <= limit) {
        expected.SetRect(x, kGap, std::min(x + full[i], limit), Height() - kGap);
        if (x + full[i] > limit) cut = i;
      }
      if (i >= first) x += full[i] + kGap;
      EXPECT_EQ(expected, Rect(i)) << "tab " << i << " with first " << first;
    }
    return cut;
  };
  ASSERT_GE(expectLayout(0), 0);
  EXPECT_EQ(uitest::kDialogColour, uitest::PixelOf(tabs.m_hWnd, limit + 2, Height() / 2));

  // The cut tab has a torn right edge: strokes of 3 pixels at right + 0, 1, 0, -1
  // (the caption, drawn last, may cover the strokes inside the tab).
  {
    const int cut = expectLayout(0);
    const CRect r = Rect(cut);
    const int sway[4] = {0, 1, 0, -1};
    const int textTop = r.top + r.Height() / 2 - light.textHeight / 2, textBottom = textTop + light.textHeight;
    for (int y = r.top, k = 0; y < r.bottom; ++y) {
      if (y - r.top >= 3 * (k + 1)) ++k;
      if (sway[k % 4] < 0 && y >= textTop && y < textBottom) continue;
      EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), uitest::PixelOf(tabs.m_hWnd, r.right + sway[k % 4], y)) << "y " << y;
    }
    EXPECT_EQ(uitest::kDialogColour, uitest::PixelOf(tabs.m_hWnd, r.right + 2, r.top + 4));
  }
  EXPECT_EQ(2, ScrollerImage());  // the first tab is whole: the left arrow is disabled

  msgseq::Recorder log({WM_NOTIFY});
  Watch(log);
  Click(RightArrow());
  EXPECT_EQ(1, tabs.FirstTab());
  expectLayout(1);
  EXPECT_TRUE(Rect(0).IsRectNull());
  EXPECT_EQ(kGap, Rect(1).left);
  EXPECT_EQ(0, ScrollerImage());

  // Scrolling stops as soon as the last tab is whole; the right arrow then does nothing.
  int clicks = 1;
  while (!(Rect(7).Width() == full[7]) && clicks < 10) {
    Click(RightArrow());
    ++clicks;
  }
  const int last = tabs.FirstTab();
  int sum = kGap;
  for (int i = last; i < 8; ++i) sum += full[i] + kGap;
  EXPECT_LE(sum - kGap, limit);                   // fits from this first tab
  EXPECT_GT(sum - kGap + full[last - 1] + kGap, limit);  // and not from the one before
  Click(RightArrow());
  EXPECT_EQ(last, tabs.FirstTab());
  expectLayout(last);
  EXPECT_EQ(4, ScrollerImage());
  Click(LeftArrow());
  EXPECT_EQ(last - 1, tabs.FirstTab());
  EXPECT_TRUE(Saw(log, {}, {}));  // scrolling never changes the selection
  EXPECT_EQ(0, tabs.GetCurSel());
}

TEST_F(TabControlTest, AHeldArrowRepeatsOnItsTimerAndOnlyWhileTheMouseIsOverIt) {
  std::vector<std::string> captions;
  for (int i = 0; i < 14; ++i) captions.push_back("Settings " + std::to_string(i));
  Make(0, 300, captions);
  msgseq::Recorder log({WM_TIMER});
  Watch(log);
  const Expected repeat = {"tabs", WM_TIMER, kPosted | kWParam, MOX_TAB_REPEAT_TIMER, 0};

  // Waits for the repeat timer's own message; the milliseconds it took. A
  // loaded machine can hold a timer back for seconds, so only its absence fails.
  const DWORD kTimerWaitMs = 15000;
  auto waitForTimer = [&]() -> DWORD {
    const DWORD start = ::GetTickCount();
    while (log.seen().empty() && ::GetTickCount() - start < kTimerWaitMs) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      uitest::PumpPending();
    }
    return ::GetTickCount() - start;
  };

  // The pointer itself rests on the arrow: a mouse move that the system
  // reports while the button is held (after the window appeared under the
  // pointer, say) then finds it still over the arrow, as a user's would.
  CPoint pointer = RightArrow();
  tabs.ClientToScreen(&pointer);
  ::SetCursorPos(pointer.x, pointer.y);
  uitest::PumpPending();
  tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(RightArrow()));
  EXPECT_EQ(1, tabs.FirstTab());  // at once
  EXPECT_EQ(tabs.m_hWnd, ::GetCapture());
  EXPECT_EQ(MOX_TAB_SCROLL_RIGHT, tabs.CaptureCode());
  EXPECT_EQ(3, ScrollerImage());  // the right arrow pressed
  const DWORD waited = waitForTimer();
  EXPECT_GE(waited, 400u) << "not before its interval";
  EXPECT_LT(waited, kTimerWaitMs);
  EXPECT_TRUE(Saw(log, {repeat}, {}));
  EXPECT_EQ(2, tabs.FirstTab());
  tabs.SendMessage(WM_TIMER, MOX_TAB_REPEAT_TIMER);
  EXPECT_EQ(3, tabs.FirstTab());

  // Off the arrow: the timer stops and the arrow shows unpressed; moving on outside changes nothing.
  const CPoint outside = Rect(5).CenterPoint();
  tabs.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(outside));
  EXPECT_FALSE(::KillTimer(tabs.m_hWnd, MOX_TAB_REPEAT_TIMER));
  EXPECT_EQ(0, ScrollerImage());
  tabs.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(outside + CSize(1, 0)));
  EXPECT_EQ(3, tabs.FirstTab());
  EXPECT_EQ(tabs.m_hWnd, ::GetCapture());

  // Back on it: one scroll at once, the pressed image, and the timer again.
  tabs.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(RightArrow()));
  EXPECT_EQ(4, tabs.FirstTab());
  EXPECT_EQ(3, ScrollerImage());
  log.Clear();
  waitForTimer();
  EXPECT_TRUE(Saw(log, {repeat}, {}));
  EXPECT_EQ(5, tabs.FirstTab());

  // The release ends it all.
  tabs.SendMessage(WM_LBUTTONUP, 0, At(RightArrow()));
  EXPECT_EQ(nullptr, ::GetCapture());
  EXPECT_EQ(MOX_TAB_NO_CAPTURE, tabs.CaptureCode());
  EXPECT_FALSE(::KillTimer(tabs.m_hWnd, MOX_TAB_REPEAT_TIMER));
  EXPECT_EQ(0, ScrollerImage());

  // A repeat whose capture was taken away by another window stops instead of scrolling on.
  tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(LeftArrow()));
  EXPECT_EQ(4, tabs.FirstTab());
  parent.SetCapture();
  tabs.SendMessage(WM_TIMER, MOX_TAB_REPEAT_TIMER);
  EXPECT_EQ(4, tabs.FirstTab());
  EXPECT_EQ(MOX_TAB_NO_CAPTURE, tabs.CaptureCode());
  EXPECT_FALSE(::KillTimer(tabs.m_hWnd, MOX_TAB_REPEAT_TIMER));
  ::ReleaseCapture();
}

TEST_F(TabControlTest, StackedRowsRotateSoThatTheSelectedRowTouchesThePage) {
  uitest::FontMetrics bold(parent.m_hFont, FW_BOLD);
  const int w = bold.Width("Page") + 2 * kMarginX;
  const int width = 3 * w + 2 * 3 + 3 + 7;  // three tabs a row, 7 spare pixels
  Make(MOX_TCS_STACKED, width, std::vector<std::string>(9, "Page"));
  const int rowHeight = bold.textHeight + 2 * 3, step = rowHeight + kGap;
  EXPECT_EQ(3 * step + kGap, tabs.LayoutHeight());
  EXPECT_EQ(3 * step + kGap, Height());
  // Row r of the tabs (tabs 3r to 3r + 2) has its top at rowTop[r].
  auto expectRows = [&](std::vector<int> rowTop) {
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(rowTop[i / 3], Rect(i).top) << "tab " << i;
      EXPECT_EQ(rowTop[i / 3] + rowHeight, Rect(i).bottom) << "tab " << i;
    }
  };
  const int bottomRow = 2 * step + 4, middleRow = step + 4, topRow = 4;
  expectRows({bottomRow, middleRow, topRow});  // the selection's row (the first) nearest the page

  msgseq::Recorder log({WM_NOTIFY});
  Watch(log);
  Click(Rect(7).CenterPoint());  // a tab of the top row
  EXPECT_TRUE(Saw(log, kSelectionChanges, kChangeCodes));
  EXPECT_EQ(7, tabs.GetCurSel());
  expectRows({middleRow, topRow, bottomRow});
  Click(Rect(4).CenterPoint());
  expectRows({topRow, bottomRow, middleRow});
  // The base line opens under the selected tab, now in the bottom row.
  const CRect s = Rect(4);
  EXPECT_EQ(uitest::kDialogColour, uitest::PixelOf(tabs.m_hWnd, s.left + 3, Height() - 1));
  EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), uitest::PixelOf(tabs.m_hWnd, s.right + 3, Height() - 1));
}

TEST_F(TabControlTest, AJustifiedRowGivesOutEverySparePixelOnce) {
  uitest::FontMetrics bold(parent.m_hFont, FW_BOLD);
  const int w = bold.Width("Tab") + 2 * kMarginX;
  struct Case {
    int perRow, spare;
    int share, lastExtra;  // each tab widens by share, the last by lastExtra more
  } cases[] = {
      {3, 7, 2, 1},   // an even share and one pixel over
      {4, 11, 2, 3},  // three pixels over a share of two
      {3, 2, 0, 2},   // fewer spare pixels than tabs
      {2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const int width = c.perRow * w + kGap * c.perRow + 3 + c.spare;
    Make(MOX_TCS_STACKED, width, std::vector<std::string>(2 * c.perRow, "Tab"));
    for (int i = 0; i < 2 * c.perRow; ++i) {
      const int k = i % c.perRow;
      const bool last = k == c.perRow - 1;
      const int left = kGap + k * (w + kGap) + k * c.share;
      const int right = left + w + c.share + (last ? c.lastExtra : 0);
      EXPECT_EQ(left, Rect(i).left) << c.perRow << " a row, " << c.spare << " spare, tab " << i;
      EXPECT_EQ(right, Rect(i).right) << c.perRow << " a row, " << c.spare << " spare, tab " << i;
      if (last) {
        EXPECT_EQ(width - kGap - 1, Rect(i).right);
      }
    }
    tabs.DestroyWindow();
    while (tabs.GetItemCount()) tabs.RemoveTab(0);
  }
}

TEST_F(TabControlTest, ArrowKeysWrapAroundAndTheParentCanVeto) {
  Make(0, 400, {"One", "Two", "Three"});
  tabs.SetFocus();
  EXPECT_TRUE(tabs.SendMessage(WM_GETDLGCODE) & DLGC_WANTARROWS);
  msgseq::Recorder log({WM_NOTIFY, WM_KEYDOWN});
  Watch(log);
  const Expected left = {"tabs", WM_KEYDOWN, kPosted | kWParam, VK_LEFT, 0};
  const Expected right = {"tabs", WM_KEYDOWN, kPosted | kWParam, VK_RIGHT, 0};
  auto withKey = [](Expected key, std::vector<Expected> then) {
    then.insert(then.begin(), key);
    return then;
  };

  uitest::PostKey(tabs.m_hWnd, VK_LEFT);
  uitest::PumpPending();
  EXPECT_TRUE(Saw(log, withKey(left, kSelectionChanges), kChangeCodes));
  EXPECT_EQ(2, tabs.GetCurSel());  // from the first tab to the last
  uitest::PostKey(tabs.m_hWnd, VK_RIGHT);
  uitest::PumpPending();
  EXPECT_TRUE(Saw(log, withKey(right, kSelectionChanges), kChangeCodes));
  EXPECT_EQ(0, tabs.GetCurSel());  // and back round

  parent.m_veto = 1;
  uitest::PostKey(tabs.m_hWnd, VK_RIGHT);
  uitest::PumpPending();
  EXPECT_TRUE(Saw(log, withKey(right, kVetoed), kVetoCodes));
  EXPECT_EQ(0, tabs.GetCurSel());
  EXPECT_EQ(0, tabs.SetCurSel(1));
  EXPECT_TRUE(Saw(log, kVetoed, kVetoCodes));
  EXPECT_EQ(0, tabs.GetCurSel());

  // Selecting the selection asks nobody; an index that names no tab is refused.
  EXPECT_EQ(1, tabs.SetCurSel(0));
  EXPECT_EQ(0, tabs.SetCurSel(3));
  EXPECT_EQ(0, tabs.SetCurSel(-1));
  EXPECT_TRUE(Saw(log, {}, {}));
}

TEST_F(TabControlTest, RemovingTabsMovesTheSelectionWithThem) {
  Make(0, 400, {"One", "Two", "Three", "Four"});
  tabs.SetCurSel(3);
  tabs.RemoveTab(3);  // the selected last tab
  EXPECT_EQ(3, tabs.GetItemCount());
  EXPECT_EQ(0, tabs.GetCurSel());
  tabs.SetCurSel(2);
  tabs.RemoveTab(0);  // below the selection
  EXPECT_EQ(1, tabs.GetCurSel());
  EXPECT_STREQ("Three", tabs.GetTabItem(1)->m_strCaption);
  tabs.RemoveTab(5);  // names no tab
  tabs.RemoveTab(-1);
  EXPECT_EQ(2, tabs.GetItemCount());
  EXPECT_EQ(kGap, Rect(0).left);  // laid out again from the first tab
}

TEST_F(TabControlTest, TabsWiderThanTheControlAndNoTabsAtAll) {
  uitest::FontMetrics bold(parent.m_hFont, FW_BOLD);
  const std::string wide = "A caption much wider than the whole control";
  {
    // One row: the tab is cut at the clipping limit and the arrows never scroll it away.
    Make(0, 120, {wide});
    const int limit = 120 - arrow.cx - arrow.cx / 3;
    EXPECT_EQ(CRect(kGap, kGap, limit, Height() - kGap), Rect(0));
    for (int i = 0; i < 3; ++i) Click(RightArrow());
    EXPECT_EQ(0, tabs.FirstTab());
    EXPECT_EQ(CRect(kGap, kGap, limit, Height() - kGap), Rect(0));
    tabs.DestroyWindow();
    tabs.RemoveTab(0);
  }
  {
    // Stacked: the wide tab has a row of its own, no empty row above or below it.
    Make(MOX_TCS_STACKED, 120, {wide, "A", "B"});
    const int step = bold.textHeight + 2 * 3 + kGap;
    EXPECT_EQ(2 * step + kGap, tabs.LayoutHeight());
    EXPECT_EQ(step + 4, Rect(0).top);
    EXPECT_EQ(4, Rect(1).top);
    EXPECT_EQ(Rect(1).top, Rect(2).top);
    tabs.DestroyWindow();
    while (tabs.GetItemCount()) tabs.RemoveTab(0);
  }
  {
    // No tabs: keys, clicks and painting find nothing to do.
    Make(0, 200, {});
    tabs.SetFocus();
    msgseq::Recorder log({WM_NOTIFY});
  Watch(log);
    EXPECT_EQ(0, tabs.NextTab(TRUE));
    EXPECT_EQ(0, tabs.NextTab(FALSE));
    uitest::PostKey(tabs.m_hWnd, VK_LEFT);
    uitest::PostKey(tabs.m_hWnd, VK_RIGHT);
    uitest::PumpPending();
    Click(CPoint(10, 5));
    EXPECT_TRUE(Saw(log, {}, {}));
    EXPECT_EQ(nullptr, tabs.GetTabItem(0));
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), uitest::PixelOf(tabs.m_hWnd, 100, Height() - 1));
  }
}

TEST_F(TabControlTest, InWizardModeNothingIsDrawn) {
  tabs.SetWizardMode();
  Make(0, 300, {"One", "Two"});
  tabs.SetFocus();
  for (COLORREF c : uitest::PixelsOf(tabs.m_hWnd, CRect(0, 0, 300, Height()))) ASSERT_EQ(uitest::kDialogColour, c);
}

}  // namespace
