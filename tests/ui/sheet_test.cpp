// The owner-drawn property sheet on the display: its layout against the
// arithmetic of the page's dialog units, pages and tabs, keys, mnemonics, the
// default button, the commands and its own modal loop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "msg_sequence.h"
#include "screenshot.h"
#include "sheet_fixture.h"
#include "tab_fixture.h"
#include "window/ui_script.h"

namespace sheettest {
namespace {

using msgseq::kLParam;
using msgseq::kSent;
using msgseq::kWParam;
using Calls = std::vector<std::string>;

class NewSheetTest : public SheetTest {
 protected:
  RecordingPage p0{IDS_TAB_FIRST}, p1{IDS_TAB_FIRST + 1}, p2{IDS_TAB_FIRST + 2};
  TestSheet sheet{"Settings", &mainWnd};

  void Make(bool stacked = false) {
    sheet.EnableStackedTabs(stacked);
    for (RecordingPage* p : {&p0, &p1, &p2}) sheet.AddPage(p);
    ASSERT_TRUE(sheet.CreateWithButtons(&mainWnd));
    sheet.UpdateWindow();
  }
  void TearDown() override {
    if (sheet.m_hWnd) sheet.DestroyWindow();
    SheetTest::TearDown();
  }
  CRect Dlu(int cx, int cy) {
    CRect r(0, 0, cx, cy);
    p0.MapDialogRect(&r);
    return r;
  }
  void ClearCalls() {
    for (RecordingPage* p : {&p0, &p1, &p2}) p->calls.clear();
  }
  void ClickTab(int i) {
    const CPoint c = sheet.Tabs().GetTabItem(i)->m_rect.CenterPoint();
    sheet.Tabs().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    sheet.Tabs().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
  }
  // A key press posted to the focus window and handled as the host loop does.
  void Press(UINT vk, std::initializer_list<BYTE> held = {}) {
    uitest::KeysDown keys(held);
    uitest::PostKey(::GetFocus(), vk);
    PumpThrough(sheet.m_hWnd);
  }
  void SysChar(char ch) {
    uitest::KeysDown keys({VK_MENU});
    ::PostMessageA(::GetFocus(), WM_SYSCHAR, static_cast<BYTE>(ch), 1 | (1u << 29));
    PumpThrough(sheet.m_hWnd);
  }
};

TEST_F(NewSheetTest, ButtonsTabsAndPageAreLaidOutInThePagesDialogUnits) {
  const HINSTANCE before = MoxSetSheetStringModule(::GetModuleHandleA(nullptr));  // "Apply\n60"
  Make();
  MoxSetSheetStringModule(before);
  const int bw = Dlu(50, 14).Width(), bh = Dlu(50, 14).Height(), mx = Dlu(4, 4).Width(), my = Dlu(4, 4).Height(),
            gap = Dlu(4, 0).Width(), apply = Dlu(60, 0).Width();
  const CRect pageSize = Dlu(210, 90);
  const int buttons = 3 * bw + apply + 3 * gap;
  const int width = std::max(2 * mx + pageSize.Width() + 3, buttons + 2 * mx);
  const int tabHeight = sheet.ClientRectOf(sheet.Tabs().m_hWnd).Height();
  const int height = ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION) + 3 * my + bh + tabHeight +
                     pageSize.Height();
  CRect client;
  sheet.GetClientRect(&client);
  EXPECT_EQ(CRect(0, 0, width, height), client);
  EXPECT_EQ(CRect(mx, my, width - mx, my + tabHeight), sheet.ClientRectOf(sheet.Tabs().m_hWnd));
  EXPECT_EQ(CRect(mx + 1, tabHeight + my, width - mx - 2, tabHeight + my + pageSize.Height()),
            sheet.ClientRectOf(p0.m_hWnd));

