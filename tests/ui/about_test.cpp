// The about box: its window, the scrolling strip driven by its timer
// messages, the mouse and the keys, read back from the window's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "moxcmn.h"
#include "res/splash_ids.h"
#include "screenshot.h"
#include "splash_fixture.h"
#include "window/ui_script.h"

namespace {

const int kStripX = 125, kStripY = 240, kStripWidth = 350, kStripRows = 60;
const UINT kStartTimer = 0, kFrameTimer = 1;

// Content row r is filled with a colour of its own.
COLORREF RowColour(int r) { return RGB(20 + 2 * r, 60, 120); }

// The content row that a colour shows, or -1 for anything else.
int RowOf(COLORREF c) {
  const int r = (GetRValue(c) - 20) / 2;
  return r >= 0 && r < 100 && c == RowColour(r) ? r : -1;
}

// Content of nRows rows, each in its colour, over the panel text the space comes with.
HBITMAP Prepare(MoxAbout& about, int nRows) {
  CRect rect;
  CPoint position;
  CDC* pDC = about.GetDrawSpace(nRows, rect, position);
  if (!pDC) return nullptr;
  for (int r = 0; r < rect.Height(); ++r) {
    CRect row(0, r, kStripWidth, r + 1);
    pDC->FillSolidRect(&row, RowColour(r));
  }
  HBITMAP hContent = static_cast<HBITMAP>(GetCurrentObject(pDC->m_hDC, OBJ_BITMAP));
  about.SetDrawSpace(pDC);
  return hContent;
}

// The content row shown by each of the 60 strip rows below a top row, read at two columns.
std::vector<int> StripRows(HWND hWnd, int top = kStripY) {
  HDC hDC = GetDC(hWnd);
  std::vector<int> rows;
  for (int y = top; y < top + kStripRows; ++y) {
    const int left = RowOf(GetPixel(hDC, kStripX, y));
    rows.push_back(left == RowOf(GetPixel(hDC, kStripX + kStripWidth - 1, y)) ? left : -2);
  }
  ReleaseDC(hWnd, hDC);
  return rows;
}

// The rows a frame of the strip shows with the content's first row at the position.
std::vector<int> Frame(int position, int height) {
  std::vector<int> rows;
  for (int y = 0; y < kStripRows; ++y) rows.push_back((position + y) % height);
  return rows;
}

bool AllWhite(HWND hWnd, const CRect& area) {
  HDC hDC = GetDC(hWnd);
  bool white = true;
  for (int y = area.top; y < area.bottom && white; ++y)
    for (int x = area.left; x < area.right && white; x += 7) white = GetPixel(hDC, x, y) == RGB(255, 255, 255);
  ReleaseDC(hWnd, hDC);
  return white;
}

const CRect kReactingArea(125, 241, 475, 301);
const CPoint kInside(300, 270);

class AboutTest : public ::testing::Test {
 protected:
  // A modeless about box whose own timers are stopped: the tests send their messages.
  void Open(MoxAbout& about) {
    splashtest::UseSamplePicture(about);
    ASSERT_TRUE(about.Create(IDD_MOX_ABOUT));
    EXPECT_TRUE(KillTimer(about.m_hWnd, kStartTimer));
    EXPECT_TRUE(KillTimer(about.m_hWnd, kFrameTimer));
    about.UpdateWindow();
  }
  static void Tick(MoxAbout& about, UINT nID, int times = 1) {
    for (int i = 0; i < times; ++i) about.SendMessage(WM_TIMER, nID, 0);
  }
  static void Click(MoxAbout& about, CPoint at, UINT flags = 0, UINT message = WM_LBUTTONDOWN) {
    about.SendMessage(message, MK_LBUTTON | flags, MAKELPARAM(at.x, at.y));
  }
};

TEST_F(AboutTest, TheBoxIsCentredWithItsCaptionAndItsInformationPanel) {
  MoxAbout about;
  about.SetCaption("About Orvane");
  about.SetVersionNumber("7.1");
  about.SetUserName("Jane Operator");
  about.SetUserCompany("Vendrel");
  about.SetSerialNumber("ORV-100-4711");
  Open(about);
  char title[64] = {};
  GetWindowTextA(about.m_hWnd, title, sizeof title);
  EXPECT_STREQ("About Orvane", title);
  const DWORD style = about.GetStyle();
  EXPECT_EQ(static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU),
            style & (WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU));
  CRect window;
  about.GetWindowRect(&window);
  EXPECT_EQ(splashtest::kPictureWidth + 2 * GetSystemMetrics(SM_CXDLGFRAME), window.Width());
  EXPECT_EQ(splashtest::kPictureHeight + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION),
            window.Height());
  CRect client;
  about.GetClientRect(&client);
  EXPECT_EQ(CRect(0, 0, splashtest::kPictureWidth, splashtest::kPictureHeight), client);
  EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - window.Width()) / 2, window.left);
  EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - window.Height()) / 2, window.top);
  // The picture at the client's origin, the panel's text at its place.
  HDC hDC = ::GetDC(about.m_hWnd);
  const splashtest::Picture picture;
  EXPECT_EQ(picture.At(10, 10), GetPixel(hDC, 10, 10));
  EXPECT_EQ(picture.At(300, 100), GetPixel(hDC, 300, 100));
  const splashtest::Ink ink = splashtest::InkIn(hDC, CRect(MOX_PANEL_LEFT, MOX_PANEL_TOP, MOX_PANEL_RIGHT, 300));
  ::ReleaseDC(about.m_hWnd, hDC);
  EXPECT_GT(ink.dark, 50);
  EXPECT_LT(ink.bounds.left, MOX_PANEL_LEFT + 3);
  EXPECT_LT(ink.bounds.top, MOX_PANEL_TOP + 5);

  // Credits below the panel text, scrolled up a little for the screenshot.
  CRect rect;
  CPoint position;
  CDC* pDC = about.GetDrawSpace(200, rect, position);
  ASSERT_NE(nullptr, pDC);
  for (const char* line : {"", "Orvane Administration Console", "Console and libraries by the Vendrel team",
                           "Thanks to every tester"}) {
    pDC->TextOut(position.x, position.y, line, static_cast<int>(strlen(line)));
    position.y += 16;
  }
  about.SetDrawSpace(pDC);
  Tick(about, kStartTimer);
  Tick(about, kFrameTimer, 40);
  EXPECT_TRUE(uishot::SaveWindowsPng({about.m_hWnd}, "about.png"));
  about.DestroyWindow();
}

