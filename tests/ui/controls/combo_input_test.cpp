// "DBEComboBox" driven as a user drives it (SendInput): keys in the edit field,
// the drop button, clicks in the open list, tracking, focus leaving, and the
// parent's say over a selection change.
#include "control_fixture.h"
#include "controls/treecombo.h"

namespace {

using namespace ctltest;
using namespace msgseq;

// Drives a whole combo box with real keys and mouse input and checks the order of messages at the
// combo and its parent, then the selection, text, focus and mouse capture that result. Each test
// makes a combo in one style, fills it, brings it to a starting state through the helpers, and
// acts. The helpers clear the log when they finish, so a test compares only what its own input
// caused. With an edit field that has the focus, keys reach the combo as sent messages; in the
// list style the combo has the focus itself and gets them posted.
class ComboInput : public ComboTest {
 protected:
  // The simple style has no drop-down window, so this is false there even though the tree is
  // shown.
  bool Open() const { return ::IsWindowVisible(DropDown()) != FALSE; }
  // Selecting by message can notify the parent too, so pending messages are pumped and the log
  // cleared before the test's own input.
  void Select(HTREEITEM hItem) {
    ::SendMessageA(m_combo, DBECM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem));
    Pump();
    m_log.Clear();
  }
  // Selects the item and puts the focus in the edit field, ready for keys.
  void FocusFieldAt(HTREEITEM hItem) {
    Select(hItem);
    ::SetFocus(Edit());
    Pump();
    m_log.Clear();
  }
  void OpenByButton() { OpenByClick(ScreenPoint(Button(), 4, 4)); }
  // The list style opens on a click on its text field.
  void OpenByField() { OpenByClick(ScreenPoint(Edit(), 4, 4)); }
  // Callers need ASSERT_NO_FATAL_FAILURE, because a failed ASSERT here returns only from the
  // helper and the test would go on with a closed list.
  void OpenByClick(POINT point) {
    Click(point);
    ASSERT_TRUE(Open());
    m_log.Clear();
  }
  // Returns the end of the selection and writes its start through pStart; callers preset the start
  // to a value that cannot pass by accident.
  static DWORD SelectionEnd(HWND hEdit, DWORD* pStart) {
    DWORD end = 0;
    ::SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(pStart), reinterpret_cast<LPARAM>(&end));
    return end;
  }
};

TEST_F(ComboInput, DownInTheEditFieldMovesTheTreesSelectionAndShowsItsTextSelected) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWN));
  AddItems();
  FocusFieldAt(m_alpha);
  Key(VK_DOWN);
  // The whole selection change happens inside the key-down, before the key-up arrives. 77 is the
  // control's ID, which WM_NOTIFY carries in wParam and again in the header's idFrom.
  EXPECT_TRUE(m_log.Matches({
      {"combo", WM_KEYDOWN, kSent | kWParam, VK_DOWN, 0, 0},
      {"parent", WM_NOTIFY, kSent | kWParam | kCode, 77, 0, TVN_SELCHANGING},
      {"parent", WM_NOTIFY, kSent | kWParam | kCode, 77, 0, TVN_SELCHANGED},
      {"combo", WM_KEYUP, kSent | kWParam, VK_DOWN, 0, 0},
  }));
  const std::vector<Seen> changing = m_log.Notifications("parent", TVN_SELCHANGING);
  ASSERT_EQ(1u, changing.size());
  // The parent must see the combo as the sender, though the change takes place in the inner tree.
  EXPECT_EQ(m_combo, changing[0].from);
  EXPECT_EQ(77u, changing[0].idFrom);
  EXPECT_EQ(m_alpha, changing[0].treeView.itemOld.hItem);
  EXPECT_EQ(m_beta, changing[0].treeView.itemNew.hItem);
  EXPECT_EQ(static_cast<UINT>(TVC_BYKEYBOARD), changing[0].treeView.action);
  EXPECT_EQ(m_beta, Selected());
  EXPECT_EQ("Beta", TextOf(m_combo));
  DWORD start = 9;
  EXPECT_EQ(4u, SelectionEnd(Edit(), &start));
  EXPECT_EQ(0u, start);
  EXPECT_FALSE(Open());
}

