// The wizard on the display: its buttons through Back, Next and Finish, jumps
// between pages, the pictures in both colour forms read back as pixels, the
// frame and separator, and the context help of its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenshot.h"
#include "sheet_fixture.h"
#include "tab_fixture.h"
#include "window/ui_script.h"

namespace sheettest {
namespace {

using Calls = std::vector<std::string>;

// Keeps the menus it is asked to show instead of tracking them.
class CapturingWizard : public TestWizard {
 public:
  using TestWizard::TestWizard;
  void ShowContextMenu(CWnd* pControl, int x, int y) override {
    menuFor = pControl->GetSafeHwnd();
    menuAt = CPoint(x, y);
  }
  HWND menuFor = nullptr;
  CPoint menuAt;
};

int g_displayBits = 0;
int CALLBACK FakeDisplayBits(HDC) { return g_displayBits; }

// The colours the test pictures were made with (see res/).
COLORREF Colour256(int index) { return RGB((index * 37) % 256, (255 - index) % 256, (index * 91 + 40) % 256); }
COLORREF Vga(int index) {
  static const COLORREF vga[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                   RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                   RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                   RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
  return vga[index];
}
// The large picture is made of 8 x 8 blocks, numbered left to right, top to bottom.
int Block256(int x, int y) { return (x / 8 + 13 * (y / 8)) % 256; }
int Block16(int x, int y) { return (x / 8 + 3 * (y / 8)) % 16; }

const UINT kPictures[][2] = {{IDB_WIZ_LARGE4, IDB_WIZ_LARGE8}, {IDB_WIZ_SMALL4, IDB_WIZ_SMALL8}};

class WizardTest : public SheetTest {
 protected:
  RecordingPage w0{IDS_TAB_FIRST, IDD_WIZARD_PAGE}, w1{IDS_TAB_FIRST + 1, IDD_WIZARD_PAGE},
      w2{IDS_TAB_FIRST + 2, IDD_WIZARD_PAGE};
  CapturingWizard wizard{"Add a storage", &mainWnd};

  void Make(int pages, bool pictures) {
    RecordingPage* all[] = {&w0, &w1, &w2};
    for (int i = 0; i < pages; ++i) wizard.AddPage(all[i]);
    if (pictures) {
      const HINSTANCE self = ::GetModuleHandleA(nullptr);
      wizard.SetBackgroundBitmap(self, IDB_WIZ_BACK4, IDB_WIZ_BACK8);
      wizard.SetBlit(self, 2, kPictures);
    }
    ASSERT_TRUE(wizard.CreateWithButtons(&mainWnd));
    wizard.UpdateWindow();
  }
  void TearDown() override {
    MoxSetDisplayBitsProc(nullptr);
    if (wizard.m_hWnd) wizard.DestroyWindow();
    SheetTest::TearDown();
  }
  void Command(int nID) { wizard.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(wizard.Button(nID))); }
  // The inside of the picture frame, as the active page's dialog units give it.
  CRect Frame(RecordingPage& page, CRect* pOuter = nullptr) {
    CRect frame(5, 5, 70, 205);
    page.MapDialogRect(&frame);
    const CRect placed = wizard.ClientRectOf(page.m_hWnd);
    frame.bottom = std::min<LONG>(frame.bottom, placed.bottom - frame.left);
    if (pOuter) *pOuter = frame;
    frame.DeflateRect(2, 2);
    return frame;
  }
  COLORREF At(int x, int y) { return uitest::PixelOf(wizard.m_hWnd, x, y); }
  void Redraw() { wizard.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN); }
};

TEST_F(WizardTest, ANewWizardHasBackDisabledFinishHiddenUnderNextAndNextAsDefault) {
  Make(3, false);
  EXPECT_EQ(nullptr, wizard.Tabs().m_hWnd);  // no tabs in a wizard
  EXPECT_FALSE(::IsWindowEnabled(wizard.Button(ID_WIZBACK)));
  EXPECT_FALSE(IsShown(wizard.Button(ID_WIZFINISH)));
  EXPECT_TRUE(::IsWindowEnabled(wizard.Button(ID_WIZFINISH)));
  EXPECT_TRUE(IsDefault(wizard.Button(ID_WIZNEXT)));
  EXPECT_EQ(nullptr, wizard.Button(IDOK));
  EXPECT_EQ(nullptr, wizard.Button(ID_HELP));
  const struct {
    int nID;
    const char* caption;
  } captions[] = {{ID_WIZBACK, "< Back"}, {ID_WIZNEXT, "Next >"}, {ID_WIZFINISH, "Finish"}, {IDCANCEL, "Cancel"}};
  for (const auto& c : captions) EXPECT_EQ(c.caption, Text(wizard.Button(c.nID)));

  // Back and Next touch; Finish lies where Next is; the page is right of the pictures, 20 taller.
  CRect dlu(0, 0, 75, 0), gap(0, 0, 4, 4), page(0, 0, 180, 120);
  w0.MapDialogRect(&dlu);
  w0.MapDialogRect(&gap);
  w0.MapDialogRect(&page);
  const CRect back = wizard.ClientRectOf(wizard.Button(ID_WIZBACK)), next = wizard.ClientRectOf(wizard.Button(ID_WIZNEXT));
  const CRect cancel = wizard.ClientRectOf(wizard.Button(IDCANCEL));
  EXPECT_EQ(back.right, next.left);
  EXPECT_EQ(next, wizard.ClientRectOf(wizard.Button(ID_WIZFINISH)));
  EXPECT_EQ(next.right + gap.Width(), cancel.left);
  const CRect placed = wizard.ClientRectOf(w0.m_hWnd);
  EXPECT_EQ(gap.Width() + dlu.Width() + 1, placed.left);
  EXPECT_EQ(0, placed.top);
  EXPECT_EQ(page.Height() + 20, placed.Height());
}

TEST_F(WizardTest, FinishTakesNextsPlaceOnTheLastPageAndBackBringsNextAgain) {
  Make(3, false);
  Command(ID_WIZNEXT);
  EXPECT_EQ((Calls{"active", "active", "kill", "ok", "next"}), w0.calls);
  EXPECT_EQ((Calls{"active"}), w1.calls);
  EXPECT_EQ(1, wizard.GetActiveIndex());
  EXPECT_FALSE(IsShown(w0.m_hWnd));
  EXPECT_TRUE(::IsWindowEnabled(wizard.Button(ID_WIZBACK)));
  EXPECT_TRUE(IsShown(wizard.Button(ID_WIZNEXT)));

  Command(ID_WIZNEXT);  // onto the last page
  EXPECT_EQ(2, wizard.GetActiveIndex());
  EXPECT_FALSE(IsShown(wizard.Button(ID_WIZNEXT)));
  EXPECT_TRUE(IsShown(wizard.Button(ID_WIZFINISH)));
  EXPECT_TRUE(IsDefault(wizard.Button(ID_WIZFINISH)));

  Command(ID_WIZBACK);
  EXPECT_EQ((Calls{"active", "kill", "ok", "back"}), w2.calls);
  EXPECT_EQ(1, wizard.GetActiveIndex());
  EXPECT_TRUE(IsShown(wizard.Button(ID_WIZNEXT)));
  EXPECT_FALSE(IsShown(wizard.Button(ID_WIZFINISH)));
  EXPECT_TRUE(IsDefault(wizard.Button(ID_WIZNEXT)));
  EXPECT_TRUE(::IsWindowEnabled(wizard.Button(ID_WIZBACK)));
  ::SetFocus(wizard.Button(ID_WIZBACK));
  Command(ID_WIZBACK);  // onto the first page, which takes the focus: Back goes grey
  EXPECT_EQ(0, wizard.GetActiveIndex());
  EXPECT_FALSE(::IsWindowEnabled(wizard.Button(ID_WIZBACK)));
  EXPECT_TRUE(::IsChild(w0.m_hWnd, ::GetFocus()));

  Command(ID_WIZNEXT);
  Command(ID_WIZNEXT);
  w2.calls.clear();
  Command(ID_WIZFINISH);
  EXPECT_EQ((Calls{"kill", "ok", "finish"}), w2.calls);
  EXPECT_EQ(nullptr, wizard.m_hWnd);
  EXPECT_EQ(IDOK, wizard.ModalResult());
}

TEST_F(WizardTest, NextOnAOnePageWizardTouchesNoPageBeyondTheEndAndOffersFinish) {
  Make(1, false);
  EXPECT_TRUE(IsShown(wizard.Button(ID_WIZNEXT)));
  Command(ID_WIZNEXT);
  EXPECT_EQ((Calls{"active", "active", "kill", "ok", "next"}), w0.calls);
  EXPECT_EQ(0, wizard.GetActiveIndex());
  EXPECT_TRUE(IsShown(w0.m_hWnd));
  EXPECT_FALSE(IsShown(wizard.Button(ID_WIZNEXT)));
  EXPECT_TRUE(IsShown(wizard.Button(ID_WIZFINISH)));
  EXPECT_FALSE(::IsWindowEnabled(wizard.Button(ID_WIZBACK)));
  Command(ID_WIZBACK);  // a disabled Back still sent: nothing before the first page either
  EXPECT_EQ(0, wizard.GetActiveIndex());
  Command(ID_WIZFINISH);
  EXPECT_EQ(IDOK, wizard.ModalResult());
}

TEST_F(WizardTest, APageJumpsFromOnWizardNextAndSetsTheButtonsItself) {
  Make(3, false);
  w0.next = [&]() -> LRESULT {
    EXPECT_TRUE(w0.GoToPage(2));
    w0.HideButton(ID_WIZNEXT);
    w0.ShowButton(ID_WIZFINISH);
    return 1;
  };
  Command(ID_WIZNEXT);
  EXPECT_EQ(2, wizard.GetActiveIndex());
  EXPECT_TRUE(w1.calls.empty());  // skipped
  EXPECT_TRUE(IsShown(w2.m_hWnd));
  EXPECT_FALSE(IsShown(w0.m_hWnd));
  EXPECT_FALSE(::IsWindowEnabled(wizard.Button(ID_WIZBACK)));  // as the page left it
  EXPECT_FALSE(IsShown(wizard.Button(ID_WIZNEXT)));
  EXPECT_TRUE(IsShown(wizard.Button(ID_WIZFINISH)));
  EXPECT_FALSE(wizard.GoToPage(3));
  EXPECT_FALSE(wizard.GoToPage(-1));
  EXPECT_EQ(2, wizard.GetActiveIndex());
  EXPECT_TRUE(IsShown(w2.m_hWnd));
}

TEST_F(WizardTest, PicturesAreCentredOrCutToTheFrameOverTheBackground) {
  Make(3, true);
  w2.SetPictureIndex(9);  // beyond the pictures: the last one
  CRect outer;
  const CRect inner = Frame(w0, &outer);
  const CRect page = wizard.ClientRectOf(w0.m_hWnd);
  CRect client;
  wizard.GetClientRect(&client);

  // The sunken frame and the etched separator under the page.
  EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), At(outer.left, outer.top + 10));
  EXPECT_EQ(::GetSysColor(COLOR_3DDKSHADOW), At(outer.left + 1, outer.top + 10));
  EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), At(outer.right - 1, outer.top + 10));
  for (int x : {static_cast<int>(outer.left), static_cast<int>(client.right - outer.left - 1)}) {
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), At(x, page.bottom)) << x;
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), At(x, page.bottom + 1)) << x;
  }

  // A picture larger than the frame shows its middle.
  auto expectLargeMiddle = [&](COLORREF (*colour)(int), int (*block)(int, int)) {
    const int sx = (200 - inner.Width()) / 2, sy = (300 - inner.Height()) / 2;
    ASSERT_GT(sx, 0);
    ASSERT_GT(sy, 0);
    // Sample the middle of blocks, where a row more or less changes nothing.
    for (int y = 12 - sy % 8; y < inner.Height(); y += 24)
      for (int x = 12 - sx % 8; x < inner.Width(); x += 24)
        ASSERT_EQ(colour(block(sx + x, sy + y)), At(inner.left + x, inner.top + y)) << x << "," << y;
  };
  expectLargeMiddle(&Colour256, &Block256);

  // A smaller one is centred on the background, which is drawn from the frame's corner.
  auto expectSmallCentred = [&](COLORREF picture, COLORREF background) {
    const int px = inner.left + (inner.Width() - 40) / 2, py = inner.top + (inner.Height() - 32) / 2;
    EXPECT_EQ(picture, At(px, py));
    EXPECT_EQ(picture, At(px + 39, py + 31));
    EXPECT_NE(picture, At(px - 1, py + 10));
    EXPECT_NE(picture, At(px + 10, py + 32));
    EXPECT_EQ(background, At(inner.left, inner.top));
    EXPECT_EQ(background, At(inner.left + 59, inner.top + 5));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), At(inner.left + 60, inner.top + 5));  // past the background
  };
  wizard.GoToPage(1);
  expectSmallCentred(Colour256(200), Colour256(17));
  wizard.GoToPage(2);
  expectSmallCentred(Colour256(200), Colour256(17));

  // A display of 16 colours gets the low-colour forms.
  g_displayBits = 4;
  MoxSetDisplayBitsProc(&FakeDisplayBits);
  Redraw();
  expectSmallCentred(Vga(12), Vga(14));
  wizard.GoToPage(0);
  expectLargeMiddle(&Vga, &Block16);
}

