// Dialogs from templates: the modal loop, its end codes, WM_QUIT, nesting and data exchange.
#include <gtest/gtest.h>

#include <functional>

#include "framework/framework.h"
#include "window/ui_script.h"
#include "window/window_ids.h"

namespace {

// The sample dialog: a name limited to 5 characters and a check box.
class CSampleDialog : public CDialog {
 public:
  explicit CSampleDialog(CWnd* pParent = nullptr) : CDialog(IDD_SAMPLE, pParent) {}
  CString m_name;
  int m_save = 0;
  // Test hook called from OnInitDialog, when the controls exist and hold the members' values but
  // the modal loop has not yet started.
  std::function<void(CSampleDialog*)> onInit;

  BOOL OnInitDialog() override {
    // The base call comes first because it loads the members into the controls; text the hook sets
    // would otherwise be overwritten.
    CDialog::OnInitDialog();
    if (onInit) onInit(this);
    return TRUE;
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_NAME, m_name);
    // The length rule belongs to the text field exchanged just before it, so the two lines stay
    // together in this order. One function serves both directions: loading limits the edit
    // control, saving cuts the text.
    DDV_MaxChars(pDX, m_name, 5);
    DDX_Check(pDX, IDC_SAVE, m_save);
  }
};

HWND Item(CDialog* pDlg, int nID) { return ::GetDlgItem(pDlg->m_hWnd, nID); }

TEST(ModalDialog, TakesTypedTextAndReturnsItOnEnter) {
  CSampleDialog dlg;
  dlg.m_name = "ab";
  CString shownAtStart;
  HWND focusAtStart = nullptr;
  uitest::Script script;
  script
      .Then([&] {
        dlg.GetDlgItemText(IDC_NAME, shownAtStart);
        focusAtStart = ::GetFocus();
        // The caret goes behind "ab", so the typed letters are appended: 2 characters plus "cde"
        // reach the limit of 5.
        HWND hEdit = Item(&dlg, IDC_NAME);
        ::SendMessageA(hEdit, EM_SETSEL, 2, 2);
        uitest::PostText(hEdit, "cdefg");  // the limit of 5 refuses "fg"
        ::PostMessageA(Item(&dlg, IDC_SAVE), BM_CLICK, 0, 0);
      })
      .Then([&] { uitest::PostKey(Item(&dlg, IDC_NAME), VK_RETURN); });
  // DoModal blocks until the dialog ends, so the script must be started first; its steps then run
  // from the modal loop.
  script.Start();
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(CString("ab"), shownAtStart);
  EXPECT_EQ(CString("abcde"), dlg.m_name);
  EXPECT_EQ(1, dlg.m_save);
  EXPECT_EQ(nullptr, dlg.m_hWnd);
  EXPECT_NE(nullptr, focusAtStart);
}

TEST(ModalDialog, EscapeCancelsAndLeavesTheMembers) {
  CSampleDialog dlg;
  dlg.m_name = "keep";
  dlg.onInit = [](CSampleDialog* p) {
    ::SetWindowTextA(Item(p, IDC_NAME), "typed");
    // Posted, not sent: the key waits in the queue until the modal loop starts and passes it
    // through the dialog's key handling. Cancel then skips the save, so "typed" is dropped.
    uitest::PostKey(Item(p, IDC_NAME), VK_ESCAPE);
  };
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(CString("keep"), dlg.m_name);
}

TEST(ModalDialog, ReturnsTheCodeGivenToEndDialogAndReenablesTheOwner) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
  CSampleDialog dlg(&owner);
  BOOL ownerEnabledInside = TRUE;
  HWND dialogOwner = nullptr;
  dlg.onInit = [&](CSampleDialog* p) {
    // Read while the dialog is up, since DoModal enables the owner again before it returns.
    ownerEnabledInside = owner.IsWindowEnabled();
    dialogOwner = ::GetWindow(p->m_hWnd, GW_OWNER);
    p->EndDialog(42);
  };
  EXPECT_EQ(42, dlg.DoModal());
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_EQ(owner.m_hWnd, dialogOwner);
  EXPECT_TRUE(owner.IsWindowEnabled());
  owner.DestroyWindow();
}

TEST(ModalDialog, QuitEndsTheLoopWithCancelAndStaysForTheOuterLoop) {
  CSampleDialog dlg;
  dlg.onInit = [](CSampleDialog*) { ::PostQuitMessage(7); };
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(nullptr, dlg.m_hWnd);
  MSG msg;
  // PM_REMOVE takes the quit message out of the queue; left there, it would end the message loop
  // of the next test.
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(7u, msg.wParam);
}

TEST(ModalDialog, NestedLoopsEndInnermostFirst) {
  CSampleDialog outer;
  CDialog inner(IDD_EMPTY, &outer);
  INT_PTR innerResult = 0;
  // The start values are the opposite of what is expected, so a step that did not run makes the
  // test fail.
  BOOL outerEnabledDuringInner = TRUE, outerEnabledAfterInner = FALSE;
  uitest::Script script;
  // The first step stays blocked in inner.DoModal while the second runs from the inner loop. Its
  // EndDialog(5) lets the first step go on, which then ends the outer dialog with 6.
  script
      .ThenModal([&] {
        innerResult = inner.DoModal();  // the rest of the script runs in its loop
        outerEnabledAfterInner = outer.IsWindowEnabled();
        outer.EndDialog(6);
      })
      .Then([&] {
        outerEnabledDuringInner = outer.IsWindowEnabled();
        inner.EndDialog(5);
      });
  outer.onInit = [&](CSampleDialog*) { script.Start(); };
  EXPECT_EQ(6, outer.DoModal());
  EXPECT_EQ(5, innerResult);
  EXPECT_FALSE(outerEnabledDuringInner);
  EXPECT_TRUE(outerEnabledAfterInner);
}

