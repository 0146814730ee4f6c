// "DBEComboBox": a combo box whose list is a tree view. Creation and end of the
// control, its window procedure, the tree-view messages it hands to its tree,
// and the tree's notifications, which its parent receives as if the control
// were the tree.
#include "controls/dbecombo.h"

#include "controls/module.h"
#include "controls/notify_forward.h"
#include "controls/search_index.h"
#include "controls/treecombo.h"
#include "controls/window_data.h"
#include "res/moxcmn_ids.h"

#include <cstddef>
#include <new>

namespace moxctl {

// VdxMakeRTL reads the drop-down window from the block's third word.
static_assert(offsetof(ComboData, listWnd) == 2 * sizeof(HWND), "listWnd is the block's third field");

// The type is worked out from data->style at each call, so the style must be stored before
// anything asks for it; OnNcCreate does that before MakeParts.
int ComboType(const ComboData* data) {
  const int type = static_cast<int>(data->style & 3);
  return type == 0 ? DBES_DROPDOWN : type;
}

bool IsDropDown(const ComboData* data) { return ComboType(data) != DBES_SIMPLE; }

// For DBES_SIMPLE innerTreeWnd stays null and listWnd is the tree itself. For the drop-down types
// the answer is right once MakeParts has stored innerTreeWnd, which is why the search index is
// made after it.
HWND ComboTree(const ComboData* data) { return data->innerTreeWnd ? data->innerTreeWnd : data->listWnd; }

// The caller's DC gets its former font back before the return. The size starts at zero, so a
// failed measurement gives 0.
int ComboTextHeight(HDC hDC, const ComboData* data) {
  HGDIOBJ old = ::SelectObject(hDC, data->font);
  SIZE size = {0, 0};
  ::GetTextExtentPoint32A(hDC, "Aj", 2, &size);
  ::SelectObject(hDC, old);
  return size.cy;
}

}  // namespace moxctl

namespace {

using namespace moxctl;

// Extended style bits that the parts do not inherit from a right-to-left control.
const DWORD kRightToLeftOff = WS_EX_LEFTSCROLLBAR | WS_EX_RIGHT;

// Carries over the scroll bars and the three tree looks; other bits of the combo box's style do
// not reach the tree.
DWORD TreeStyle(DWORD style) {
  DWORD tree = WS_CHILD | WS_VISIBLE | (style & (WS_VSCROLL | WS_HSCROLL));
  if (style & DBES_HASBUTTONS) tree |= TVS_HASBUTTONS;
  if (style & DBES_HASLINES) tree |= TVS_HASLINES;
  if (style & DBES_LINESATROOT) tree |= TVS_LINESATROOT;
  return tree;
}

// For a child window the menu argument carries the child's ID. The 10 by 10 size is provisional:
// LayOut places the parts in the control, and ShowDropDown sizes the drop-down window.
HWND MakeChild(DWORD exStyle, LPCSTR className, DWORD style, HWND hParent, int nID) {
  return ::CreateWindowExA(exStyle, className, "", style, 0, 0, 10, 10, hParent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(nID)), MoxGetInstanceHandle(), nullptr);
}

