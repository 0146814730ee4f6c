// Help keys, the control under the mouse, right-to-left re-creation and the
// stop-splash broadcast, with a real dialog on the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moxcmn.h"
#include "ui_test_ids.h"
#include "window/ui_script.h"

namespace {

TEST(VdxHelpKeys, OnlyAFirstPressWithExactlyTheNamedModifiersCounts) {
  // Bit 30 of a key message's lParam is set when the key was already down, which marks an
  // automatic repeat.
  const LPARAM first = 1, repeat = 1 | (1L << 30);
  struct Case {
    UINT message;
    WPARAM key;
    LPARAM lParam;
    std::vector<BYTE> held;
    BOOL f1, shiftF1, shiftF10;
  } cases[] = {
      {WM_KEYDOWN, VK_F1, first, {}, TRUE, FALSE, FALSE},
      {WM_KEYDOWN, VK_F1, repeat, {}, FALSE, FALSE, FALSE},
      {WM_KEYDOWN, VK_F1, first, {VK_SHIFT}, FALSE, TRUE, FALSE},
      {WM_KEYDOWN, VK_F1, first, {VK_SHIFT, VK_CONTROL}, FALSE, FALSE, FALSE},
      {WM_KEYDOWN, VK_F1, first, {VK_CONTROL}, FALSE, FALSE, FALSE},
      {WM_KEYDOWN, VK_F1, repeat, {VK_SHIFT}, FALSE, FALSE, FALSE},
      {WM_SYSKEYDOWN, VK_F10, first, {VK_SHIFT}, FALSE, FALSE, TRUE},
      {WM_SYSKEYDOWN, VK_F10, first, {VK_SHIFT, VK_MENU}, FALSE, FALSE, FALSE},
      {WM_SYSKEYDOWN, VK_F10, first, {}, FALSE, FALSE, FALSE},
      {WM_KEYDOWN, VK_F10, first, {VK_SHIFT}, FALSE, FALSE, FALSE},
      {WM_KEYUP, VK_F1, first, {}, FALSE, FALSE, FALSE},
  };
  int row = 0;
  // The helpers get a hand-made message that never passed through a queue, so the modifiers have
  // to come from the thread's keyboard state, which is set for each row and put back afterwards.
  for (Case& c : cases) {
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    memcpy(state, saved, sizeof state);
    // Clearing the three modifiers first makes the outcome independent of keys really held during
    // the run. In the state table the high bit, 0x80, means down.
    for (BYTE k : {VK_SHIFT, VK_CONTROL, VK_MENU}) state[k] = 0;
    for (BYTE k : c.held) state[k] = 0x80;
    SetKeyboardState(state);
    MSG msg = {nullptr, c.message, c.key, c.lParam, 0, {0, 0}};
    // Comparing with FALSE turns a nonzero result into 1, which is what TRUE in the table equals.
    // The row number tells which case failed.
    EXPECT_EQ(c.f1, VdxIsF1HelpKey(&msg) != FALSE) << "row " << row;
    EXPECT_EQ(c.shiftF1, VdxIsShiftF1HelpKey(&msg) != FALSE) << "row " << row;
    EXPECT_EQ(c.shiftF10, VdxIsShiftF10HelpKey(&msg) != FALSE) << "row " << row;
    SetKeyboardState(saved);
    ++row;
  }
}

// Each test gets a fresh modeless dialog that is really shown, because finding a control by
// position depends on visible windows.
class MoxDialogWindow : public ::testing::Test {
 protected:
  CDialog dlg{IDD_MOX};
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(IDD_MOX));
    dlg.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    dlg.DestroyWindow();
    CWnd::DeleteTempMap();
  }
  // Looks the control up anew at each call. That matters after VdxMakeRTL, which replaces the
  // window, so a handle fetched earlier is no longer the current one.
  HWND Item(int nID) { return ::GetDlgItem(dlg.m_hWnd, nID); }
  // The centre is in screen coordinates, as GetWindowRect reports them.
  CPoint CentreOf(int nID) {
    CRect r;
    ::GetWindowRect(Item(nID), &r);
    return r.CenterPoint();
  }
};

