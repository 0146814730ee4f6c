// MoxTreeViewCombo: the window it makes, what each of its methods does to the
// control, the shared pointers its constructor sets, and the TVN_DELETEITEM
// notifications its parent receives when the window is destroyed.
#include "control_fixture.h"
#include "moxcmn.h"

namespace {

using namespace ctltest;
using namespace msgseq;

// Puts the larger value first: for data 1 and 2 the result is 1, which places the item with 2
// ahead.
int CALLBACK ByDescendingData(LPARAM l1, LPARAM l2, LPARAM) { return static_cast<int>(l2 - l1); }

class TreeViewCombo : public ParentWindowTest {
 protected:
  // Also runs after the construction test, where m_combo never had a window. The temporary
  // wrappers that FromHandle and GetImageList may have made are dropped once the control is gone.
  void TearDown() override {
    m_combo.DestroyWindow();
    CWnd::DeleteTempMap();
    CImageList::DeleteTempMap();
    ParentWindowTest::TearDown();
  }
  // Takes a size, not corners: the defaults give a rectangle from 20,20 to 220,170. The identifier
  // 55 is what the tests later expect in notifications.
  bool Create(DWORD style, int cx = 200, int cy = 150) {
    const RECT rect = {20, 20, 20 + cx, 20 + cy};
    if (!m_combo.Create(style, rect, CWnd::FromHandle(m_parent), 55)) return false;
    m_combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(TestFont()), FALSE);
    return true;
  }
  HTREEITEM Insert(HTREEITEM hParent, const char* text, LPARAM lParam = 0) {
    TVINSERTSTRUCTA insert = InsertRecord(hParent, text, lParam);
    return m_combo.InsertItem(&insert);
  }

  MoxTreeViewCombo m_combo;
};

// The fixture's own m_combo has been constructed by now, so the pointers are cleared first; only
// the local object's constructor can then account for their values.
TEST_F(TreeViewCombo, ConstructionSetsTheSharedPointers) {
  g_ItemAddress = nullptr;
  g_RectAddress = nullptr;
  g_Item.pszText = nullptr;
  MoxTreeViewCombo combo;
  EXPECT_EQ(&g_Item, g_ItemAddress);
  EXPECT_EQ(g_aString, g_Item.pszText);
  EXPECT_EQ(&g_rcArea, g_RectAddress);
  EXPECT_TRUE(combo.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_STREQ("MoxTreeViewCombo", combo.GetRuntimeClass()->m_lpszClassName);
}

TEST_F(TreeViewCombo, CreateMakesAVisibleChildComboBoxWithEmptyText) {
  ASSERT_TRUE(Create(DBES_DROPDOWNLIST));
  EXPECT_EQ(DBECOMBOBOX_CLASS, ClassOf(m_combo.m_hWnd));
  // The mask takes in WS_POPUP and the whole low word, so the comparison also proves that no popup
  // style and no further control style is set.
  EXPECT_EQ(WS_CHILD | WS_VISIBLE | DBES_DROPDOWNLIST,
            m_combo.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_POPUP | 0xFFFF));
  EXPECT_EQ(55, m_combo.GetDlgCtrlID());
  EXPECT_EQ(m_parent, ::GetParent(m_combo.m_hWnd));
  EXPECT_EQ("", TextOf(m_combo.m_hWnd));
  EXPECT_EQ(&m_combo, CWnd::FromHandlePermanent(m_combo.m_hWnd));
}