TEST(ModalDialog, QuitInANestedLoopEndsEveryLoopAndReachesTheOutside) {
  CSampleDialog outer;
  CDialog inner(IDD_EMPTY, &outer);
  INT_PTR innerResult = 0;
  uitest::Script script;
  script.ThenModal([&] { innerResult = inner.DoModal(); }).Then([] { ::PostQuitMessage(3); });
  outer.onInit = [&](CSampleDialog*) { script.Start(); };
  EXPECT_EQ(IDCANCEL, outer.DoModal());
  EXPECT_EQ(IDCANCEL, innerResult);
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(3u, msg.wParam);
  // Both loops saw the quit, yet a single message is left for the caller.
  EXPECT_FALSE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(ModalDialog, MissingTemplateFailsWithoutAWindow) {
  CDialog dlg(4242);
  EXPECT_EQ(-1, dlg.DoModal());
  EXPECT_EQ(nullptr, dlg.m_hWnd);
}

// An edit control that keeps Escape for itself in the pre-translation chain.
class CEscapeEatingEdit : public CWnd {
 public:
  int eaten = 0;
  // TRUE means the message is used up and goes no further; FALSE passes it on to the parent
  // windows, here the dialog.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
      ++eaten;
      return TRUE;
    }
    return FALSE;
  }
};

TEST(ModalDialog, PreTranslationAsksTheControlBeforeTheDialog) {
  CSampleDialog dlg;
  CEscapeEatingEdit edit;
  dlg.onInit = [&](CSampleDialog* p) {
    edit.SubclassDlgItem(IDC_NAME, p);
    uitest::PostKey(edit.m_hWnd, VK_ESCAPE);       // kept by the control
    uitest::PostKey(Item(p, IDC_SAVE), VK_ESCAPE);  // reaches the dialog: Cancel
  };
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  // One, not two: the second Escape is addressed to the check box, so the edit control is not
  // asked about it.
  EXPECT_EQ(1, edit.eaten);
  EXPECT_EQ(nullptr, edit.m_hWnd);
}

TEST(DataExchange, SavingCutsTooLongTextAndLoadingLimitsTheField) {
  CSampleDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
  // The limit was set by the load that Create triggers through OnInitDialog.
  EXPECT_EQ(5, ::SendMessageA(Item(&dlg, IDC_NAME), EM_GETLIMITTEXT, 0, 0));
  ::SetWindowTextA(Item(&dlg, IDC_NAME), "abcdefgh");  // set directly, past the limit
  ::SendMessageA(Item(&dlg, IDC_SAVE), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(CString("abcde"), dlg.m_name);
  EXPECT_EQ(1, dlg.m_save);
  dlg.m_name = "xy";
  dlg.m_save = 0;
  EXPECT_TRUE(dlg.UpdateData(FALSE));
  CString shown;
  dlg.GetDlgItemText(IDC_NAME, shown);
  EXPECT_EQ(CString("xy"), shown);
  EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), dlg.IsDlgButtonChecked(IDC_SAVE));
  dlg.DestroyWindow();
}

class CMissingControlDialog : public CDialog {
 public:
  CMissingControlDialog() : CDialog(IDD_EMPTY) {}
  CString m_value = "unchanged";

 protected:
  // The template has no such control, so the exchange fails and leaves m_value as it was.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NAME, m_value); }
};

TEST(DataExchange, AMissingControlFailsTheExchange) {
  CMissingControlDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_EMPTY));
  EXPECT_FALSE(dlg.UpdateData(TRUE));
  EXPECT_EQ(CString("unchanged"), dlg.m_value);
  dlg.DestroyWindow();
}

TEST(ModelessDialog, LivesUntilDestroyedAndMapsDialogUnits) {
  CSampleDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
  dlg.ShowWindow(SW_SHOW);
  // The handle is copied because the checks after DestroyWindow still need it.
  HWND h = dlg.m_hWnd;
  EXPECT_EQ(&dlg, CWnd::FromHandlePermanent(h));
  EXPECT_EQ(static_cast<UINT>(IDD_SAMPLE), dlg.m_nIDHelp);
  // Dialog units depend on the font: 4 by 8 units are one average character, so the result is
  // compared with the system's own conversion, not with fixed pixels.
  CRect r(0, 0, 4, 8);
  dlg.MapDialogRect(&r);
  RECT expected = {0, 0, 4, 8};
  ::MapDialogRect(h, &expected);
  EXPECT_EQ(CRect(expected), r);
  EXPECT_GT(r.right, 0);
  dlg.GotoDlgCtrl(CWnd::FromHandle(Item(&dlg, IDC_NAME)));
  dlg.NextDlgCtrl();
  EXPECT_EQ(Item(&dlg, IDC_SAVE), ::GetFocus());
  EXPECT_TRUE(dlg.DestroyWindow());
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
}

}  // namespace
