/*
 * Turns method calls into messages to the control's window and casts the replies back to handles,
 * counts and flags, so the items live in the control and its window must exist before the calls
 * are of use. The tree is walked through GetNextItem, which the other navigation methods call with
 * a fixed code. At WM_DESTROY the object walks the whole tree itself, reports each item to the
 * parent and sets m_bItemsReleased; from then on OnNotify holds back the tree's own deletion
 * notices.
 */
#include "controls/moxtreeviewcombo.h"

#include "framework/imagelist.h"

// The initialisers here are needed: the shared attribute works only on fully initialised variables
// placed in a named section.
char g_aString[256] __attribute__((section(".moxshr"), shared)) = {};
TV_ITEM g_Item __attribute__((section(".moxshr"), shared)) = {};
TV_ITEM* g_ItemAddress __attribute__((section(".moxshr"), shared)) = nullptr;
RECT g_rcArea __attribute__((section(".moxshr"), shared)) = {};
RECT* g_RectAddress __attribute__((section(".moxshr"), shared)) = nullptr;

IMPLEMENT_DYNAMIC(MoxTreeViewCombo, CWnd)

BEGIN_MESSAGE_MAP(MoxTreeViewCombo, CWnd)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

MoxTreeViewCombo::MoxTreeViewCombo() : m_bItemsReleased(FALSE) {
  // The shared section holds no addresses of its own making: each process sets them.
  g_ItemAddress = &g_Item;
  g_Item.pszText = g_aString;
  g_RectAddress = &g_rcArea;
}

MoxTreeViewCombo::~MoxTreeViewCombo() {}

int MoxTreeViewCombo::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(DBECOMBOBOX_CLASS, "", dwStyle, rect, pParentWnd, nID);
}

BOOL MoxTreeViewCombo::PreCreateWindow(CREATESTRUCT& cs) {
  // The base class goes first because it may fill in a class name of its own; setting the name
  // afterwards also makes windows created through the inherited Create overloads use this control.
  if (!CWnd::PreCreateWindow(cs)) return FALSE;
  cs.lpszClass = DBECOMBOBOX_CLASS;
  cs.style |= WS_CHILD | WS_VISIBLE;
  return TRUE;
}

// WM_DESTROY reaches a window before its children are destroyed, so the items can still be read
// here. The walk must precede Default, which hands the message to the control's own procedure, and
// the flag must be set by then so that deletions this causes are not reported twice.
void MoxTreeViewCombo::OnDestroy() {
  NotifyDeleted(GetRootItem());
  m_bItemsReleased = TRUE;
  Default();
}

// Children before their parent, siblings in order.
void MoxTreeViewCombo::NotifyDeleted(HTREEITEM hFirst) {
  const int nID = GetDlgCtrlID();
  // The next sibling is asked for after the notice has been answered, so the parent's handler must
  // not delete the item. For roots A and D, where A has children B and C, the order is B, C, A, D;
  // a null handle ends each level.
  for (HTREEITEM hItem = hFirst; hItem; hItem = GetNextSiblingItem(hItem)) {
    NotifyDeleted(GetChildItem(hItem));
    NMTREEVIEWA nm = {};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(nID);
    nm.hdr.code = TVN_DELETEITEM;
    nm.itemOld.mask = TVIF_HANDLE | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
    nm.itemOld.hItem = hItem;
    nm.itemOld.stateMask = static_cast<UINT>(-1);
    GetItem(&nm.itemOld);
    nm.itemNew = nm.itemOld;
    ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  }
}

BOOL MoxTreeViewCombo::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The tree tells of its items' end as it goes; the parent has heard of each already.
  const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
  if (m_bItemsReleased && pHdr && pHdr->code == TVN_DELETEITEM) {
    *pResult = 0;
    return TRUE;
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

HTREEITEM MoxTreeViewCombo::InsertItem(LPTVINSERTSTRUCTA lpInsertStruct) {
  return reinterpret_cast<HTREEITEM>(SendMessage(DBECM_INSERTITEM, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}

// lpRect works both ways: it carries the handle in, written over left (and top where a handle is
// eight bytes wide), and the rectangle out. It must therefore not be null, and its old contents
// are lost.
BOOL MoxTreeViewCombo::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) {
  *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
  return static_cast<BOOL>(SendMessage(DBECM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), reinterpret_cast<LPARAM>(lpRect)));
}

UINT MoxTreeViewCombo::GetCount() { return static_cast<UINT>(SendMessage(DBECM_GETCOUNT)); }
UINT MoxTreeViewCombo::GetIndent() { return static_cast<UINT>(SendMessage(DBECM_GETINDENT)); }
UINT MoxTreeViewCombo::GetVisibleCount() { return static_cast<UINT>(SendMessage(DBECM_GETVISIBLECOUNT)); }

CImageList* MoxTreeViewCombo::GetImageList(UINT nImageList) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(DBECM_GETIMAGELIST, nImageList)));
}