TEST_F(TreeViewCombo, ItsMethodsWorkTheTree) {
  ASSERT_TRUE(Create(DBES_DROPDOWN | DBES_HASBUTTONS));
  // Both pairs are inserted against alphabetical order, so the navigation results show insertion
  // order and the later sort has something to change.
  const HTREEITEM a = Insert(TVI_ROOT, "b-root", 1), b = Insert(TVI_ROOT, "a-root", 2);
  const HTREEITEM b1 = Insert(b, "z-child"), b2 = Insert(b, "y-child");
  EXPECT_EQ(4u, m_combo.GetCount());
  // The calls run while the table is being filled, with b still collapsed; that is why b directly
  // follows a and no child comes between them.
  struct Navigation {
    HTREEITEM got, expected;
  } navigation[] = {
      {m_combo.GetRootItem(), a},           {m_combo.GetNextSiblingItem(a), b},
      {m_combo.GetPrevSiblingItem(b), a},   {m_combo.GetChildItem(b), b1},
      {m_combo.GetChildren(b), b1},         {m_combo.GetParentItem(b2), b},
      {m_combo.GetFirstVisibleItem(), a},   {m_combo.GetNextVisibleItem(a), b},
      {m_combo.GetNextItem(b1, TVGN_NEXT), b2}, {m_combo.GetChildItem(a), nullptr},
  };
  for (const Navigation& n : navigation) EXPECT_EQ(n.expected, n.got);
  EXPECT_EQ(1, m_combo.ItemHasChildren(b));
  EXPECT_EQ(0, m_combo.ItemHasChildren(a));

  EXPECT_TRUE(m_combo.SelectItem(b));
  EXPECT_EQ(b, m_combo.GetSelectedItem());
  EXPECT_EQ("a-root", TextOf(m_combo.m_hWnd));
  EXPECT_TRUE(m_combo.Select(a, TVGN_CARET));
  EXPECT_EQ(a, m_combo.GetSelectedItem());
  EXPECT_TRUE(m_combo.Expand(b, TVE_EXPAND));
  EXPECT_TRUE(ItemState(m_combo.m_hWnd, b) & TVIS_EXPANDED);
  EXPECT_EQ(b1, m_combo.GetNextVisibleItem(b));
  // Collapsed again so that the expanded state found afterwards must come from EnsureVisible.
  m_combo.Expand(b, TVE_COLLAPSE);
  m_combo.EnsureVisible(b2);
  EXPECT_TRUE(ItemState(m_combo.m_hWnd, b) & TVIS_EXPANDED);

  TV_ITEM item = {};
  item.mask = TVIF_HANDLE | TVIF_TEXT;
  item.hItem = a;
  item.pszText = const_cast<char*>("c-root");
  EXPECT_TRUE(m_combo.SetItem(&item));
  char text[32] = {};
  // The same record now serves for reading: the text pointer moves from the literal to a writable
  // buffer, whose size GetItem needs.
  item.pszText = text;
  item.cchTextMax = sizeof text;
  EXPECT_TRUE(m_combo.GetItem(&item));
  EXPECT_STREQ("c-root", text);

  // Only the children of b are sorted here, so "y-child" moves ahead of "z-child". The roots
  // change places in the callback sort, where b has data 2 and a has 1.
  EXPECT_TRUE(m_combo.SortChildren(b));
  EXPECT_EQ(b2, m_combo.GetChildItem(b));
  TV_SORTCB sort = {TVI_ROOT, &ByDescendingData, 0};
  EXPECT_TRUE(m_combo.SortChildrenCB(&sort, FALSE));
  EXPECT_EQ(b, m_combo.GetRootItem());

  RECT rect;
  // TRUE asks for the rectangle of the label alone, so its centre must hit the label. With b still
  // expanded the rows are b, b2, b1, a.
  ASSERT_TRUE(m_combo.GetItemRect(a, &rect, TRUE));
  UINT flags = 0;
  EXPECT_EQ(a, m_combo.HitTest(CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2), &flags));
  EXPECT_TRUE(flags & TVHT_ONITEMLABEL);
  TV_HITTESTINFO hit = {{rect.left + 1, rect.top + 1}, 0, nullptr};
  EXPECT_EQ(a, m_combo.HitTest(&hit));
  EXPECT_GT(m_combo.GetIndent(), 0u);
  EXPECT_GT(m_combo.GetVisibleCount(), 3u);

  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR4, 1, 1));
  // SetImageList returns the previous list: none at first, then this one when it is taken out. It
  // is taken out before the local images object ends, since m_combo lives on until TearDown.
  EXPECT_EQ(nullptr, m_combo.SetImageList(&images, TVSIL_NORMAL));
  EXPECT_EQ(images.m_hImageList, m_combo.GetImageList(TVSIL_NORMAL)->GetSafeHandle());
  EXPECT_EQ(images.m_hImageList, m_combo.SetImageList(nullptr, TVSIL_NORMAL)->GetSafeHandle());
  EXPECT_EQ(nullptr, m_combo.GetImageList(TVSIL_NORMAL));

  m_combo.LimitText(3);
  EXPECT_EQ(3, ::SendMessageA(::GetDlgItem(m_combo.m_hWnd, 1), EM_GETLIMITTEXT, 0, 0));
  m_combo.ShowDropDown(TRUE);
  EXPECT_EQ(m_combo.m_hWnd, ::GetParent(::GetFocus()));
  m_combo.ShowDropDown(FALSE);

  // Leaves a, b and b1.
  EXPECT_TRUE(m_combo.DeleteItem(b2));
  EXPECT_EQ(3u, m_combo.GetCount());
  EXPECT_TRUE(m_combo.DeleteAllItems());
  EXPECT_EQ(0u, m_combo.GetCount());
}

