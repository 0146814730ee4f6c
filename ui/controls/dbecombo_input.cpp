// "DBEComboBox" behaviour: opening and closing the drop-down list, focus, and
// the mouse on the control and in its open list (expand buttons, items, the
// tree's scroll bar, tracking while the button is held).
#include "controls/dbecombo.h"

#include "controls/notify_forward.h"
#include "controls/treecombo.h"

namespace moxctl {

namespace {

bool IsList(const ComboData* data) { return ComboType(data) == DBES_DROPDOWNLIST; }

// The drop-down list style holds the mouse while its list is open; it lets it go
// when the list closes.
void ReleaseMouse(HWND hWnd) {
  if (::GetCapture() == hWnd) ::ReleaseCapture();
}

void SelectTreeItem(const ComboData* data, HTREEITEM hItem) {
  if (hItem) ::SendMessageA(data->listWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem));
}

HTREEITEM NextItem(const ComboData* data, UINT code, HTREEITEM hItem) {
  return reinterpret_cast<HTREEITEM>(
      ::SendMessageA(data->listWnd, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(hItem)));
}

// Expands or collapses the item whose button was clicked; the parent is told
// before and after, and cannot refuse.
void ToggleExpanded(HWND hWnd, ComboData* data, HTREEITEM hItem, POINT treePoint) {
  NMTREEVIEWA nm = {};
  nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  nm.itemNew.hItem = hItem;
  nm.itemNew.stateMask = static_cast<UINT>(-1);
  ::SendMessageA(data->listWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&nm.itemNew));
  nm.itemOld = nm.itemNew;
  nm.action = (nm.itemNew.state & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND;
  nm.ptDrag = treePoint;
  const HWND hParent = ::GetParent(hWnd);
  SendNotify(hParent, hWnd, TVN_ITEMEXPANDING, &nm.hdr);
  data->expanding = TRUE;
  ::SendMessageA(data->listWnd, TVM_EXPAND, nm.action, reinterpret_cast<LPARAM>(hItem));
  data->expanding = FALSE;
  SendNotify(hParent, hWnd, TVN_ITEMEXPANDED, &nm.hdr);
}

void CloseAndFocus(HWND hWnd, ComboData* data) {
  data->tracking = FALSE;
  ReleaseMouse(hWnd);
  ShowDropDown(hWnd, data, FALSE);
  ::SetFocus(hWnd);
}

// A press while the list is open: the point is looked up in the tree.
void PressInOpenList(HWND hWnd, ComboData* data, POINT point) {
  const HWND hTree = ComboTree(data);
  TVHITTESTINFO hit = {point, 0, nullptr};
  ::MapWindowPoints(hWnd, hTree, &hit.pt, 1);
  RECT client, window;
  ::GetClientRect(hTree, &client);
  ::GetWindowRect(hTree, &window);
  POINT screen = point;
  ::ClientToScreen(hWnd, &screen);
  if (::PtInRect(&client, hit.pt)) {
    ::SendMessageA(hTree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.hItem && (hit.flags & TVHT_ONITEMBUTTON)) {
      ToggleExpanded(hWnd, data, hit.hItem, hit.pt);
    } else if (hit.hItem && (hit.flags & TVHT_ONITEM)) {
      SelectTreeItem(data, hit.hItem);
      CloseAndFocus(hWnd, data);
    }
    return;
  }
  if (::PtInRect(&window, screen) && hit.pt.x >= client.right && hit.pt.y >= 0 && hit.pt.y < client.bottom) {
    // The tree's vertical scroll bar: the tree runs it, then the control takes the mouse back.
    data->tracking = FALSE;
    ::ReleaseCapture();
    const LPARAM where = MAKELPARAM(screen.x, screen.y);
    const LRESULT code = ::SendMessageA(hTree, WM_NCHITTEST, 0, where);
    ::SendMessageA(hTree, WM_NCLBUTTONDOWN, static_cast<WPARAM>(code), where);
    ::SetCapture(hWnd);
    return;
  }
  CloseAndFocus(hWnd, data);
}

}  // namespace

void RepaintField(const ComboData* data) { ::InvalidateRect(data->editWnd, nullptr, TRUE); }