  const int y = height - my - bh;
  int x = width - mx - buttons;
  const struct {
    int nID;
    int width;
    const char* caption;
  } row[] = {{IDOK, bw, "Ok"}, {IDCANCEL, bw, "Cancel"}, {ID_APPLY_NOW, apply, "Apply"}, {ID_HELP, bw, "Help"}};
  for (const auto& b : row) {
    EXPECT_EQ(CRect(x, y, x + b.width, y + bh), sheet.ClientRectOf(sheet.Button(b.nID))) << b.caption;
    EXPECT_EQ(b.caption, Text(sheet.Button(b.nID)));
    x += b.width + gap;
  }
  EXPECT_FALSE(::IsWindowEnabled(sheet.Button(ID_APPLY_NOW)));
  EXPECT_EQ(AfxHelpEnabled() != FALSE, ::IsWindowEnabled(sheet.Button(ID_HELP)) != FALSE);

  // The caption's help button, a system menu of Move and Close, the page's font.
  EXPECT_TRUE(sheet.GetExStyle() & WS_EX_CONTEXTHELP);
  CMenu* pMenu = sheet.GetSystemMenu(FALSE);
  ASSERT_EQ(2, pMenu->GetMenuItemCount());
  EXPECT_EQ(static_cast<UINT>(SC_MOVE), pMenu->GetMenuItemID(0));
  EXPECT_EQ(static_cast<UINT>(SC_CLOSE), pMenu->GetMenuItemID(1));
  LOGFONTA sheetFont, pageFont;
  ::GetObjectA(reinterpret_cast<HFONT>(sheet.SendMessage(WM_GETFONT)), sizeof sheetFont, &sheetFont);
  ::GetObjectA(reinterpret_cast<HFONT>(p0.SendMessage(WM_GETFONT)), sizeof pageFont, &pageFont);
  EXPECT_STREQ(pageFont.lfFaceName, sheetFont.lfFaceName);
  EXPECT_EQ(pageFont.lfHeight, sheetFont.lfHeight);

  // The 3-D frame around the page (its top edge lies under the tabs' base line).
  const CRect page = sheet.ClientRectOf(p0.m_hWnd);
  const struct {
    int x, y, colour;
  } frame[] = {
      {page.left - 1, page.top + 5, COLOR_BTNHIGHLIGHT}, {page.left + 5, page.bottom + 1, COLOR_BTNSHADOW},
      {page.right, page.top + 5, COLOR_BTNSHADOW},       {page.right + 1, page.top + 5, COLOR_3DDKSHADOW},
      {page.left + 5, page.bottom + 2, COLOR_3DDKSHADOW},
  };
  for (const auto& f : frame) EXPECT_EQ(::GetSysColor(f.colour), uitest::PixelOf(sheet.m_hWnd, f.x, f.y)) << f.x << "," << f.y;
  EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), uitest::PixelOf(sheet.Tabs().m_hWnd, 0, tabHeight - 1));
}