TEST_F(WizardTest, AWizardWithoutPicturesDrawsTheFrameAndNothingInIt) {
  Make(2, false);
  CRect outer;
  const CRect inner = Frame(w0, &outer);
  EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), At(outer.left, outer.top + 10));
  for (COLORREF c : uitest::PixelsOf(wizard.m_hWnd, inner)) ASSERT_EQ(::GetSysColor(COLOR_BTNFACE), c);
  g_displayBits = 4;
  MoxSetDisplayBitsProc(&FakeDisplayBits);
  Redraw();
  for (COLORREF c : uitest::PixelsOf(wizard.m_hWnd, inner)) ASSERT_EQ(::GetSysColor(COLOR_BTNFACE), c);
}

TEST_F(WizardTest, TheHiddenFinishUnderNextOffersHelpForTheVisibleButton) {
  Make(2, false);
  CRect next;
  ::GetWindowRect(wizard.Button(ID_WIZNEXT), &next);
  const CPoint at = next.CenterPoint();
  auto rightClick = [&] {
    wizard.menuFor = nullptr;
    wizard.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wizard.m_hWnd), MAKELPARAM(at.x, at.y));
  };
  rightClick();
  EXPECT_EQ(wizard.Button(ID_WIZNEXT), wizard.menuFor);
  EXPECT_EQ(at, wizard.menuAt);
  EXPECT_EQ(ID_WIZNEXT, w0.HelpControl());

  Command(ID_WIZNEXT);  // the last page: Finish shows, Next hides in the same place
  rightClick();
  EXPECT_EQ(wizard.Button(ID_WIZFINISH), wizard.menuFor);
  EXPECT_EQ(ID_WIZFINISH, w1.HelpControl());
  // What's This? asks the active page for the help of that button.
  wizard.SendMessage(WM_COMMAND, ID_MOX_WHATS_THIS);
  ASSERT_EQ(1u, w1.help.size());
  EXPECT_EQ(ID_WIZFINISH, w1.help[0].iCtrlId);
  EXPECT_EQ(wizard.Button(ID_WIZFINISH), w1.help[0].hItemHandle);
  EXPECT_EQ(static_cast<UINT>(sizeof(HELPINFO)), w1.help[0].cbSize);

  // The picture column has no control under it: no menu.
  CRect sheet;
  wizard.GetWindowRect(&sheet);
  CPoint inPictures(sheet.left + 20, sheet.top + 60);
  wizard.menuFor = nullptr;
  wizard.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wizard.m_hWnd), MAKELPARAM(inPictures.x, inPictures.y));
  EXPECT_EQ(nullptr, wizard.menuFor);
}