CImageList* MoxTreeViewCombo::SetImageList(CImageList* pImageList, int nImageListType) {
  const LPARAM hList = reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr);
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(DBECM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), hList)));
}

HTREEITEM MoxTreeViewCombo::GetNextItem(HTREEITEM hItem, UINT nCode) {
  return reinterpret_cast<HTREEITEM>(SendMessage(DBECM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

HTREEITEM MoxTreeViewCombo::GetRootItem() { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM MoxTreeViewCombo::GetChildItem(HTREEITEM hItem) { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM MoxTreeViewCombo::GetChildren(HTREEITEM hItem) { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM MoxTreeViewCombo::GetNextSiblingItem(HTREEITEM hItem) { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM MoxTreeViewCombo::GetPrevSiblingItem(HTREEITEM hItem) { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM MoxTreeViewCombo::GetParentItem(HTREEITEM hItem) { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM MoxTreeViewCombo::GetFirstVisibleItem() { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM MoxTreeViewCombo::GetNextVisibleItem(HTREEITEM hItem) { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM MoxTreeViewCombo::GetSelectedItem() { return GetNextItem(nullptr, TVGN_CARET); }

// The zeroed record makes a failed GetItem count as no children. By the tree view's convention
// cChildren is a flag, so an item with five children gives 1, not 5.
int MoxTreeViewCombo::ItemHasChildren(HTREEITEM hItem) {
  TV_ITEM item = {};
  item.mask = TVIF_HANDLE | TVIF_CHILDREN;
  item.hItem = hItem;
  GetItem(&item);
  return item.cChildren;
}

BOOL MoxTreeViewCombo::GetItem(TV_ITEM* pItem) {
  return static_cast<BOOL>(SendMessage(DBECM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL MoxTreeViewCombo::SetItem(TV_ITEM* pItem) {
  return static_cast<BOOL>(SendMessage(DBECM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL MoxTreeViewCombo::DeleteItem(HTREEITEM hItem) {
  return static_cast<BOOL>(SendMessage(DBECM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)));
}

// TVI_ROOT stands in for a handle here and means the whole tree, as in TVM_DELETEITEM.
BOOL MoxTreeViewCombo::DeleteAllItems() { return DeleteItem(TVI_ROOT); }

BOOL MoxTreeViewCombo::Expand(HTREEITEM hItem, UINT nCode) {
  return static_cast<BOOL>(SendMessage(DBECM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
}

BOOL MoxTreeViewCombo::Select(HTREEITEM hItem, UINT nCode) {
  return static_cast<BOOL>(SendMessage(DBECM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

BOOL MoxTreeViewCombo::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }

HTREEITEM MoxTreeViewCombo::HitTest(CPoint pt, UINT* pFlags) {
  TV_HITTESTINFO hit = {pt, 0, nullptr};
  HTREEITEM hItem = HitTest(&hit);
  // The flags are copied out even when no item was hit, since they also tell where the point lies.
  if (pFlags) *pFlags = hit.flags;
  return hItem;
}

HTREEITEM MoxTreeViewCombo::HitTest(TV_HITTESTINFO* pHitTestInfo) {
  return reinterpret_cast<HTREEITEM>(SendMessage(DBECM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}

BOOL MoxTreeViewCombo::SortChildren(HTREEITEM hItem) {
  return static_cast<BOOL>(SendMessage(DBECM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem)));
}

// The parent item and the compare function travel inside pSort's record, which leaves wParam free
// for bRecurse.
BOOL MoxTreeViewCombo::SortChildrenCB(LPTV_SORTCB pSort, BOOL bRecurse) {
  return static_cast<BOOL>(SendMessage(DBECM_SORTCHILDRENCB, static_cast<WPARAM>(bRecurse), reinterpret_cast<LPARAM>(pSort)));
}

BOOL MoxTreeViewCombo::EnsureVisible(HTREEITEM hItem) {
  return static_cast<BOOL>(SendMessage(DBECM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL MoxTreeViewCombo::ShowDropDown(BOOL bShowIt) {
  return static_cast<BOOL>(SendMessage(DBECM_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)));
}

BOOL MoxTreeViewCombo::LimitText(int nLimit) {
  return static_cast<BOOL>(SendMessage(DBECM_LIMITTEXT, static_cast<WPARAM>(nLimit)));
}