TEST_F(AboutTest, TheStripScrollsOneRowAFrameAndWrapsAroundTheContent) {
  struct Case {
    int rows, height;  // asked for, and the content's height
    std::vector<int> frames;
  } cases[] = {
      {60, 60, {1, 2, 3, 59, 60, 61, 62}},
      {100, 100, {1, 40, 41, 42, 100, 101, 102}},
      {30, 60, {1, 2, 61, 62}},  // raised to the strip's height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    MoxAbout about;
    Open(about);
    Prepare(about, c.rows);
    Tick(about, kStartTimer);
    for (int frame = 1; frame <= c.frames.back(); ++frame) {
      Tick(about, kFrameTimer);
      if (std::find(c.frames.begin(), c.frames.end(), frame) != c.frames.end()) {
        EXPECT_EQ(Frame((frame - 1) % c.height, c.height), StripRows(about.m_hWnd)) << "frame " << frame;
      }
    }
    about.DestroyWindow();
  }
}

TEST_F(AboutTest, NothingScrollsBeforeTheDrawingSpaceComesBack) {
  MoxAbout about;
  Open(about);
  const std::vector<int> panel = StripRows(about.m_hWnd);
  Tick(about, kStartTimer);
  Tick(about, kFrameTimer, 3);
  EXPECT_EQ(panel, StripRows(about.m_hWnd));
  // Without content a click only clears the strip.
  Click(about, kInside);
  EXPECT_TRUE(AllWhite(about.m_hWnd, kReactingArea));
  Click(about, kInside);

  CRect rect;
  CPoint position;
  CDC* pDC = about.GetDrawSpace(80, rect, position);
  ASSERT_NE(nullptr, pDC);
  EXPECT_EQ(CRect(0, 0, kStripWidth, 80), rect);
  EXPECT_EQ(0, position.x);
  EXPECT_GT(position.y, 40);  // below the four lines of the panel text
  Tick(about, kStartTimer);
  Tick(about, kFrameTimer, 2);
  EXPECT_TRUE(AllWhite(about.m_hWnd, kReactingArea));
  CDC other;
  other.CreateCompatibleDC(nullptr);
  about.SetDrawSpace(&other);  // not the space handed out: ignored
  Tick(about, kStartTimer);
  Tick(about, kFrameTimer);
  EXPECT_TRUE(AllWhite(about.m_hWnd, kReactingArea));
  about.SetDrawSpace(pDC);
  Tick(about, kStartTimer);
  Tick(about, kFrameTimer);
  // The panel text at the top of the content, white around it.
  const std::vector<int> rows = StripRows(about.m_hWnd);
  EXPECT_EQ(std::vector<int>(kStripRows, -1), rows);
  HDC hDC = ::GetDC(about.m_hWnd);
  const splashtest::Ink ink = splashtest::InkIn(hDC, CRect(kStripX, kStripY, kStripX + kStripWidth, kStripY + 60));
  ::ReleaseDC(about.m_hWnd, hDC);
  EXPECT_GT(ink.dark, 50);
  EXPECT_LT(ink.bounds.top, kStripY + 5);
  about.DestroyWindow();
}