TEST_F(TreeViewCombo, DestroyingTellsTheParentOfEveryItemChildrenFirst) {
  // Each round reuses m_combo, which works because the previous round ended by destroying its
  // window.
  for (DWORD style : {DWORD{DBES_SIMPLE}, DWORD{DBES_DROPDOWN}, DWORD{DBES_DROPDOWNLIST}}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(Create(style));
    const HTREEITEM parent = Insert(TVI_ROOT, "parent", 10);
    const HTREEITEM first = Insert(parent, "first", 11), second = Insert(parent, "second", 12);
    m_combo.Expand(parent, TVE_EXPAND);
    m_log.Watch(m_parent, "parent", {WM_NOTIFY});
    // Cleared just before the destruction, so notifications from creating, filling and expanding
    // do not count.
    m_log.Clear();
    // Saved because the object no longer holds the handle after DestroyWindow, while the records
    // are compared with it.
    const HWND hCombo = m_combo.m_hWnd;
    m_combo.DestroyWindow();
    EXPECT_TRUE(m_log.Matches({
        {"parent", WM_NOTIFY, kSent | kWParam | kCode, 55, 0, TVN_DELETEITEM},
        {"parent", WM_NOTIFY, kSent | kWParam | kCode, 55, 0, TVN_DELETEITEM},
        {"parent", WM_NOTIFY, kSent | kWParam | kCode, 55, 0, TVN_DELETEITEM},
    }));
    // Children come before their parent and siblings in insertion order, so the data runs 11, 12,
    // 10.
    const HTREEITEM order[] = {first, second, parent};
    const LPARAM data[] = {11, 12, 10};
    const std::vector<Seen>& told = m_log.seen();
    // Both bounds are needed: a failed Matches does not stop the test, and the expected arrays
    // have three entries.
    for (size_t i = 0; i < told.size() && i < 3; ++i) {
      const NMTREEVIEWA& nm = told[i].treeView;
      EXPECT_EQ(hCombo, told[i].from);
      EXPECT_EQ(55u, told[i].idFrom);
      EXPECT_EQ(0u, nm.action);
      EXPECT_EQ(order[i], nm.itemOld.hItem);
      EXPECT_EQ(order[i], nm.itemNew.hItem);
      EXPECT_EQ(data[i], nm.itemOld.lParam);
      // The parent still reports a child although both of its children were announced before it.
      EXPECT_EQ(i == 2 ? 1 : 0, nm.itemOld.cChildren);
      EXPECT_EQ(0, nm.ptDrag.x);
      EXPECT_EQ(0, nm.ptDrag.y);
    }
    // Guards the index when fewer notifications arrived. The parent was expanded before the
    // destruction and its last record must still say so.
    if (told.size() == 3) {
      EXPECT_TRUE(told[2].treeView.itemOld.state & TVIS_EXPANDED);
    }
  }
}

}  // namespace