TEST_F(MoxDialogWindow, TheControlUnderTheMouseIsFoundThroughGroupBoxes) {
  EXPECT_TRUE(VdxIsGroupBox(CWnd::FromHandle(Item(IDC_GROUP))));
  EXPECT_FALSE(VdxIsGroupBox(CWnd::FromHandle(Item(IDC_BUTTON))));
  EXPECT_FALSE(VdxIsGroupBox(CWnd::FromHandle(Item(IDC_IN_GROUP))));  // a check box is a button too
  CRect group;
  ::GetWindowRect(Item(IDC_EMPTY_GROUP), &group);
  CRect dialog;
  dlg.GetWindowRect(&dialog);
  struct Case {
    CPoint point;
    HWND found;
  } cases[] = {
      {CentreOf(IDC_IN_GROUP), Item(IDC_IN_GROUP)},  // inside a group box
      {CentreOf(IDC_BUTTON), Item(IDC_BUTTON)},
      {group.CenterPoint(), nullptr},                // an empty group box
      {CPoint(dialog.right - 3, dialog.bottom - 3), nullptr},  // the dialog itself
  };
  for (Case& c : cases) {
    CPoint asked = c.point;
    EXPECT_EQ(c.found, VdxGetControlUnderMouse(&dlg, c.point)->GetSafeHwnd()) << c.point.x << "," << c.point.y;
    EXPECT_EQ(asked, c.point);  // the point is not changed
  }
  // A hidden control is not found even inside its group box.
  ::ShowWindow(Item(IDC_IN_GROUP), SW_HIDE);
  // A hidden window keeps its rectangle, so this is the same point that found the check box above.
  CPoint inside = CentreOf(IDC_IN_GROUP);
  EXPECT_EQ(nullptr, VdxGetControlUnderMouse(&dlg, inside));
}