TEST_F(AboutTest, ANewDrawingSpaceReplacesTheContentOnlyOnceItIsMade) {
  MoxAbout about;
  Open(about);
  const HBITMAP hFirst = Prepare(about, 100);
  ASSERT_NE(nullptr, hFirst);
  Tick(about, kStartTimer);
  Tick(about, kFrameTimer, 3);
  CRect rect;
  CPoint position;
  EXPECT_EQ(nullptr, about.GetDrawSpace(2000000, rect, position));  // too large to make
  EXPECT_EQ(static_cast<DWORD>(OBJ_BITMAP), GetObjectType(hFirst));
  Tick(about, kFrameTimer);
  EXPECT_EQ(Frame(3, 100), StripRows(about.m_hWnd));

  const HBITMAP hSecond = Prepare(about, 60);
  ASSERT_NE(nullptr, hSecond);
  EXPECT_EQ(0u, GetObjectType(hFirst));
  Tick(about, kFrameTimer);
  EXPECT_EQ(Frame(0, 60), StripRows(about.m_hWnd));  // the new content from its top
  about.DestroyWindow();
}

TEST_F(AboutTest, ClicksPauseStopAndRestartTheStripKeepingTheCurrentFrame) {
  MoxAbout about;
  Open(about);
  Prepare(about, 100);
  Tick(about, kStartTimer);
  Tick(about, kFrameTimer, 5);
  const std::vector<int> fifth = Frame(4, 100);
  ASSERT_EQ(fifth, StripRows(about.m_hWnd));

  // Ctrl+click pauses without moving.
  Click(about, kInside, MK_CONTROL);
  Tick(about, kFrameTimer, 3);
  EXPECT_EQ(fifth, StripRows(about.m_hWnd));
  // A plain click stops it: the frame stays where it was, the row below the strip joins it.
  Click(about, kInside);
  EXPECT_EQ(fifth, StripRows(about.m_hWnd));
  HDC hDC = ::GetDC(about.m_hWnd);
  EXPECT_EQ(RowColour(5 + 59), GetPixel(hDC, kStripX, kStripY + kStripRows));
  ::ReleaseDC(about.m_hWnd, hDC);
  Tick(about, kFrameTimer, 3);
  Tick(about, kStartTimer);  // a still strip is restarted only by the user
  Tick(about, kFrameTimer);
  EXPECT_EQ(fifth, StripRows(about.m_hWnd));
  // Clicks outside the reacting area do nothing.
  for (CPoint outside : {CPoint(124, 270), CPoint(475, 270), CPoint(300, 240), CPoint(300, 301)}) {
    Click(about, outside);
    Tick(about, kFrameTimer);
    EXPECT_EQ(fifth, StripRows(about.m_hWnd)) << outside.x << "," << outside.y;
  }
  // A click restarts it from the top, shown one row lower at once.
  Click(about, kInside);
  std::vector<int> restarted = Frame(0, 100);
  restarted.insert(restarted.begin(), 4);  // the strip's first row is left as it was
  restarted.pop_back();
  EXPECT_EQ(restarted, StripRows(about.m_hWnd));
  Tick(about, kFrameTimer);
  EXPECT_EQ(Frame(0, 100), StripRows(about.m_hWnd));
  Tick(about, kFrameTimer);
  EXPECT_EQ(Frame(1, 100), StripRows(about.m_hWnd));
  // A double-click comes as a press and a double-click message: it toggles twice.
  Click(about, kInside);
  Click(about, kInside, 0, WM_LBUTTONDBLCLK);
  Tick(about, kFrameTimer);
  EXPECT_EQ(Frame(0, 100), StripRows(about.m_hWnd));
  about.DestroyWindow();
}