// The parts: the field, and either the tree itself or the drop button and the
// drop-down window with the tree inside.
void MakeParts(HWND hWnd, ComboData* data, const CREATESTRUCTA* cs) {
  const bool rtl = (cs->dwExStyle & WS_EX_RTLREADING) != 0;
  // Without right-to-left reading the parts get none of the control's extended styles.
  const DWORD childEx = rtl ? cs->dwExStyle & ~kRightToLeftOff : 0;
  const DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_NOHIDESEL | ((cs->style & DBES_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
  const DWORD treeStyle = TreeStyle(static_cast<DWORD>(cs->style));
  if (ComboType(data) == DBES_SIMPLE) {
    data->editWnd = MakeChild(childEx, IEDITCONTROL_CLASS, editStyle, hWnd, 1);
    data->listWnd = MakeChild(childEx | WS_EX_TOOLWINDOW, WC_TREEVIEWA, treeStyle, hWnd, 3);
    return;
  }
  if (ComboType(data) == DBES_DROPDOWNLIST)
    data->editWnd = MakeChild(childEx, "Static", WS_CHILD | WS_VISIBLE, hWnd, 1);
  else
    data->editWnd = MakeChild(childEx, IEDITCONTROL_CLASS, editStyle, hWnd, 1);
  data->buttonWnd = MakeChild(childEx, "BUTTON", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, hWnd, 2);
  // The window is created without WS_VISIBLE, so the list starts closed, in step with droppedDown.
  // Its parent is the desktop, so destroying the control does not destroy it; OnNcDestroy must.
  data->listWnd = MakeChild(childEx | WS_EX_TOOLWINDOW, IBKGNDWINDOW_CLASS, (treeStyle & ~WS_VISIBLE) | WS_BORDER,
                            ::GetDesktopWindow(), 0);
  data->arrowBitmap = ::LoadBitmapA(MoxGetInstanceHandle(), MAKEINTRESOURCEA(IDB_MOX_DROPARROW));
  // A control created 200 high gets a list 176 high. Later resizing of the control leaves this
  // value alone.
  data->listHeight = cs->cy - 24;
  // One message does two things: it tells the drop-down window which field it serves, through
  // which it finds this control, and it returns the tree inside. KeepTreeDrawn below sends to that
  // tree, so this must come first.
  data->innerTreeWnd =
      reinterpret_cast<HWND>(::SendMessageA(data->listWnd, IBKM_SETPARTNER, reinterpret_cast<WPARAM>(data->editWnd), 0));
  ::SendMessageA(data->listWnd, IBKM_SETCOMBOSTYLE, 0, cs->style);
  KeepTreeDrawn(data, FALSE);
}

// Returning FALSE makes the window's creation fail. The block is filled in before MakeParts, which
// reads the type from it; the search index comes last because it needs the finished tree.
BOOL OnNcCreate(HWND hWnd, WPARAM wParam, LPARAM lParam) {
  if (!::DefWindowProcA(hWnd, WM_NCCREATE, wParam, lParam)) return FALSE;
  ComboData* data = AllocWindowData<ComboData>(hWnd);
  if (!data) return FALSE;
  const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  data->style = static_cast<DWORD>(cs->style);
  data->newLook = NewLook();
  data->font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
  // Both brushes belong to the control and are deleted in OnNcDestroy. The system colours are read
  // here once.
  data->windowBrush = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  data->highlightBrush = ::CreateSolidBrush(::GetSysColor(COLOR_HIGHLIGHT));
  MakeParts(hWnd, data, cs);
  // If memory runs out the index is null and the control is still created; OnTreeNotify therefore
  // tests the pointer before each use.
  data->searchIndex = new (std::nothrow) SearchIndex(ComboTree(data));
  // The scroll bars are the tree's.
  ::SetWindowLongA(hWnd, GWL_STYLE, cs->style & ~(WS_VSCROLL | WS_HSCROLL));
  return TRUE;
}

// Frees what the control made. The font is left alone, since it is either a stock object or
// belongs to whoever set it. The block itself must outlive this call; the caller frees it
// afterwards.
void OnNcDestroy(ComboData* data) {
  // The drop-down window is not a child: it goes here.
  if (IsDropDown(data)) ::DestroyWindow(data->listWnd);
  delete data->searchIndex;
  if (data->arrowBitmap) ::DeleteObject(data->arrowBitmap);
  ::DeleteObject(data->windowBrush);
  ::DeleteObject(data->highlightBrush);
}

// A null font means the system font: the block stores the stock font, so that measuring has a real
// handle, while the parts receive the null and choose their own default. The layout is redone here
// because a font change brings no WM_SIZE.
void OnSetFont(HWND hWnd, ComboData* data, WPARAM wParam, LPARAM lParam) {
  data->font = wParam ? reinterpret_cast<HFONT>(wParam) : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
  // DBES_SIMPLE has no button, hence the null test.
  for (HWND part : {data->editWnd, data->listWnd, data->buttonWnd})
    if (part) ::SendMessageA(part, WM_SETFONT, wParam, LOWORD(lParam));
  RECT client;
  ::GetClientRect(hWnd, &client);
  LayOut(hWnd, data, client.right, client.bottom);
  if (lParam) ::InvalidateRect(hWnd, nullptr, TRUE);
}

// The tree-view message that a private message stands for; 0 for the others.
UINT TreeMessageOf(UINT message) {
  switch (message) {
    case DBECM_ENSUREVISIBLE: return TVM_ENSUREVISIBLE;
    case DBECM_GETCOUNT: return TVM_GETCOUNT;
    case DBECM_INSERTITEM: return TVM_INSERTITEMA;
    case DBECM_SORTCHILDRENCB: return TVM_SORTCHILDRENCB;
    case DBECM_SORTCHILDREN: return TVM_SORTCHILDREN;
    case DBECM_HITTEST: return TVM_HITTEST;
    case DBECM_SELECTITEM: return TVM_SELECTITEM;
    case DBECM_EXPAND: return TVM_EXPAND;
    case DBECM_DELETEITEM: return TVM_DELETEITEM;
    case DBECM_GETVISIBLECOUNT: return TVM_GETVISIBLECOUNT;
    case DBECM_SETITEM: return TVM_SETITEMA;
    case DBECM_GETITEM: return TVM_GETITEMA;
    case DBECM_GETNEXTITEM: return TVM_GETNEXTITEM;
    case DBECM_GETITEMRECT: return TVM_GETITEMRECT;
    case DBECM_GETINDENT: return TVM_GETINDENT;
    case DBECM_GETIMAGELIST: return TVM_GETIMAGELIST;
    case DBECM_SETIMAGELIST: return TVM_SETIMAGELIST;
    default: return 0;
  }
}

// The item is passed in because the text is shown during TVN_SELCHANGING, when the tree's own
// selection is still the old one. An edit field gets its whole text selected; a text field is
// repainted.
void ShowSelectedText(ComboData* data, HTREEITEM hItem) {
  ShowItemText(ComboTree(data), hItem, data->editWnd);
  if (ComboType(data) == DBES_DROPDOWNLIST)
    RepaintField(data);
  else
    ::SendMessageA(data->editWnd, EM_SETSEL, 0, -1);
}

// For the drop-down types the tree's notification comes through the drop-down window, which
// forwards it here, and this function sends it on to the parent. The result travels back the same
// way, so a nonzero answer to TVN_SELCHANGING keeps the old selection, and the field then keeps
// its text.
LRESULT OnTreeNotify(HWND hWnd, ComboData* data, NMHDR* pHdr) {
  const HWND hParent = ::GetParent(hWnd);
  switch (pHdr->code) {
    case TVN_SELCHANGING: {
      const LRESULT refused = ForwardNotify(hParent, hWnd, pHdr);
      if (!refused) ShowSelectedText(data, reinterpret_cast<NMTREEVIEWA*>(pHdr)->itemNew.hItem);
      return refused;
    }
    case NM_SETFOCUS:
    case NM_KILLFOCUS:
      // Whether the tree gains or loses the focus, the field is shown as unfocused: an edit field
      // loses its selection, since a start of -1 deselects.
      data->hasFocus = FALSE;
      if (ComboType(data) == DBES_DROPDOWNLIST)
        RepaintField(data);
      else
        ::SendMessageA(data->editWnd, EM_SETSEL, static_cast<WPARAM>(-1), 0);
      return 0;
    // During ToggleExpanded the 0 lets the tree go ahead. The parent gets one pair of
    // notifications from ToggleExpanded instead of two.
    case TVN_ITEMEXPANDING:
    case TVN_ITEMEXPANDED:
      // While the control expands an item itself it tells the parent once, itself.
      return data->expanding ? 0 : ForwardNotify(hParent, hWnd, pHdr);
    case TVN_GETDISPINFO:
      if (data->searchIndex) data->searchIndex->OnDisplayInfo(reinterpret_cast<NMTVDISPINFOA*>(pHdr)->item);
      return ForwardNotify(hParent, hWnd, pHdr);
    case TVN_SETDISPINFO:
    case TVN_ENDLABELEDIT:
      // A text the user edited, or one the parent is told to keep.
      if (data->searchIndex) data->searchIndex->Invalidate();
      return ForwardNotify(hParent, hWnd, pHdr);
    case TVN_KEYDOWN:
    case TVN_BEGINLABELEDIT:
    case TVN_SELCHANGED:
    case TVN_BEGINDRAG:
    case TVN_BEGINRDRAG:
    case TVN_DELETEITEM:
      // The parent's answer must go back to the tree: a nonzero one to TVN_BEGINLABELEDIT, for
      // instance, cancels the editing.
      return ForwardNotify(hParent, hWnd, pHdr);
    default:
      return 0;
  }
}

// A double click counts as another click, so quick clicks keep toggling. Closing by the button
// relies on OnEditKillFocus leaving the list open when the focus goes to the button: droppedDown
// is then still TRUE here and the click hides the list. Were it already hidden, the same click
// would open it again.
void OnCommand(HWND hWnd, ComboData* data, WPARAM wParam, LPARAM lParam) {
  const HWND hFrom = reinterpret_cast<HWND>(lParam);
  const UINT code = HIWORD(wParam);
  if (hFrom && hFrom == data->editWnd && code == EN_KILLFOCUS)
    OnEditKillFocus(data);
  else if (hFrom && hFrom == data->buttonWnd && (code == BN_CLICKED || code == BN_DOUBLECLICKED))
    ShowDropDown(hWnd, data, !data->droppedDown);
}

// A case that returns has finished with the message; one that breaks also gets the default
// handling at the end.
LRESULT OnMessage(HWND hWnd, ComboData* data, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCDESTROY:
      // OnNcDestroy still reads the block, so it runs before the block is freed; after that,
      // nothing here may touch data.
      OnNcDestroy(data);
      FreeWindowData(hWnd);
      break;
    case WM_SIZE:
      LayOut(hWnd, data, LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_PAINT:
      Paint(hWnd, data);
      return 0;
    // The control's text is the text of its field, so callers can treat the control like an
    // ordinary combo box.
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return ::SendMessageA(data->editWnd, message, wParam, lParam);
    case WM_SETFONT:
      OnSetFont(hWnd, data, wParam, lParam);
      return 0;
    case WM_GETFONT:
      // The stock font is reported as null, the usual answer for a window that has had no font
      // set.
      return data->font == ::GetStockObject(SYSTEM_FONT) ? 0 : reinterpret_cast<LRESULT>(data->font);
    case WM_SETFOCUS:
      OnSetFocus(data);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(hWnd, data, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
      // A read-only edit field sends this message too, so the type is checked as well as the
      // window.
      if (ComboType(data) != DBES_DROPDOWNLIST || reinterpret_cast<HWND>(lParam) != data->editWnd) break;
      return reinterpret_cast<LRESULT>(TextFieldColours(data, reinterpret_cast<HDC>(wParam)));
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!data->buttonWnd || pItem->hwndItem != data->buttonWnd) break;
      DrawDropButton(data, pItem);
      return TRUE;
    }
    case WM_COMMAND:
      OnCommand(hWnd, data, wParam, lParam);
      return 0;
    case WM_NOTIFY: {
      NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
      return pHdr && pHdr->hwndFrom == data->listWnd ? OnTreeNotify(hWnd, data, pHdr) : 0;
    }
    case WM_KEYDOWN:
      // These keys act on the tree while the focus is on the control. With a drop-down list,
      // Return comes back from the drop-down window as DBECM_SHOWDROPDOWN with 0 and closes the
      // list.
      if (wParam == VK_RETURN || wParam == VK_UP || wParam == VK_DOWN)
        ::SendMessageA(data->listWnd, WM_KEYDOWN, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The coordinates are signed: with the mouse captured, a point left of or above the control
      // is negative. A low word of 0xFFFB must be read as -5, not 65531.
      OnLButtonDown(hWnd, data, {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONUP:
      data->tracking = FALSE;
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(hWnd, data, {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_NCLBUTTONDOWN:
      if (ComboType(data) != DBES_DROPDOWNLIST) break;
      ::SetFocus(hWnd);
      ShowDropDown(hWnd, data, !data->droppedDown);
      return 0;
    case WM_CANCELMODE:
      OnCancelMode(hWnd, data);
      break;
    // Inside a dialog, arrow keys and characters come to the control instead of moving the focus
    // or choosing a button.
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    case DBECM_LIMITTEXT:
      return ::SendMessageA(data->editWnd, EM_LIMITTEXT, wParam, 0);
    case DBECM_SELECTSTRING:
      return SelectString(data, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
    case DBECM_FINDSTRINGEXACT:
      return FindStringExact(data, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
    case DBECM_SHOWDROPDOWN:
      return ShowDropDown(hWnd, data, static_cast<BOOL>(wParam));
    default:
      // The parameters pass unchanged. For DBES_SIMPLE listWnd is the tree; otherwise the
      // drop-down window hands messages in the tree-view range on to its tree.
      if (const UINT treeMessage = TreeMessageOf(message)) return ::SendMessageA(data->listWnd, treeMessage, wParam, lParam);
      break;
  }
  return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

}  // namespace

// WM_NCCREATE is handled first because it creates the block. Messages that arrive before it, or
// after WM_NCDESTROY has freed the block, get the default handling.
LRESULT CALLBACK dbecWinProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return OnNcCreate(hWnd, wParam, lParam);
  ComboData* data = WindowData<ComboData>(hWnd);
  if (!data) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  return OnMessage(hWnd, data, message, wParam, lParam);
}