TEST_F(ComboInput, AParentRefusingTheChangeKeepsTheOldSelectionAndText) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWN));
  AddItems();
  FocusFieldAt(m_alpha);
  // Set after Alpha is selected, so that only the change made by the key is refused.
  m_log.Answer(m_parent, TVN_SELCHANGING, 1);
  Key(VK_DOWN);
  EXPECT_TRUE(m_log.Matches({
      {"combo", WM_KEYDOWN, kSent | kWParam, VK_DOWN, 0, 0},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGING},
      {"combo", WM_KEYUP, kSent | kWParam, VK_DOWN, 0, 0},
  }));
  EXPECT_EQ(m_alpha, Selected());
  EXPECT_EQ("Alpha", TextOf(m_combo));
}

TEST_F(ComboInput, AClickInTheDropDownTreeSelectsAndCloses) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWN | DBES_HASBUTTONS));
  AddItems();
  ASSERT_NO_FATAL_FAILURE(OpenByButton());
  Click(ItemPoint(m_gamma));
  // The list closes between the two notifications, so the parent can still refuse while it is open
  // and hears of the finished change once it is closed.
  EXPECT_TRUE(m_log.Matches({
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGING},
      {"combo", DBECM_SHOWDROPDOWN, kSent | kWParam, 0, 0, 0},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGED},
  }));
  EXPECT_FALSE(Open());
  EXPECT_EQ(m_gamma, Selected());
  EXPECT_EQ("Gamma", TextOf(m_combo));
  EXPECT_EQ(Edit(), ::GetFocus());
  // The click landed in another top-level window, yet the parent must stay the active one and the
  // edit field must have the focus.
  EXPECT_EQ(m_parent, ::GetActiveWindow());
}

TEST_F(ComboInput, ArrowKeysKeepTheDropDownOpenEnterClosesIt) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWN));
  AddItems();
  Select(m_alpha);
  ASSERT_NO_FATAL_FAILURE(OpenByButton());
  // Opening the list leaves the focus in the edit field, so the keys below pass through it and on
  // to the combo.
  ASSERT_EQ(Edit(), ::GetFocus());
  Key(VK_DOWN);
  EXPECT_TRUE(m_log.Matches({
      {"combo", WM_KEYDOWN, kSent | kWParam, VK_DOWN, 0, 0},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGING},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGED},
      {"combo", WM_KEYUP, kSent | kWParam, VK_DOWN, 0, 0},
  }));
  EXPECT_TRUE(Open());
  m_log.Clear();
  Key(VK_RETURN);
  // Enter only closes the list. Beta was already selected by the arrow key, so no further
  // notification is due.
  EXPECT_TRUE(m_log.Matches({
      {"combo", WM_KEYDOWN, kSent | kWParam, VK_RETURN, 0, 0},
      {"combo", DBECM_SHOWDROPDOWN, kSent | kWParam, 0, 0, 0},
      {"combo", WM_KEYUP, kSent | kWParam, VK_RETURN, 0, 0},
  }));
  EXPECT_FALSE(Open());
  EXPECT_EQ("Beta", TextOf(m_combo));
  EXPECT_EQ(Edit(), ::GetFocus());
}