LRESULT ShowDropDown(HWND hWnd, ComboData* data, BOOL show) {
  if (!IsDropDown(data)) return TRUE;
  if (show && !data->droppedDown) {
    // The focus moves before the list is shown: a focus change after it would
    // leave the list off the screen under Wine, though shown to Windows.
    data->droppedDown = TRUE;
    if (IsList(data)) {
      ::SetCapture(hWnd);
      ::SetFocus(hWnd);
      RepaintField(data);
    } else {
      ::SetFocus(data->editWnd);
    }
    KeepTreeDrawn(data, TRUE);
    RECT window;
    ::GetWindowRect(hWnd, &window);
    ::SetWindowPos(data->listWnd, HWND_TOPMOST, window.left, window.bottom, window.right - window.left,
                   data->listHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  } else if (!show && data->droppedDown) {
    HideList(data);
    if (IsList(data)) {
      ReleaseMouse(hWnd);
      ::SetFocus(hWnd);
      RepaintField(data);
    } else {
      ::SetFocus(data->editWnd);
    }
  }
  if (show) {
    MSG pending;
    ::PeekMessageA(&pending, hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
  }
  return TRUE;
}

void HideList(ComboData* data) {
  if (!data->droppedDown) return;
  ::ShowWindow(data->listWnd, SW_HIDE);
  KeepTreeDrawn(data, FALSE);
  data->droppedDown = FALSE;
}

void KeepTreeDrawn(const ComboData* data, BOOL drawn) {
  // A tree that draws itself lays out and redraws at every insertion, which
  // under Wine costs far more than the insertion; hidden, it need not. Laid out
  // again, it brings the item selected meanwhile into view.
  ::SendMessageA(data->innerTreeWnd, WM_SETREDRAW, drawn, 0);
  if (drawn)
    ::SendMessageA(data->innerTreeWnd, TVM_ENSUREVISIBLE, 0,
                   ::SendMessageA(data->innerTreeWnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

void OnSetFocus(ComboData* data) {
  data->hasFocus = TRUE;
  if (IsList(data)) {
    RepaintField(data);
  } else {
    ::SetFocus(data->editWnd);
    ::SendMessageA(data->editWnd, EM_SETSEL, 0, -1);
  }
}

void OnKillFocus(HWND hWnd, ComboData* data, HWND hNewFocus) {
  if (!IsList(data)) return;
  if (hNewFocus && (hNewFocus == data->listWnd || ::IsChild(data->listWnd, hNewFocus))) return;
  data->hasFocus = FALSE;
  if (data->droppedDown) {
    HideList(data);
    data->tracking = FALSE;
    ReleaseMouse(hWnd);
  }
  RepaintField(data);
}

void OnEditKillFocus(ComboData* data) {
  ::SendMessageA(data->editWnd, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  // A click on the drop button takes the focus first; the click itself then closes the list.
  const HWND hFocus = ::GetFocus();
  if (IsDropDown(data) && (!hFocus || hFocus != data->buttonWnd)) HideList(data);
}

void OnLButtonDown(HWND hWnd, ComboData* data, POINT point) {
  data->tracking = TRUE;
  if (!IsDropDown(data)) {
    ::SetFocus(hWnd);
    return;
  }
  if (data->droppedDown) {
    PressInOpenList(hWnd, data, point);
    return;
  }
  RECT window;
  ::GetWindowRect(hWnd, &window);
  POINT screen = point;
  ::ClientToScreen(hWnd, &screen);
  if (!::PtInRect(&window, screen)) return;
  ::SetFocus(hWnd);
  if (IsList(data)) ShowDropDown(hWnd, data, TRUE);
}

void OnMouseMove(HWND hWnd, ComboData* data, POINT point) {
  if (!IsDropDown(data) || !data->droppedDown || !(data->style & DBES_TRACKSELECT) || !data->tracking) return;
  const HWND hTree = ComboTree(data);
  RECT window, client;
  ::GetWindowRect(hTree, &window);
  ::GetClientRect(hTree, &client);
  POINT screen = point;
  ::ClientToScreen(hWnd, &screen);
  if (screen.x < window.left || screen.x >= window.right) return;
  TVHITTESTINFO hit = {screen, 0, nullptr};
  ::ScreenToClient(hTree, &hit.pt);
  const HTREEITEM hCaret = NextItem(data, TVGN_CARET, nullptr);
  if (hit.pt.y < 0) {
    SelectTreeItem(data, NextItem(data, TVGN_PREVIOUSVISIBLE, hCaret));
  } else if (hit.pt.y >= client.bottom) {
    SelectTreeItem(data, NextItem(data, TVGN_NEXTVISIBLE, hCaret));
  } else {
    ::SendMessageA(hTree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.hItem && hit.hItem != hCaret) SelectTreeItem(data, hit.hItem);
  }
}

void OnCancelMode(HWND hWnd, ComboData* data) {
  if (!data->droppedDown) return;
  HideList(data);
  if (IsList(data)) {
    ReleaseMouse(hWnd);
    RepaintField(data);
  }
}

}  // namespace moxctl
