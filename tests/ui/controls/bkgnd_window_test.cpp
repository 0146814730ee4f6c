// "IBkgndWindow" on its own: a stand-in for the combo box (a plain window with an
// edit field as the partner) watches what the drop-down window tells it.
#include "control_fixture.h"
#include "controls/treecombo.h"

namespace {

using namespace ctltest;
using namespace msgseq;

// Builds a real drop-down window with a static control as the combo box and an edit field inside
// it as the partner, then drives it with messages, clicks and keys. The drop-down is handed only
// the edit field, yet the tests expect its notifications and close requests at that field's
// parent. The log on the combo shows what was reported and in which order, while the tree's
// selection and the edit field's text show the result.
class BkgndWindow : public ParentWindowTest {
 protected:
  void SetUp() override {
    ParentWindowTest::SetUp();
    EnableTreeListCombo();
    m_combo = ::CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 20, 20, 200, 24, m_parent, nullptr, nullptr,
                                nullptr);
    m_partner = ::CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 2, 2, 150, 20, m_combo, nullptr, nullptr,
                                  nullptr);
    // A pop-up here, so that the tree can have the focus for the keyboard cases.
    m_bkgnd = ::CreateWindowExA(WS_EX_TOOLWINDOW, IBKGNDWINDOW_CLASS, "",
                                WS_POPUP | WS_BORDER | WS_VSCROLL | TVS_HASBUTTONS | TVS_SHOWSELALWAYS, 120, 150,
                                200, 150, m_parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_bkgnd);
    // The reply to this message is the handle of the inner tree, which the later steps and all the
    // tests work on, so the partner has to be set first.
    m_tree = reinterpret_cast<HWND>(::SendMessageA(m_bkgnd, IBKM_SETPARTNER, reinterpret_cast<WPARAM>(m_partner), 0));
    ASSERT_EQ(0, ::SendMessageA(m_bkgnd, IBKM_SETCOMBOSTYLE, 0, DBES_DROPDOWN | DBES_HASBUTTONS));
    for (const char* text : {"Alpha", "Beta", "Gamma"}) {
      TVINSERTSTRUCTA insert = {};
      insert.hParent = TVI_ROOT;
      insert.hInsertAfter = TVI_LAST;
      insert.item.mask = TVIF_TEXT;
      insert.item.pszText = const_cast<char*>(text);
      // Handles are kept in insertion order: m_items[0] is Alpha, 1 is Beta and 2 is Gamma.
      m_items.push_back(reinterpret_cast<HTREEITEM>(
          ::SendMessageA(m_bkgnd, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert))));
    }
    ::ShowWindow(m_bkgnd, SW_SHOW);
    // Watching starts after the items are in, so traffic from filling the tree stays out of the
    // log.
    m_log.Watch(m_combo, "combo", {WM_NOTIFY, DBECM_SHOWDROPDOWN});
    Pump();
  }
  void TearDown() override {
    ::DestroyWindow(m_bkgnd);
    ParentWindowTest::TearDown();
  }
  // Gives the screen point at the middle of an item's label. TVM_GETITEMRECT reads the item handle
  // from the start of the rectangle it then fills, and TRUE limits the result to the text, so a
  // click there hits the label and not the empty part of the row. The item must be visible,
  // otherwise no rectangle is returned.
  POINT ItemPoint(HTREEITEM hItem) {
    RECT r = {};
    *reinterpret_cast<HTREEITEM*>(&r) = hItem;
    ::SendMessageA(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return ScreenPoint(m_tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  HTREEITEM Selected() {
    return reinterpret_cast<HTREEITEM>(::SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  }
  // Focus is set on the outer window and must end up in the tree. A failed ASSERT leaves only this
  // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void FocusTree() {
    ::SetForegroundWindow(m_bkgnd);
    ::SetFocus(m_bkgnd);
    Pump();
    ASSERT_EQ(m_tree, ::GetFocus());
  }

  HWND m_combo = nullptr, m_partner = nullptr, m_bkgnd = nullptr, m_tree = nullptr;
  std::vector<HTREEITEM> m_items;
};

TEST_F(BkgndWindow, HandsTreeViewMessagesAndTheFontToItsTree) {
  EXPECT_EQ(m_tree, ::GetWindow(m_bkgnd, GW_CHILD));
  EXPECT_EQ("SysTreeView32", ClassOf(m_tree));
  EXPECT_EQ(3, ::SendMessageA(m_bkgnd, TVM_GETCOUNT, 0, 0));
  EXPECT_EQ(3, ::SendMessageA(m_tree, TVM_GETCOUNT, 0, 0));
  EXPECT_EQ(reinterpret_cast<LRESULT>(m_items[0]), ::SendMessageA(m_bkgnd, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  // The tree has the border (and would have the scroll bar), and fills the window.
  EXPECT_FALSE(::GetWindowLongA(m_bkgnd, GWL_STYLE) & (WS_BORDER | WS_VSCROLL));
  // The low word of the style holds the tree-view bits, so comparing all of it also catches a TVS_
  // style that nobody asked for.
  EXPECT_EQ(WS_BORDER | WS_VISIBLE | TVS_HASBUTTONS | TVS_SHOWSELALWAYS,
            ::GetWindowLongA(m_tree, GWL_STYLE) & (WS_BORDER | WS_VISIBLE | 0xFFFF));
  RECT client, tree;
  ::GetClientRect(m_bkgnd, &client);
  ::GetWindowRect(m_tree, &tree);
  EXPECT_EQ(client.right, tree.right - tree.left);
  EXPECT_EQ(client.bottom, tree.bottom - tree.top);

  HFONT font = TestFont();
  ::SendMessageA(m_bkgnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(reinterpret_cast<LRESULT>(font), ::SendMessageA(m_bkgnd, WM_GETFONT, 0, 0));
  EXPECT_EQ(reinterpret_cast<LRESULT>(font), ::SendMessageA(m_tree, WM_GETFONT, 0, 0));
  ::SendMessageA(m_bkgnd, WM_SETFONT, 0, FALSE);
  // A null font must be passed on as well, or the window would still report the previous one.
  EXPECT_EQ(0, ::SendMessageA(m_bkgnd, WM_GETFONT, 0, 0));
}

TEST_F(BkgndWindow, AMouseSelectionClosesTheListArrowKeysDoNotEnterDoes) {
  Click(ItemPoint(m_items[1]));
  // The request to close (wParam 0) comes between the two notifications: after the combo has had
  // its chance to refuse, but before it hears that the selection changed.
  EXPECT_TRUE(m_log.Matches({
      {"combo", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGING},
      {"combo", DBECM_SHOWDROPDOWN, kSent | kWParam, 0, 0, 0},
      {"combo", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGED},
  }));
  for (const Seen& r : m_log.seen()) {
    if (r.message == WM_NOTIFY) {
      // The combo sees the drop-down window as the sender, not the tree inside it.
      EXPECT_EQ(m_bkgnd, r.from);
    }
  }
  EXPECT_EQ(m_items[1], Selected());
  EXPECT_EQ("Beta", TextOf(m_partner));
  // Start is preset to 1 so that a 0 must have been written by the call. The range 0 to 4 is the
  // whole of "Beta".
  DWORD start = 1, end = 0;
  ::SendMessageA(m_partner, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(0u, start);
  EXPECT_EQ(4u, end);

  ASSERT_EQ(m_tree, ::GetFocus());
  m_log.Clear();
  Key(VK_DOWN);
  EXPECT_TRUE(m_log.Matches({
      {"combo", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGING},
      {"combo", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGED},
  }));
  EXPECT_EQ(m_items[2], Selected());
  EXPECT_EQ("Gamma", TextOf(m_partner));

  m_log.Clear();
  Key(VK_RETURN);
  EXPECT_TRUE(m_log.Matches({{"combo", DBECM_SHOWDROPDOWN, kSent | kWParam, 0, 0, 0}}));
}

TEST_F(BkgndWindow, SpaceInTheTreeClosesTheList) {
  ASSERT_NO_FATAL_FAILURE(FocusTree());
  m_log.Clear();
  Key(VK_SPACE);
  EXPECT_TRUE(m_log.Matches({{"combo", DBECM_SHOWDROPDOWN, kSent | kWParam, 0, 0, 0}}));
}

TEST_F(BkgndWindow, AComboBoxRefusingTheChangeKeepsTheOldSelectionAndText) {
  ::SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_items[0]));
  ::SetWindowTextA(m_partner, "Alpha");
  // Answering 1 to TVN_SELCHANGING forbids the change. It is set up only after Alpha has been
  // selected, since that selection would be refused too.
  m_log.Answer(m_combo, TVN_SELCHANGING, 1);
  m_log.Clear();
  Click(ItemPoint(m_items[2]));
  // After a refusal neither the close request nor TVN_SELCHANGED may follow.
  EXPECT_TRUE(m_log.Matches({{"combo", WM_NOTIFY, kSent | kCode, 0, 0, TVN_SELCHANGING}}));
  EXPECT_EQ(m_items[0], Selected());
  EXPECT_EQ("Alpha", TextOf(m_partner));
}

TEST_F(BkgndWindow, IgnoresNotificationsOfOtherWindows) {
  ::SetWindowTextA(m_partner, "");
  NMTREEVIEWA nm = {};
  // The code and item are those of a real selection change, and only the sender is wrong, so the
  // sender alone must make the window drop it.
  nm.hdr.hwndFrom = m_partner;
  nm.hdr.code = TVN_SELCHANGING;
  nm.itemNew.hItem = m_items[2];
  EXPECT_EQ(0, ::SendMessageA(m_bkgnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm)));
  EXPECT_TRUE(m_log.Matches({}));
  EXPECT_EQ("", TextOf(m_partner));
}

}  // namespace