TEST_F(ComboInput, TheDropButtonOpensAndClosesTheList) {
  for (DWORD style : {DWORD{DBES_DROPDOWN}, DWORD{DBES_DROPDOWNLIST}}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(MakeCombo(style));
    AddItems();
    ASSERT_NO_FATAL_FAILURE(OpenByButton());
    const RECT combo = WindowRect(m_combo), list = WindowRect(DropDown());
    EXPECT_EQ(combo.left, list.left);
    EXPECT_EQ(combo.bottom, list.top);
    EXPECT_EQ(combo.right, list.right);
    EXPECT_EQ(126, list.bottom - list.top);
    // Apart from the opening click, so that the two are not a double click.
    const POINT closeAt = ScreenPoint(Button(), 11, 13);
    Click(closeAt);
    EXPECT_FALSE(Open());
    // The editable style puts the focus in its edit field; the list style keeps it on the combo
    // itself.
    EXPECT_EQ(style == DBES_DROPDOWN ? Edit() : m_combo, ::GetFocus());
    EXPECT_NE(m_combo, ::GetCapture());
    // The second press of a double click toggles again.
    DoubleClick(ScreenPoint(Button(), 4, 4));
    // The list was closed before the double click, so the first press opens it and the second
    // closes it again.
    EXPECT_FALSE(Open());
    ::DestroyWindow(m_combo);
  }
}

TEST_F(ComboInput, InTheListStyleAnExpandButtonExpandsAndAnItemSelectsAndCloses) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWNLIST | DBES_HASBUTTONS | DBES_HASLINES | DBES_LINESATROOT));
  AddItems();
  ASSERT_NO_FATAL_FAILURE(OpenByField());
  // While the list is open the combo holds the capture, which is why clicks over the tree show up
  // below as mouse messages of the combo.
  EXPECT_EQ(m_combo, ::GetCapture());
  EXPECT_EQ(m_combo, ::GetFocus());
  // The button sits left of the text.
  const RECT beta = ItemRect(m_combo, m_beta);
  // The item rectangle covers the text, so 10 pixels left of its edge falls on the expand button
  // in the same row.
  const POINT button = ScreenPoint(Tree(), beta.left - 10, (beta.top + beta.bottom) / 2);
  Click(button);
  // Expanding keeps the list open and the mouse captured, so the button-up reaches the combo too.
  EXPECT_TRUE(m_log.Matches({
      {"combo", WM_LBUTTONDOWN, kPosted, 0, 0, 0},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_ITEMEXPANDING},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_ITEMEXPANDED},
      {"combo", WM_LBUTTONUP, kPosted, 0, 0, 0},
  }));
  const std::vector<Seen> expanding = m_log.Notifications("parent", TVN_ITEMEXPANDING);
  ASSERT_EQ(1u, expanding.size());
  EXPECT_EQ(static_cast<UINT>(TVE_EXPAND), expanding[0].treeView.action);
  EXPECT_EQ(m_beta, expanding[0].treeView.itemNew.hItem);
  EXPECT_EQ(m_beta, expanding[0].treeView.itemOld.hItem);
  EXPECT_TRUE(ItemState(m_combo, m_beta) & TVIS_EXPANDED);
  EXPECT_TRUE(Open());

  m_log.Clear();
  Click(ItemPoint(m_betaOne));
  // No WM_LBUTTONUP is expected here: the press already selects the item, closes the list and
  // gives up the capture, so the release no longer goes to the combo.
  EXPECT_TRUE(m_log.Matches({
      {"combo", WM_LBUTTONDOWN, kPosted, 0, 0, 0},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGING},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGED},
  }));
  EXPECT_FALSE(Open());
  EXPECT_EQ(m_betaOne, Selected());
  EXPECT_EQ("Beta one", TextOf(m_combo));
  EXPECT_EQ(m_combo, ::GetFocus());
  EXPECT_NE(m_combo, ::GetCapture());

  // Open again, the same button collapses.
  ASSERT_NO_FATAL_FAILURE(OpenByField());
  // The point worked out earlier still fits, because Beta's child opens below it and does not move
  // its row.
  Click(button);
  const std::vector<Seen> collapsing = m_log.Notifications("parent", TVN_ITEMEXPANDING);
  ASSERT_EQ(1u, collapsing.size());
  EXPECT_EQ(static_cast<UINT>(TVE_COLLAPSE), collapsing[0].treeView.action);
  EXPECT_FALSE(ItemState(m_combo, m_beta) & TVIS_EXPANDED);
}

