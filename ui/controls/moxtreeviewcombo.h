// MoxTreeViewCombo: the framework object of a "DBEComboBox". Each method sends
// the control one of its private messages. When the window is destroyed, the
// parent receives TVN_DELETEITEM for every item (children before their parent),
// so that it can free what it keeps per item.
#pragma once
#include "controls/treecombo.h"

class MOX_API MoxTreeViewCombo : public CWnd {
  DECLARE_DYNAMIC(MoxTreeViewCombo)
 public:
  // Also (re)sets the shared pointers g_ItemAddress and g_RectAddress and the
  // text pointer of g_Item.
  MoxTreeViewCombo();
  ~MoxTreeViewCombo() override;

  using CWnd::Create;
  // A "DBEComboBox" child (WS_CHILD and WS_VISIBLE are added) with empty text.
  int Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  HTREEITEM InsertItem(LPTVINSERTSTRUCTA lpInsertStruct);
  // The item is stored in the rectangle's first word for the control.
  BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly);
  UINT GetCount();
  UINT GetIndent();
  UINT GetVisibleCount();
  // Temporary wrappers of the image lists (null when there is none).
  CImageList* GetImageList(UINT nImageList);
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);

  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode);
  HTREEITEM GetRootItem();
  HTREEITEM GetChildItem(HTREEITEM hItem);
  HTREEITEM GetChildren(HTREEITEM hItem);
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem);
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem);
  HTREEITEM GetParentItem(HTREEITEM hItem);
  HTREEITEM GetFirstVisibleItem();
  HTREEITEM GetNextVisibleItem(HTREEITEM hItem);
  HTREEITEM GetSelectedItem();
  // The item's child count.
  int ItemHasChildren(HTREEITEM hItem);

  BOOL GetItem(TV_ITEM* pItem);
  BOOL SetItem(TV_ITEM* pItem);
  BOOL DeleteItem(HTREEITEM hItem);
  BOOL DeleteAllItems();
  BOOL Expand(HTREEITEM hItem, UINT nCode);
  BOOL Select(HTREEITEM hItem, UINT nCode);
  BOOL SelectItem(HTREEITEM hItem);
  // The item at the point (in the tree's client coordinates); the hit flags go to *pFlags if given.
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr);
  HTREEITEM HitTest(TV_HITTESTINFO* pHitTestInfo);
  BOOL SortChildren(HTREEITEM hItem);
  BOOL SortChildrenCB(LPTV_SORTCB pSort, BOOL bRecurse);
  BOOL EnsureVisible(HTREEITEM hItem);
  BOOL ShowDropDown(BOOL bShowIt);
  BOOL LimitText(int nLimit);

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnDestroy();

 private:
  void NotifyDeleted(HTREEITEM hFirst);

  BOOL m_bItemsReleased;  // the parent has been told of every item's end; the tree's own telling is held back

  DECLARE_MESSAGE_MAP()
};

// Shared by every process that loads moxcmn, for clients of MoxTreeViewCombo: a
// text buffer, an item record whose text pointer is g_aString, a rectangle, and
// pointers to the record and the rectangle.
extern "C" {
MOX_API extern char g_aString[256];
MOX_API extern TV_ITEM g_Item;
MOX_API extern TV_ITEM* g_ItemAddress;
MOX_API extern RECT g_rcArea;
MOX_API extern RECT* g_RectAddress;
}
