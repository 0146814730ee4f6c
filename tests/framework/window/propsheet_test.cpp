// The framework's property sheet: pages made on first activation, the tab
// strip, the buttons, keyboard navigation and the modal loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "window/ui_script.h"
#include "window/window_ids.h"

namespace {

// Writes its page callbacks into a log that the pages of a sheet share, so a test can check the
// order across pages. The log is borrowed and must outlive the page.
class CRecordingPage : public CPropertyPage {
 public:
  CRecordingPage(UINT nIDTemplate, UINT nIDCaption, std::vector<std::string>* pLog, const char* name)
      : CPropertyPage(nIDTemplate, nIDCaption), m_pLog(pLog), m_name(name) {}
  BOOL allowLeave = TRUE;
  int inits = 0;

  BOOL OnInitDialog() override {
    ++inits;
    return CPropertyPage::OnInitDialog();
  }
  BOOL OnSetActive() override {
    m_pLog->push_back(m_name + ":setactive");
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    m_pLog->push_back(m_name + ":killactive");
    // The call is logged even when it is refused; a refusal does not reach the base class.
    return allowLeave && CPropertyPage::OnKillActive();
  }
  void OnOK() override { m_pLog->push_back(m_name + ":ok"); }
  void OnCancel() override { m_pLog->push_back(m_name + ":cancel"); }

 private:
  std::vector<std::string>* m_pLog;
  std::string m_name;
};

class PropertySheetTest : public ::testing::Test {
 protected:
  // The order of the members matters: the pages take the address of log, and the sheet is given
  // pointers to the pages, so it is declared after them and destroyed before them.
  std::vector<std::string> log;
  // Caption 0 takes the title from the dialog template; page two names a string instead.
  CRecordingPage one{IDD_PAGE_ONE, 0, &log, "one"};
  CRecordingPage two{IDD_PAGE_TWO, IDS_PAGE_TWO_CAPTION, &log, "two"};
  CPropertySheet sheet{"Sheet"};
  uitest::Script script;