TEST_F(ComboInput, InTheListStyleEnterClosesTheListAndLetsTheMouseGo) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWNLIST));
  AddItems();
  Select(m_alpha);
  ASSERT_NO_FATAL_FAILURE(OpenByField());
  Key(VK_DOWN);
  EXPECT_TRUE(Open());
  EXPECT_EQ(m_beta, Selected());
  Key(VK_RETURN);
  // The log was not cleared between the keys, so this covers both. Enter also yields a WM_CHAR,
  // which an arrow key does not.
  EXPECT_TRUE(m_log.Matches({
      {"combo", WM_KEYDOWN, kPosted | kWParam, VK_DOWN, 0, 0},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGING},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGED},
      {"combo", WM_KEYUP, kPosted | kWParam, VK_DOWN, 0, 0},
      {"combo", WM_KEYDOWN, kPosted | kWParam, VK_RETURN, 0, 0},
      {"combo", DBECM_SHOWDROPDOWN, kSent | kWParam, 0, 0, 0},
      {"combo", WM_CHAR, kPosted | kWParam, VK_RETURN, 0, 0},
      {"combo", WM_KEYUP, kPosted | kWParam, VK_RETURN, 0, 0},
  }));
  EXPECT_FALSE(Open());
  EXPECT_EQ("Beta", TextOf(m_combo));
  // A capture left behind would send the next click to the combo instead of the parent.
  EXPECT_NE(m_combo, ::GetCapture());
  // The next click elsewhere reaches the window under it.
  m_log.Clear();
  Click(ScreenPoint(m_parent, 300, 300));
  EXPECT_TRUE(m_log.Matches({{"parent", WM_LBUTTONDOWN, kPosted, 0, 0, 0}}));
}

TEST_F(ComboInput, AClickOutsideTheOpenListClosesIt) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWNLIST));
  AddItems();
  Select(m_alpha);
  ASSERT_NO_FATAL_FAILURE(OpenByField());
  // The point lies over the parent, but the capture brings the press to the combo, which uses it
  // to close the list and leaves the selection alone.
  Click(ScreenPoint(m_parent, 380, 350));
  EXPECT_TRUE(m_log.Matches({
      {"combo", WM_LBUTTONDOWN, kPosted, 0, 0, 0},
      {"combo", DBECM_SHOWDROPDOWN, kOptional, 0, 0, 0},
  }));
  EXPECT_FALSE(Open());
  EXPECT_EQ(m_alpha, Selected());
  EXPECT_NE(m_combo, ::GetCapture());
  EXPECT_EQ(m_combo, ::GetFocus());
}

TEST_F(ComboInput, WithTrackSelectTheItemUnderTheHeldButtonIsSelected) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWNLIST | DBES_TRACKSELECT));
  AddItems();
  Select(m_alpha);
  const POINT field = ScreenPoint(Edit(), 4, 4);
  // The button stays down until ReleaseMouse, so opening the list and tracking through it are one
  // gesture.
  PressMouse(field);
  ASSERT_TRUE(Open());
  MoveMouse(ItemPoint(m_gamma));
  EXPECT_EQ(m_gamma, Selected());
  EXPECT_EQ("Gamma", TextOf(m_combo));
  MoveMouse(ItemPoint(m_beta));
  EXPECT_EQ(m_beta, Selected());
  // Above the tree (over the field) the previous visible item is taken.
  MoveMouse(field);
  // Beta was selected last, and the visible item before it is Alpha.
  EXPECT_EQ(m_alpha, Selected());
  ReleaseMouse(field);
  EXPECT_TRUE(Open());
  MoveMouse(ItemPoint(m_gamma));
  // Once the button is up, moving over Gamma changes nothing, although the list is still open.
  EXPECT_EQ(m_alpha, Selected());
}