TEST_F(NewSheetTest, TabsChangePagesAndAPageCanRefuseToGoOrToCome) {
  Make();
  EXPECT_EQ((Calls{"active", "active"}), p0.calls);  // made, then placed under the tabs
  const CRect place = sheet.ClientRectOf(p0.m_hWnd);
  ClearCalls();
  msgseq::Recorder log({WM_NOTIFY});
  log.Watch(sheet.Tabs().m_hWnd, "tabs");
  log.Watch(sheet.m_hWnd, "sheet");
  const std::vector<msgseq::Expected> change = {
      {"sheet", WM_NOTIFY, kSent | kWParam, MOX_IDC_SHEET_TABS, 0},
      {"sheet", WM_NOTIFY, kSent | kWParam, MOX_IDC_SHEET_TABS, 0},
  };
  ClickTab(1);
  EXPECT_TRUE(log.Matches(change));
  EXPECT_EQ((Calls{"kill"}), p0.calls);
  EXPECT_EQ((Calls{"active"}), p1.calls);
  EXPECT_EQ(1, sheet.GetActiveIndex());
  EXPECT_FALSE(IsShown(p0.m_hWnd));
  EXPECT_TRUE(IsShown(p1.m_hWnd));
  EXPECT_EQ(place, sheet.ClientRectOf(p1.m_hWnd));
  EXPECT_EQ(p1.m_hWnd, ::GetWindow(sheet.Tabs().m_hWnd, GW_HWNDNEXT));  // the page's controls follow the tabs

  // The page being left keeps the sheet on it.
  ClearCalls();
  p1.refuseKill = TRUE;
  ClickTab(2);
  EXPECT_EQ(1, sheet.Tabs().GetCurSel());
  EXPECT_EQ(1, sheet.GetActiveIndex());
  EXPECT_TRUE(p2.calls.empty());
  EXPECT_TRUE(IsShown(p1.m_hWnd));

  // The page asked to come refuses: it stays hidden, the tab and the page go back.
  p1.refuseKill = FALSE;
  p2.refuseActive = TRUE;
  log.Clear();
  ClickTab(2);
  EXPECT_EQ(1, sheet.GetActiveIndex());
  EXPECT_EQ(1, sheet.Tabs().GetCurSel());
  EXPECT_TRUE(IsShown(p1.m_hWnd));
  EXPECT_FALSE(p2.m_hWnd && IsShown(p2.m_hWnd));
  EXPECT_EQ(FALSE, sheet.SetActivePage(3));  // names no page
}

TEST_F(NewSheetTest, CtrlTabStepsThroughTheTabsAndWrapsAtBothEnds) {
  Make();
  ::SetFocus(p0.Item(IDC_SHEET_EDIT));
  const struct {
    std::initializer_list<BYTE> keys;
    int expected;
  } steps[] = {
      {{VK_CONTROL}, 1}, {{VK_CONTROL}, 2}, {{VK_CONTROL}, 0}, {{VK_CONTROL, VK_SHIFT}, 2}, {{VK_CONTROL, VK_SHIFT}, 1},
  };
  for (const auto& s : steps) {
    Press(VK_TAB, s.keys);
    EXPECT_EQ(s.expected, sheet.GetActiveIndex());
    EXPECT_EQ(s.expected, sheet.Tabs().GetCurSel());
    EXPECT_EQ(sheet.Tabs().m_hWnd, ::GetFocus());
  }
  // A plain Tab moves through the controls, not the pages.
  Press(VK_TAB);
  EXPECT_EQ(1, sheet.GetActiveIndex());
  EXPECT_NE(sheet.Tabs().m_hWnd, ::GetFocus());
}

TEST_F(NewSheetTest, MnemonicsPressButtonsFocusFieldsAndClickTheOnlyCheckBox) {
  Make();
  HWND hRefresh = p0.Item(IDC_SHEET_REFRESH);
  ::SetFocus(p0.Item(IDC_SHEET_EDIT));
  {
    msgseq::Recorder log({BM_SETSTATE, WM_COMMAND});
    log.Watch(hRefresh, "refresh");
    log.Watch(p0.m_hWnd, "page");
    const DWORD start = ::GetTickCount();
    SysChar('r');
    const DWORD took = ::GetTickCount() - start;
    EXPECT_TRUE(log.Matches({
        {"refresh", BM_SETSTATE, kSent | kWParam, TRUE, 0},
        {"refresh", BM_SETSTATE, kSent | kWParam, FALSE, 0},
        {"page", WM_COMMAND, kSent | kWParam | kLParam, MAKEWPARAM(IDC_SHEET_REFRESH, BN_CLICKED),
         reinterpret_cast<LPARAM>(hRefresh)},
    }));
    EXPECT_GE(took, 95u);  // the press shows for 100 ms
  }
  // A label's mnemonic focuses the field after it, its text selected.
  ::SetDlgItemTextA(p0.m_hWnd, IDC_SHEET_NAME, "orvane");
  SysChar('n');
  EXPECT_EQ(p0.Item(IDC_SHEET_NAME), ::GetFocus());
  DWORD from = 0, to = 0;
  ::SendMessageA(p0.Item(IDC_SHEET_NAME), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(0u, from);
  EXPECT_EQ(6u, to);
  // The only check box with its letter is focused and clicked.
  SysChar('v');
  EXPECT_EQ(p0.Item(IDC_SHEET_VERBOSE), ::GetFocus());
  EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(p0.m_hWnd, IDC_SHEET_VERBOSE));
  // A field that wants characters takes the letter as text.
  ::SetFocus(p0.Item(IDC_SHEET_EDIT));
  ::PostMessageA(::GetFocus(), WM_CHAR, 'v', 1);
  PumpThrough(sheet.m_hWnd);
  EXPECT_EQ(p0.Item(IDC_SHEET_EDIT), ::GetFocus());
  EXPECT_EQ("v", Text(p0.Item(IDC_SHEET_EDIT)));
  EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(p0.m_hWnd, IDC_SHEET_VERBOSE));
}