// Keys reach the box through its modal loop; Ctrl is held in the thread's key state.
TEST_F(AboutTest, CtrlFPausesCtrlSStopsAndOtherKeysDoNothing) {
  HBITMAP hContent = nullptr;
  INT_PTR result = 0;
  {
    MoxAbout about;
    splashtest::UseSamplePicture(about);
    about.SetCaption("About Orvane");
    about.SetUserName("Jane Operator");
    about.SetUserCompany("Vendrel");
    about.SetSerialNumber("ORV-100-4711");
    about.SetVersionFromModule(MoxGetInstanceHandle());
    hContent = Prepare(about, 100);  // before the window exists, as a console does
    std::unique_ptr<uitest::KeysDown> ctrl;
    auto key = [&](UINT vk) { uitest::PostKey(about.m_hWnd, vk); };
    auto frameMoves = [&](int expected) {
      Tick(about, kFrameTimer);
      EXPECT_EQ(Frame(expected, 100), StripRows(about.m_hWnd));
    };
    auto frameStays = [&](int shown) {
      Tick(about, kFrameTimer);
      EXPECT_EQ(Frame(shown, 100), StripRows(about.m_hWnd));
    };
    uitest::Script script;
    script.ThenModal([&] { result = about.DoModal(); })
        .Then([&] {
          EXPECT_TRUE(KillTimer(about.m_hWnd, kStartTimer));
          EXPECT_TRUE(KillTimer(about.m_hWnd, kFrameTimer));
          about.UpdateWindow();
          Tick(about, kStartTimer);
          frameMoves(0);
          ctrl.reset(new uitest::KeysDown({VK_CONTROL}));
          key(VK_CONTROL);  // Ctrl alone
        })
        .Then([&] { frameMoves(1); ctrl.reset(); key('F'); })  // F without Ctrl
        .Then([&] { frameMoves(2); key('S'); })                // S without Ctrl
        .Then([&] { frameMoves(3); ctrl.reset(new uitest::KeysDown({VK_CONTROL})); key('F'); })
        .Then([&] { frameStays(3); key('F'); })  // Ctrl+F again: on
        .Then([&] { frameMoves(4); key('S'); })
        .Then([&] { frameStays(4); key('S'); })  // Ctrl+S again: from the top
        .Then([&] {
          frameMoves(0);
          frameMoves(1);
          ctrl.reset();
          key(VK_ESCAPE);  // closes the box while the strip scrolls
        });
    script.Start();
    uitest::PumpPending();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(static_cast<DWORD>(OBJ_BITMAP), GetObjectType(hContent));
  }
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_EQ(0u, GetObjectType(hContent));  // freed with the box
}

}  // namespace
