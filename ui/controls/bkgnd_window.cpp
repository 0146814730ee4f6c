// "IBkgndWindow": the window that carries a combo box's drop-down tree. It is a
// child of the desktop, so that the list can reach beyond the dialog; the tree
// fills it. Tree-view messages and keys go to the tree, and the tree's
// notifications go to the combo box (the parent of the partner field) as if
// this window had sent them.
#include "controls/notify_forward.h"
#include "controls/treecombo.h"
#include "controls/window_data.h"

namespace {

using namespace moxctl;

struct BkgndWindowData {
  HWND treeWnd;      // the tree view ("SysTreeView32") filling the window
  HWND partnerWnd;   // the combo box's edit or text field; its parent is the combo box
  BOOL newLook;      // the operating system's major version is above 3
  HFONT font;        // the font set on the window, or the stock system font
  BOOL clickSelect;  // the last tree input was a mouse click (NM_CLICK; TVN_KEYDOWN clears it)
  DWORD comboStyle;  // the combo box's creation style; its low two bits give the combo type
};

const DWORD kRightToLeftOff = WS_EX_LEFTSCROLLBAR | WS_EX_RIGHT;

BOOL OnNcCreate(HWND hWnd, WPARAM wParam, LPARAM lParam) {
  if (!::DefWindowProcA(hWnd, WM_NCCREATE, wParam, lParam)) return FALSE;
  BkgndWindowData* data = AllocWindowData<BkgndWindowData>(hWnd);
  if (!data) return FALSE;
  data->newLook = NewLook();
  data->font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
  const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  const DWORD exStyle = (cs->dwExStyle & WS_EX_RTLREADING) ? cs->dwExStyle & ~kRightToLeftOff : 0;
  data->treeWnd = ::CreateWindowExA(exStyle, WC_TREEVIEWA, "", (cs->style | WS_CHILD | WS_VISIBLE) & ~WS_POPUP,
                                    0, 0, 10, 10, hWnd, nullptr, cs->hInstance, nullptr);
  // The tree has the border and the scroll bars.
  ::SetWindowLongA(hWnd, GWL_STYLE, cs->style & ~(WS_BORDER | WS_VSCROLL | WS_HSCROLL));
  return TRUE;
}

HWND ComboOf(const BkgndWindowData* data) { return data->partnerWnd ? ::GetParent(data->partnerWnd) : nullptr; }

void SelectPartnerText(const BkgndWindowData* data, BOOL all) {
  ::SendMessageA(data->partnerWnd, EM_SETSEL, all ? 0 : static_cast<WPARAM>(-1), all ? -1 : 0);
}

LRESULT OnTreeNotify(HWND hWnd, BkgndWindowData* data, NMHDR* pHdr) {
  const HWND hCombo = ComboOf(data);
  switch (pHdr->code) {
    case TVN_KEYDOWN: {
      data->clickSelect = FALSE;
      const WORD vk = reinterpret_cast<NMTVKEYDOWN*>(pHdr)->wVKey;
      if (vk == VK_RETURN || vk == VK_SPACE) ::SendMessageA(hCombo, DBECM_SHOWDROPDOWN, 0, 0);
      return 0;
    }
    case TVN_SELCHANGING: {
      if (ForwardNotify(hCombo, hWnd, pHdr)) return 1;
      ShowItemText(data->treeWnd, reinterpret_cast<NMTREEVIEWA*>(pHdr)->itemNew.hItem, data->partnerWnd);
      if ((data->comboStyle & 3) == DBES_DROPDOWN) SelectPartnerText(data, TRUE);
      return 0;
    }
    case TVN_SELCHANGED:
      // A selection made with the mouse closes the list.
      if (data->clickSelect) ::SendMessageA(hCombo, DBECM_SHOWDROPDOWN, 0, 0);
      return ForwardNotify(hCombo, hWnd, pHdr);
    case TVN_GETDISPINFO:
    case TVN_SETDISPINFO:
    case TVN_ITEMEXPANDING:
    case TVN_ITEMEXPANDED:
    case TVN_BEGINDRAG:
    case TVN_BEGINRDRAG:
    case TVN_DELETEITEM:
    case TVN_BEGINLABELEDIT:
    case TVN_ENDLABELEDIT:
      return ForwardNotify(hCombo, hWnd, pHdr);
    case NM_KILLFOCUS:
      SelectPartnerText(data, FALSE);
      return 0;
    case NM_SETFOCUS:
      SelectPartnerText(data, TRUE);
      return 0;
    case NM_CLICK:
      data->clickSelect = TRUE;
      return 0;
    default:
      return 0;
  }
}

void OnSetFont(BkgndWindowData* data, WPARAM wParam, LPARAM lParam) {
  data->font = wParam ? reinterpret_cast<HFONT>(wParam) : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
  ::SendMessageA(data->treeWnd, WM_SETFONT, wParam, LOWORD(lParam));
}

HFONT GetSetFont(const BkgndWindowData* data) {
  return data->font == ::GetStockObject(SYSTEM_FONT) ? nullptr : data->font;
}

}  // namespace

LRESULT CALLBACK IBkWinProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return OnNcCreate(hWnd, wParam, lParam);
  BkgndWindowData* data = WindowData<BkgndWindowData>(hWnd);
  if (!data) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  if (message >= TV_FIRST && message <= TV_FIRST + 0xFF)
    return ::SendMessageA(data->treeWnd, message, wParam, lParam);
  switch (message) {
    case WM_NCHITTEST:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
      return ::SendMessageA(data->treeWnd, message, wParam, lParam);
    case WM_NCDESTROY:
      FreeWindowData(hWnd);
      break;
    case WM_SIZE:
      ::SetWindowPos(data->treeWnd, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOACTIVATE | SWP_NOZORDER);
      break;
    case WM_SETFOCUS:
      ::SetFocus(data->treeWnd);
      return 0;
    case WM_SETFONT:
      OnSetFont(data, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetSetFont(data));
    case IBKM_SETPARTNER:
      data->partnerWnd = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(data->treeWnd);
    case IBKM_SETCOMBOSTYLE:
      data->comboStyle = static_cast<DWORD>(lParam);
      return 0;
    case WM_NOTIFY: {
      NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
      return pHdr && pHdr->hwndFrom == data->treeWnd ? OnTreeNotify(hWnd, data, pHdr) : 0;
    }
    default:
      break;
  }
  return ::DefWindowProcA(hWnd, message, wParam, lParam);
}