TEST_F(NewSheetTest, TheFocusedPushButtonHoldsTheDefaultStyleElseOk) {
  Make();
  auto focus = [&](HWND hWnd) {
    ::SetFocus(hWnd);
    sheet.PostMessage(WM_KICKIDLE);
    PumpThrough(sheet.m_hWnd);
  };
  focus(p0.Item(IDC_SHEET_EDIT));
  EXPECT_TRUE(IsDefault(sheet.Button(IDOK)));
  EXPECT_EQ(nullptr, sheet.DefaultButton());
  focus(sheet.Button(IDCANCEL));
  EXPECT_TRUE(IsDefault(sheet.Button(IDCANCEL)));
  EXPECT_FALSE(IsDefault(sheet.Button(IDOK)));
  EXPECT_EQ(sheet.Button(IDCANCEL), sheet.DefaultButton());
  focus(p0.Item(IDC_SHEET_REFRESH));  // a push button of the page
  EXPECT_FALSE(IsDefault(sheet.Button(IDCANCEL)));
  EXPECT_TRUE(IsDefault(p0.Item(IDC_SHEET_REFRESH)));
  focus(p0.Item(IDC_SHEET_NAME));
  EXPECT_FALSE(IsDefault(p0.Item(IDC_SHEET_REFRESH)));
  EXPECT_TRUE(IsDefault(sheet.Button(IDOK)));
  EXPECT_EQ(nullptr, sheet.DefaultButton());
  // Enter in a field presses the sheet's OK, Escape its Cancel.
  ClearCalls();
  Press(VK_RETURN);
  EXPECT_EQ(nullptr, sheet.m_hWnd);
  EXPECT_EQ(IDOK, sheet.ModalResult());
  EXPECT_EQ((Calls{"kill", "ok"}), p0.calls);
  TestSheet other("Other", &mainWnd);
  other.AddPage(&p1);
  ASSERT_TRUE(other.CreateWithButtons(&mainWnd));
  ::SetFocus(p1.Item(IDC_SHEET_EDIT));
  p1.calls.clear();
  uitest::PostKey(::GetFocus(), VK_ESCAPE);
  PumpThrough(other.m_hWnd);
  EXPECT_EQ(nullptr, other.m_hWnd);
  EXPECT_EQ(IDCANCEL, other.ModalResult());
  EXPECT_EQ((Calls{"cancel"}), p1.calls);
}

TEST_F(NewSheetTest, TheFocusComesBackWhereItWasWhenTheSheetIsActivatedAgain) {
  Make();
  ::SetFocus(p0.Item(IDC_SHEET_NAME));
  mainWnd.SetActiveWindow();
  EXPECT_FALSE(::IsChild(sheet.m_hWnd, ::GetFocus()));
  sheet.SetActiveWindow();
  EXPECT_EQ(p0.Item(IDC_SHEET_NAME), ::GetFocus());
}