TEST_F(MoxDialogWindow, RightToLeftComboKeepsItemsDropDownHeightAndTabOrder) {
  HWND hCombo = Item(IDC_EDIT_COMBO);
  for (const char* s : {"alpha", "beta", "gamma"}) ::SendMessageA(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // Everything the new window must take over is read first, because the old one cannot be asked
  // after the call.
  RECT dropped;
  ::SendMessageA(hCombo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  CRect before;
  ::GetWindowRect(hCombo, &before);
  // The sibling order in the dialog is its tab order, so this neighbour shows whether the new
  // window went back into the same place.
  HWND hPrev = ::GetWindow(hCombo, GW_HWNDPREV);
  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(hCombo, WM_GETFONT, 0, 0));

  VdxMakeRTL(dlg.m_hWnd, IDC_EDIT_COMBO, TRUE);

  HWND hNew = Item(IDC_EDIT_COMBO);
  ASSERT_NE(nullptr, hNew);
  // The masked style is compared with the mask itself, so all of its bits must be set, not just
  // one.
  EXPECT_EQ(0x7000u, static_cast<DWORD>(::GetWindowLongA(hNew, GWL_EXSTYLE)) & 0x7000u);
  // Three strings went in, so the count is 3 and index 2 holds the last one, "gamma".
  EXPECT_EQ(3, ::SendMessageA(hNew, CB_GETCOUNT, 0, 0));
  char text[32];
  ::SendMessageA(hNew, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ("gamma", text);
  RECT droppedAfter;
  ::SendMessageA(hNew, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&droppedAfter));
  // Only the height of the dropped-down rectangle is compared; its position is not.
  EXPECT_EQ(dropped.bottom - dropped.top, droppedAfter.bottom - droppedAfter.top);
  CRect after;
  ::GetWindowRect(hNew, &after);
  EXPECT_EQ(before.TopLeft(), after.TopLeft());
  EXPECT_EQ(before.Width(), after.Width());
  EXPECT_EQ(hPrev, ::GetWindow(hNew, GW_HWNDPREV));
  EXPECT_EQ(Item(IDC_BUTTON), ::GetWindow(hNew, GW_HWNDNEXT));
  EXPECT_EQ(font, reinterpret_cast<HFONT>(::SendMessageA(hNew, WM_GETFONT, 0, 0)));
  EXPECT_EQ(IDC_EDIT_COMBO, ::GetDlgCtrlID(hNew));

  VdxMakeRTL(dlg.m_hWnd, 4999, TRUE);  // no such control: nothing happens
}

TEST_F(MoxDialogWindow, RightToLeftListAndEditKeepTheirContentAndTheEditItsOwner) {
  HWND hList = Item(IDC_LIST);
  for (const char* s : {"one", "two"}) ::SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  HWND hListPrev = ::GetWindow(hList, GW_HWNDPREV);
  // FALSE is passed here, and further down the new list must not have the focus; the edit field
  // below is given TRUE and must have it.
  VdxMakeRTL(dlg.m_hWnd, IDC_LIST, FALSE);
  HWND hNewList = Item(IDC_LIST);
  ASSERT_NE(nullptr, hNewList);
  EXPECT_EQ(2, ::SendMessageA(hNewList, LB_GETCOUNT, 0, 0));
  char text[32] = {};
  ::SendMessageA(hNewList, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ("two", text);
  EXPECT_EQ(hListPrev, ::GetWindow(hNewList, GW_HWNDPREV));
  EXPECT_NE(hNewList, ::GetFocus());

  // An object that owns the edit field owns the new one, which gets the focus
  // and has all of its text selected.
  CWnd edit;
  // Attaches the local object to the control, so there is an owner that has to be moved to the
  // replacement window.
  ASSERT_TRUE(edit.SubclassDlgItem(IDC_EDIT, &dlg));
  edit.SetWindowText("right to left");
  VdxMakeRTL(dlg.m_hWnd, &edit, IDC_EDIT, TRUE);
  // Messages still waiting are handled before the owner, focus and selection are examined.
  uitest::PumpPending();
  EXPECT_EQ(Item(IDC_EDIT), edit.m_hWnd);
  EXPECT_EQ(edit.m_hWnd, ::GetWindow(dlg.m_hWnd, GW_CHILD));  // still first in the tab order
  // The permanent map must lead from the new handle to this very object, not to a temporary
  // wrapper.
  EXPECT_EQ(&edit, CWnd::FromHandlePermanent(Item(IDC_EDIT)));
  EXPECT_EQ(0x7000u, static_cast<DWORD>(::GetWindowLongA(edit.m_hWnd, GWL_EXSTYLE)) & 0x7000u);
  CString now;
  edit.GetWindowText(now);
  EXPECT_EQ(CString("right to left"), now);
  EXPECT_EQ(edit.m_hWnd, ::GetFocus());
  // Preset to values that differ from the expected ones, so an unanswered message cannot pass.
  // "right to left" has 13 characters, and the selection must run from 0 to 13.
  DWORD start = 1, end = 0;
  ::SendMessageA(edit.m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(0u, start);
  EXPECT_EQ(13u, end);
  // The local object ends before TearDown destroys the dialog, so its window is destroyed here,
  // while the object still exists.
  edit.DestroyWindow();
}

TEST(VdxCancelSplashBox, ShowsTheMainWindowAndPostsToEveryThreadWithATopLevelWindow) {
  // Registering the same name again yields the same number, so the test can filter for the message
  // without being told its value.
  const UINT stop = RegisterWindowMessageA(MOX_STOP_SPLASH_MESSAGE_NAME);
  CWinApp app("splash test");
  CWnd main;
  // Created without WS_VISIBLE, so being visible later must come from VdxCancelSplashBox.
  ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  app.m_pMainWnd = &main;
  VdxCancelSplashBox(TRUE);
  EXPECT_TRUE(main.IsWindowVisible());
  MSG msg;
  int copies = 0;
  // A window handle of -1 retrieves only messages posted to the thread itself, which have no
  // target window. Messages for windows stay in the queue.
  while (PeekMessageA(&msg, reinterpret_cast<HWND>(-1), stop, stop, PM_REMOVE)) {
    EXPECT_EQ(nullptr, msg.hwnd);
    EXPECT_EQ(1u, msg.wParam);
    EXPECT_EQ(0, msg.lParam);
    ++copies;
  }
  // Only a minimum is checked, since the loop may find more than one copy.
  EXPECT_GE(copies, 1);
  // Locals are destroyed in reverse order, main before app, so the pointer is cleared before it
  // could dangle.
  app.m_pMainWnd = nullptr;
}

}  // namespace