struct HelpCall {
  HWND hWnd;
  std::string file;
  UINT command;
};
std::vector<HelpCall> g_help;
BOOL WINAPI RecordHelp(HWND hWnd, LPCSTR file, UINT command, ULONG_PTR) {
  g_help.push_back({hWnd, file ? file : "", command});
  return TRUE;
}

TEST_F(WizardTest, HelpTopicsShowTheHelpFileOfTheWizardsHelpObject) {
  Make(2, false);
  const AFX_WINHELP_PROC before = AfxSetWinHelpProc(&RecordHelp);
  g_help.clear();
  wizard.SendMessage(WM_COMMAND, ID_MOX_HELP_TOPICS);  // no help object: nothing
  EXPECT_TRUE(g_help.empty());
  MoxHelp help;
  help.SetHelpFile("console.hlp");
  wizard.SetContextHelp(&help);
  wizard.SendMessage(WM_COMMAND, ID_MOX_HELP_TOPICS);
  AfxSetWinHelpProc(before);
  ASSERT_EQ(1u, g_help.size());
  EXPECT_EQ(wizard.m_hWnd, g_help[0].hWnd);
  EXPECT_EQ("console.hlp", g_help[0].file);
  EXPECT_EQ(static_cast<UINT>(HELP_FINDER), g_help[0].command);
}