TEST_F(NewSheetTest, ApplyFollowsTheModifiedPagesAndOkCommitsEveryShownPage) {
  Make();
  ClickTab(1);
  p1.SetModified(TRUE);
  EXPECT_TRUE(::IsWindowEnabled(sheet.Button(ID_APPLY_NOW)));
  p1.SetModified(FALSE);
  EXPECT_FALSE(::IsWindowEnabled(sheet.Button(ID_APPLY_NOW)));
  ClickTab(0);
  ClearCalls();
  sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW);
  EXPECT_EQ((Calls{"kill", "ok"}), p0.calls);
  EXPECT_EQ((Calls{"ok"}), p1.calls);  // a page left earlier commits too
  EXPECT_TRUE(p2.calls.empty());       // one never shown has nothing to commit
  EXPECT_TRUE(sheet.m_hWnd);
  sheet.CancelToClose();
  EXPECT_FALSE(::IsWindowEnabled(sheet.Button(IDCANCEL)));
  EXPECT_EQ("Close", Text(sheet.Button(IDOK)));
  ClearCalls();
  p0.refuseKill = TRUE;
  sheet.SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ((Calls{"kill"}), p0.calls);
  EXPECT_TRUE(sheet.m_hWnd);
  p0.refuseKill = FALSE;
  sheet.SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(nullptr, sheet.m_hWnd);
  EXPECT_EQ(IDOK, sheet.ModalResult());
}

TEST_F(NewSheetTest, RemovingPagesLeavesAnActivePageOrNone) {
  Make();
  ClickTab(2);
  sheet.RemovePage(&p2);  // the active last page
  EXPECT_EQ(2, sheet.GetPageCount());
  EXPECT_EQ(0, sheet.GetActiveIndex());
  EXPECT_EQ(0, sheet.Tabs().GetCurSel());
  EXPECT_EQ(2, sheet.Tabs().GetItemCount());
  EXPECT_EQ(nullptr, p2.m_hWnd);
  EXPECT_EQ(nullptr, p2.m_pParentWnd);
  EXPECT_EQ(sheet.Tabs().m_hWnd, ::GetFocus());
  EXPECT_TRUE(IsShown(p0.m_hWnd));
  sheet.RemovePage(&p2);  // no longer in the sheet
  sheet.RemovePage(7);
  EXPECT_EQ(2, sheet.GetPageCount());
  ClickTab(1);
  sheet.RemovePage(0);  // below the active page
  EXPECT_EQ(0, sheet.GetActiveIndex());
  EXPECT_EQ(&p1, sheet.GetActivePage());

  // The only page: the sheet has none active, and nothing touches one.
  sheet.RemovePage(0);
  EXPECT_EQ(-1, sheet.GetActiveIndex());
  EXPECT_EQ(nullptr, sheet.GetActivePage());
  for (int nID : {ID_APPLY_NOW, ID_HELP, ID_WIZNEXT, ID_WIZBACK, ID_WIZFINISH}) sheet.SendMessage(WM_COMMAND, nID);
  sheet.SendMessage(WM_COMMANDHELP);
  HELPINFO info = {sizeof info, HELPINFO_WINDOW, IDOK, sheet.Button(IDOK), 0, {0, 0}};
  sheet.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  sheet.SetFocus();
  Press(VK_TAB, {VK_CONTROL});
  SysChar('r');
  sheet.RedrawWindow();
  EXPECT_TRUE(p0.calls.empty() || p0.calls.back() != "ok");
  sheet.SendMessage(WM_COMMAND, IDOK);  // nothing to commit: the sheet stays
  EXPECT_TRUE(sheet.m_hWnd);
  sheet.SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_EQ(nullptr, sheet.m_hWnd);
}

// Runs the step in the modal loop once the sheet is shown, which the loop
// does when it first finds no message waiting (a timer that is due counts as
// one: it is set again until then).
std::function<void()> g_whenShown;
HWND* g_phSheet = nullptr;
void CALLBACK RunWhenShown(HWND, UINT, UINT_PTR nID, DWORD) {
  ::KillTimer(nullptr, nID);
  if (*g_phSheet && ::IsWindowVisible(*g_phSheet))
    g_whenShown();
  else
    ::SetTimer(nullptr, 0, 20, &RunWhenShown);
}
INT_PTR RunModal(TestSheet& sheet, std::function<void()> whenShown) {
  g_whenShown = std::move(whenShown);
  g_phSheet = &sheet.m_hWnd;
  ::SetTimer(nullptr, 0, 20, &RunWhenShown);
  return sheet.DoModal();
}