  void SetUp() override {
    // Pages are numbered from 0 in the order they are added, so one is 0 and two is 1.
    sheet.AddPage(&one);
    sheet.AddPage(&two);
  }
  HWND Button(int nID) const { return ::GetDlgItem(sheet.m_hWnd, nID); }
  HWND PageItem(CPropertyPage& page, int nID) const { return ::GetDlgItem(page.m_hWnd, nID); }
  // Sends the sheet the notification that its tab strip would send, and returns the sheet's
  // answer. It is sent, not posted, because the answer is needed at once. The sheet must have its
  // window by then.
  LRESULT NotifyTab(UINT code) {
    NMHDR nm = {sheet.GetTabControl()->m_hWnd, AFX_IDC_TAB_CONTROL, code};
    return sheet.SendMessage(WM_NOTIFY, AFX_IDC_TAB_CONTROL, reinterpret_cast<LPARAM>(&nm));
  }
};

TEST_F(PropertySheetTest, PagesGetTheirWindowsOnFirstActivation) {
  EXPECT_EQ(CString("First"), one.m_strCaption);   // from the template
  EXPECT_EQ(CString("Second"), two.m_strCaption);  // from the string
  EXPECT_EQ(&sheet, one.m_pParentWnd);
  bool twoHadNoWindow = false, oneHiddenAfter = false, twoPlacedInTab = false;
  int tabSelection = -1, tabCount = 0;
  script
      .Then([&] {
        twoHadNoWindow = two.m_hWnd == nullptr && one.m_hWnd != nullptr;
        tabCount = static_cast<int>(::SendMessageA(sheet.GetTabControl()->m_hWnd, TCM_GETITEMCOUNT, 0, 0));
        EXPECT_TRUE(sheet.SetActivePage(1));
      })
      .Then([&] {
        // Both pages keep their windows; leaving a page hides it without destroying it.
        oneHiddenAfter = !(one.GetStyle() & WS_VISIBLE) && (two.GetStyle() & WS_VISIBLE);
        tabSelection = static_cast<int>(::SendMessageA(sheet.GetTabControl()->m_hWnd, TCM_GETCURSEL, 0, 0));
        CRect tab, page;
        sheet.GetTabControl()->GetWindowRect(&tab);
        two.GetWindowRect(&page);
        // Strict comparisons on all four sides: the page has to leave the tab control's edge and
        // tab row visible.
        twoPlacedInTab = tab.left < page.left && page.right < tab.right && tab.top < page.top && page.bottom < tab.bottom;
        EXPECT_TRUE(sheet.SetActivePage(0));  // back: no second window is made
        EXPECT_EQ(1, two.inits);
        ::PostMessageA(sheet.m_hWnd, WM_COMMAND, IDOK, 0);
      });
  script.Start();
  EXPECT_EQ(IDOK, sheet.DoModal());
  EXPECT_TRUE(twoHadNoWindow);
  EXPECT_EQ(2, tabCount);
  EXPECT_TRUE(oneHiddenAfter);
  EXPECT_EQ(1, tabSelection);
  EXPECT_TRUE(twoPlacedInTab);
  // Page one is activated twice while the sheet opens. The two SetActivePage calls add "two" and
  // "one" without asking the page being left, so killactive first appears when OK is pressed. OK
  // then goes to both pages, as both have windows.
  const std::vector<std::string> expected = {"one:setactive", "one:setactive", "two:setactive", "one:setactive",
                                             "one:killactive", "one:ok",       "two:ok"};
  EXPECT_EQ(expected, log);
  EXPECT_EQ(nullptr, one.m_hWnd);
  EXPECT_EQ(nullptr, two.m_hWnd);
  EXPECT_EQ(nullptr, sheet.m_hWnd);
}

TEST_F(PropertySheetTest, APageThatRefusesToLeaveVetoesTheTabChange) {
  LRESULT vetoed = 0, allowed = 1;
  script.Then([&] {
    one.allowLeave = FALSE;
    // TRUE in answer to TCN_SELCHANGING forbids the change, FALSE permits it. Neither call is
    // followed by TCN_SELCHANGE, so page two gets no window.
    vetoed = NotifyTab(TCN_SELCHANGING);
    one.allowLeave = TRUE;
    allowed = NotifyTab(TCN_SELCHANGING);
    ::PostMessageA(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0);
  });
  script.Start();
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_EQ(TRUE, vetoed);
  EXPECT_EQ(FALSE, allowed);
  EXPECT_EQ(nullptr, two.m_hWnd);  // never activated
}

TEST_F(PropertySheetTest, ApplyFollowsTheModifiedFlagsAndCommitsThePages) {
  BOOL applyAtStart = TRUE, applyAfterChange = FALSE, applyAfterApply = TRUE, helpEnabled = TRUE;
  script
      .Then([&] {
        applyAtStart = ::IsWindowEnabled(Button(ID_APPLY_NOW));
        helpEnabled = ::IsWindowEnabled(Button(ID_HELP));
        one.SetModified();
        // SetModified takes effect at once, while the Apply command is posted and so checked in
        // the next step.
        applyAfterChange = ::IsWindowEnabled(Button(ID_APPLY_NOW));
        ::PostMessageA(sheet.m_hWnd, WM_COMMAND, ID_APPLY_NOW, 0);
      })
      .Then([&] {
        applyAfterApply = ::IsWindowEnabled(Button(ID_APPLY_NOW));
        ::PostMessageA(sheet.m_hWnd, WM_CLOSE, 0, 0);
      });
  script.Start();
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_FALSE(applyAtStart);
  EXPECT_FALSE(helpEnabled);  // no application handles the Help command
  EXPECT_TRUE(applyAfterChange);
  EXPECT_FALSE(applyAfterApply);
  EXPECT_FALSE(one.IsModified());
  // Apply asks the active page and then commits it; closing adds the cancel. Page two was not
  // opened and is in no entry.
  const std::vector<std::string> expected = {"one:setactive", "one:setactive", "one:killactive", "one:ok",
                                             "one:cancel"};
  EXPECT_EQ(expected, log);
}

TEST_F(PropertySheetTest, TheFocusedPushButtonIsTheDefaultAndEnterPressesOkOtherwise) {
  bool cancelDefault = false, okPlainMeanwhile = false, okDefaultAgain = false, rememberedCancel = false;
  // 1 is neither null nor a real window, so the null expected at the end can come from nowhere but
  // the step.
  HWND rememberedOnEdit = reinterpret_cast<HWND>(1);
  script
      .Then([&] {
        ::SetFocus(PageItem(one, IDC_PAGE_EDIT2));
        uitest::PostKey(PageItem(one, IDC_PAGE_EDIT2), VK_TAB);  // from the page's last stop
      })
      .Then([&] {
        EXPECT_EQ(Button(IDOK), ::GetFocus());
        uitest::PostKey(Button(IDOK), VK_TAB);
      })
      .Then([&] {
        EXPECT_EQ(Button(IDCANCEL), ::GetFocus());
        cancelDefault = (::GetWindowLongA(Button(IDCANCEL), GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
        okPlainMeanwhile = (::GetWindowLongA(Button(IDOK), GWL_STYLE) & 0xF) == BS_PUSHBUTTON;
        // The sheet remembers the focused push button as the default; with the focus in an edit
        // control this is null and OK takes over, so Enter there presses OK.
        rememberedCancel = sheet.m_hWndDefault == Button(IDCANCEL);
        ::SetFocus(PageItem(one, IDC_PAGE_EDIT));
        uitest::PostKey(PageItem(one, IDC_PAGE_EDIT), VK_LEFT);  // any input runs the check
      })
      .Then([&] {
        okDefaultAgain = (::GetWindowLongA(Button(IDOK), GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
        rememberedOnEdit = sheet.m_hWndDefault;
        uitest::PostKey(PageItem(one, IDC_PAGE_EDIT), VK_RETURN);
      });
  script.Start();
  EXPECT_EQ(IDOK, sheet.DoModal());
  EXPECT_TRUE(cancelDefault);
  EXPECT_TRUE(okPlainMeanwhile);
  EXPECT_TRUE(rememberedCancel);
  EXPECT_TRUE(okDefaultAgain);
  EXPECT_EQ(nullptr, rememberedOnEdit);
}

TEST_F(PropertySheetTest, TabCyclesThroughPageAndSheetAndCtrlTabChangesPages) {
  // Holds control IDs and, for the last two entries, page indices, in the order of the steps.
  std::vector<int> seen;
  auto focusId = [] { return ::GetDlgCtrlID(::GetFocus()); };
  // What the modal loop does with a key down the focus window gets, with keys held.
  auto press = [&](std::initializer_list<BYTE> held) {
    uitest::KeysDown keys(held);
    // The message is built by hand and run at once, as a posted key would be handled after the
    // held keys are released again.
    MSG msg = {::GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
    return CWnd::WalkPreTranslateTree(sheet.m_hWnd, &msg);
  };
  script
      .Then([&] {
        seen.push_back(focusId());  // the page's first stop to start with
        sheet.GetTabControl()->SetFocus();
        uitest::PostKey(sheet.GetTabControl()->m_hWnd, VK_TAB);  // from the tab strip into the page
      })
      .Then([&] {
        seen.push_back(focusId());
        uitest::PostKey(::GetFocus(), VK_TAB);
      })
      .Then([&] {
        seen.push_back(focusId());
        EXPECT_TRUE(press({VK_SHIFT}));
        seen.push_back(focusId());
        EXPECT_TRUE(press({VK_SHIFT}));
        seen.push_back(focusId());  // out of the page, back to the tab strip
        EXPECT_TRUE(press({VK_CONTROL}));
        seen.push_back(sheet.GetActiveIndex());
        // Going back from index 1 gives 0, and once more wraps to the last page, again 1.
        EXPECT_TRUE(press({VK_CONTROL, VK_SHIFT}));
        EXPECT_TRUE(press({VK_CONTROL, VK_SHIFT}));
        seen.push_back(sheet.GetActiveIndex());  // backwards past the first page wraps
        sheet.EndDialog(IDCANCEL);
      });
  script.Start();
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  const std::vector<int> expected = {IDC_PAGE_EDIT,       IDC_PAGE_EDIT, IDC_PAGE_EDIT2, IDC_PAGE_EDIT,
                                     AFX_IDC_TAB_CONTROL, 1,             1};
  EXPECT_EQ(expected, seen);
}

TEST_F(PropertySheetTest, QuitEndsTheSheetWithCancelAndIsPostedAgain) {
  script.Then([] { ::PostQuitMessage(9); });
  script.Start();
  // The sheet's loop takes the quit message and ends with Cancel, then posts it again with its
  // code 9 for the loop outside.
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(9u, msg.wParam);
}

TEST_F(PropertySheetTest, ModelessSheetHasNoButtonsAndRemovingTheActivePageMovesOn) {
  // Create returns at once and runs no modal loop, so the test needs no script.
  ASSERT_TRUE(sheet.Create());
  EXPECT_TRUE(sheet.IsWindowVisible());
  EXPECT_EQ(nullptr, Button(IDOK));
  EXPECT_EQ(nullptr, Button(ID_APPLY_NOW));
  EXPECT_TRUE(sheet.SetActivePage(1));
  // Removing the page destroys its window, clears its parent and activates the remaining page, all
  // before the call returns.
  sheet.RemovePage(1);
  EXPECT_EQ(1, sheet.GetPageCount());
  EXPECT_EQ(0, sheet.GetActiveIndex());
  EXPECT_EQ(nullptr, two.m_hWnd);
  EXPECT_EQ(nullptr, two.m_pParentWnd);
  EXPECT_TRUE(one.IsWindowVisible());
  EXPECT_EQ(1, ::SendMessageA(sheet.GetTabControl()->m_hWnd, TCM_GETITEMCOUNT, 0, 0));
  EXPECT_TRUE(sheet.DestroyWindow());
  // Destroying the sheet destroys its pages' windows too, though the page objects live on.
  EXPECT_EQ(nullptr, one.m_hWnd);
}

}  // namespace