TEST_F(WizardTest, EnterInAFieldPressesTheDefaultButtonAndDismissCancels) {
  Make(2, false);
  ::SetFocus(w0.Item(IDC_WIZARD_EDIT));
  uitest::PostKey(::GetFocus(), VK_RETURN);
  PumpThrough(wizard.m_hWnd);
  EXPECT_EQ(1, wizard.GetActiveIndex());  // Next, not the end of the wizard
  EXPECT_TRUE(wizard.m_hWnd);
  // A marked message box that is not there stops the dismissal.
  wizard.setModalChild(MOX_MESSAGEBOX_CHILD);
  EXPECT_EQ(0, wizard.dismiss());
  EXPECT_TRUE(wizard.m_hWnd);
  EXPECT_EQ(MOX_MESSAGEBOX_CHILD, wizard.getModalChild());
  wizard.setModalChild(nullptr);
  EXPECT_EQ(1, wizard.dismiss());
  EXPECT_EQ(nullptr, wizard.m_hWnd);
  EXPECT_EQ(IDCANCEL, wizard.ModalResult());
  EXPECT_EQ((Calls{"active", "cancel"}), w1.calls);
}

TEST_F(WizardTest, AWizardPageWithItsPicturesIsSavedAsAScreenshot) {
  Make(3, true);
  ::SetDlgItemTextA(w0.m_hWnd, IDC_WIZARD_EDIT, "D:\\orvane\\logs");
  Redraw();
  EXPECT_TRUE(uishot::SaveWindowsPng({wizard.m_hWnd}, "moxcmn_wizard_page.png"));
  Command(ID_WIZNEXT);
  Redraw();
  EXPECT_TRUE(uishot::SaveWindowsPng({wizard.m_hWnd}, "moxcmn_wizard_small_picture.png"));
}

}  // namespace
}  // namespace sheettest