TEST_F(NewSheetTest, DoModalDisablesTheOwnerAndEndsWithTheCommand) {
  for (RecordingPage* p : {&p0, &p1, &p2}) sheet.AddPage(p);
  msgseq::Recorder idle({WM_ENTERIDLE});
  idle.Watch(mainWnd.m_hWnd, "owner");
  bool ownerDisabled = false, shown = false;
  INT_PTR result = RunModal(sheet, [&] {
    ownerDisabled = !mainWnd.IsWindowEnabled();
    shown = sheet.IsWindowVisible() != FALSE;
    sheet.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(sheet.Button(IDOK)));
  });
  EXPECT_EQ(IDOK, result);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(mainWnd.IsWindowEnabled());
  EXPECT_EQ(nullptr, sheet.m_hWnd);
  ASSERT_FALSE(idle.seen().empty());
  EXPECT_EQ(static_cast<WPARAM>(MSGF_DIALOGBOX), idle.seen().front().wParam);

  // An owner with style bit 0x100 is left without idle messages; closing ends with 2.
  mainWnd.ModifyStyle(0, 0x0100);
  idle.Clear();
  result = RunModal(sheet, [&] { sheet.PostMessage(WM_CLOSE); });
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_TRUE(idle.seen().empty());
  EXPECT_EQ((Calls{"active", "active", "kill", "ok", "active", "active", "cancel"}), p0.calls);
}

TEST_F(NewSheetTest, WmQuitEndsTheModalLoopAndReachesTheOuterLoop) {
  for (RecordingPage* p : {&p0, &p1}) sheet.AddPage(p);
  INT_PTR result = 0;
  uitest::Script script;
  script.ThenModal([&] { result = sheet.DoModal(); }).Then([] { ::PostQuitMessage(7); });
  script.Start();
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  EXPECT_EQ(7u, msg.wParam);  // the quit arrived here, with its code
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_EQ(nullptr, sheet.m_hWnd);
  EXPECT_TRUE(mainWnd.IsWindowEnabled());

  TestSheet empty("Empty", &mainWnd);  // no page to show: the sheet cannot be made
  EXPECT_EQ(MOX_SHEET_CREATE_FAILED, empty.DoModal());
  EXPECT_TRUE(mainWnd.IsWindowEnabled());
}

TEST_F(NewSheetTest, AStackedSheetIsSavedAsAScreenshot) {
  std::vector<std::unique_ptr<RecordingPage>> pages;
  TestSheet stacked("Server properties", &mainWnd, 6);
  for (int i = 0; i < 10; ++i) {
    pages.emplace_back(new RecordingPage(IDS_TAB_FIRST + i));
    stacked.AddPage(pages.back().get());
  }
  ASSERT_TRUE(stacked.CreateWithButtons(&mainWnd));
  ::SetDlgItemTextA(pages[6]->m_hWnd, IDC_SHEET_EDIT, "srv_agent2");
  // More than one row, the selection's row touching the page.
  const CRect selected = stacked.Tabs().GetTabItem(6)->m_rect;
  bool severalRows = false;
  for (int i = 0; i < 10; ++i) severalRows |= stacked.Tabs().GetTabItem(i)->m_rect.top != selected.top;
  EXPECT_TRUE(severalRows);
  CRect tabs;
  stacked.Tabs().GetClientRect(&tabs);
  EXPECT_EQ(tabs.bottom, selected.bottom);
  stacked.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(uishot::SaveWindowsPng({stacked.m_hWnd}, "moxcmn_sheet_stacked_tabs.png"));
  stacked.DestroyWindow();
}

}  // namespace
}  // namespace sheettest