TEST_F(ComboInput, FocusLeavingClosesTheListAndStaysWhereItWent) {
  HWND other = ::CreateWindowExA(0, "BUTTON", "Other", WS_CHILD | WS_VISIBLE, 250, 20, 80, 24, m_parent, nullptr,
                                 nullptr, nullptr);
  for (DWORD style : {DWORD{DBES_DROPDOWN}, DWORD{DBES_DROPDOWNLIST}}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(MakeCombo(style));
    AddItems();
    ASSERT_NO_FATAL_FAILURE(OpenByButton());
    ::SetFocus(other);
    Pump();
    EXPECT_FALSE(Open());
    // Closing the list must not pull the focus back to the combo, in either style.
    EXPECT_EQ(other, ::GetFocus());
    EXPECT_NE(m_combo, ::GetCapture());
    ::DestroyWindow(m_combo);
  }
}

TEST_F(ComboInput, CancelModeClosesTheListANonClientPressToggles) {
  // The border gives the control a non-client area that can be pressed.
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWNLIST | WS_BORDER));
  AddItems();
  ASSERT_NO_FATAL_FAILURE(OpenByButton());
  ::SendMessageA(m_combo, WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(Open());
  EXPECT_NE(m_combo, ::GetCapture());
  // A press on the control's own border.
  const RECT r = WindowRect(m_combo);
  // WM_CANCELMODE left the list closed, so the first press opens it and the second closes it.
  for (bool open : {true, false}) {
    ::SendMessageA(m_combo, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(r.left, r.top));
    EXPECT_EQ(open, Open());
    EXPECT_EQ(m_combo, ::GetFocus());
  }
}

TEST_F(ComboInput, TheListOpensWithTheSelectedItemInView) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWNLIST));
  std::vector<HTREEITEM> items;
  char text[16];
  // Sixty items are more than the list can show at once, so item 50 comes into view only by
  // scrolling.
  for (int i = 0; i < 60; ++i) {
    std::snprintf(text, sizeof text, "item %02d", i);
    items.push_back(InsertItem(m_combo, TVI_ROOT, text));
  }
  Select(items[50]);
  ASSERT_NO_FATAL_FAILURE(OpenByButton());
  const RECT item = ItemRect(m_combo, items[50]);
  RECT tree;
  ::GetClientRect(Tree(), &tree);
  EXPECT_GE(item.top, 0);
  EXPECT_LE(item.bottom, tree.bottom);
  // If the first item were still at the top, the list would not have scrolled.
  EXPECT_NE(items[0], reinterpret_cast<HTREEITEM>(::SendMessageA(m_combo, DBECM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

TEST_F(ComboInput, TheSimpleStyleKeepsItsTreeShownAndFollowsTheKeys) {
  ASSERT_TRUE(MakeCombo(DBES_SIMPLE));
  AddItems();
  // With no drop-down window to show or hide, the visibility of the tree itself is checked further
  // down.
  EXPECT_EQ(nullptr, DropDown());
  EXPECT_EQ(nullptr, Button());
  EXPECT_EQ(m_combo, ::GetParent(Tree()));
  FocusFieldAt(m_alpha);
  Key(VK_DOWN);
  // Unlike the drop-down style, the key also reaches the parent as TVN_KEYDOWN, ahead of the
  // selection change it causes.
  EXPECT_TRUE(m_log.Matches({
      {"combo", WM_KEYDOWN, kSent | kWParam, VK_DOWN, 0, 0},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_KEYDOWN},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGING},
      {"parent", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGED},
      {"combo", WM_KEYUP, kSent | kWParam, VK_DOWN, 0, 0},
  }));
  EXPECT_EQ("Beta", TextOf(m_combo));
  // A request to show the list succeeds and leaves the tree visible as before.
  EXPECT_EQ(TRUE, ::SendMessageA(m_combo, DBECM_SHOWDROPDOWN, 1, 0));
  EXPECT_TRUE(::IsWindowVisible(Tree()));
  m_log.Clear();
  Click(ItemPoint(m_gamma));
  EXPECT_EQ(m_gamma, Selected());
  EXPECT_EQ("Gamma", TextOf(m_combo));
  // The tree takes this click itself, so it ends up with the focus, where a drop-down would hand
  // it back to the edit field.
  EXPECT_EQ(Tree(), ::GetFocus());
}

}  // namespace
