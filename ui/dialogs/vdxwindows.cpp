// The stop-splash broadcast and right-to-left re-creation of a control.
#include "dialogs/vdxutil.h"

namespace {

BOOL CALLBACK PostStopToOwner(HWND hWnd, LPARAM lParam) {
  DWORD pid = 0;
  DWORD tid = ::GetWindowThreadProcessId(hWnd, &pid);
  if (pid == ::GetCurrentProcessId()) {
    static const UINT stop = ::RegisterWindowMessageA(MOX_STOP_SPLASH_MESSAGE_NAME);
    ::PostThreadMessageA(tid, stop, static_cast<WPARAM>(lParam), 0);
  }
  return TRUE;
}

const DWORD kRightToLeft = WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;

// Items of a combo box or list box, read with the length each one has.
void ReadItems(HWND hWnd, UINT countMsg, UINT lengthMsg, UINT textMsg, CStringArray& items) {
  const int count = static_cast<int>(::SendMessageA(hWnd, countMsg, 0, 0));
  for (int i = 0; i < count; ++i) {
    CString text;
    int length = static_cast<int>(::SendMessageA(hWnd, lengthMsg, i, 0));
    if (length > 0) {
      int got = static_cast<int>(
          ::SendMessageA(hWnd, textMsg, i, reinterpret_cast<LPARAM>(text.GetBuffer(length))));
      text.ReleaseBuffer(got > 0 && got <= length ? got : 0);
    }
    items.Add(text);
  }
}

int DroppedHeight(HWND hCombo) {
  RECT r = {0, 0, 0, 0};
  ::SendMessageA(hCombo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
  return r.bottom - r.top;
}

// The height of the drop-down list window of a "DBEComboBox": its data block,
// in the window's extra word, holds that window third.
int TreeComboListHeight(HWND hWnd) {
  const HWND* block = reinterpret_cast<const HWND*>(::GetWindowLongPtrA(hWnd, 0));
  if (!block || !::IsWindow(block[2])) return 0;
  RECT r;
  ::GetWindowRect(block[2], &r);
  return r.bottom - r.top;
}

}  // namespace

void VdxCancelSplashBox(BOOL bAtOnce) {
  CWinApp* app = AfxGetApp();
  CWnd* pMainWnd = app ? app->m_pMainWnd : nullptr;
  if (pMainWnd && pMainWnd->m_hWnd && !pMainWnd->IsWindowVisible()) {
    pMainWnd->ShowWindow(SW_SHOW);
    pMainWnd->UpdateWindow();
    pMainWnd->SetForegroundWindow();
  }
  ::EnumWindows(&PostStopToOwner, bAtOnce);
}

void VdxMakeRTL(HWND hParent, CWnd* pControl, UINT nID, BOOL bSetFocus) {
  HWND hOld = pControl->GetSafeHwnd();
  if (!hOld) return;
  char cls[257] = {};
  ::GetClassNameA(hOld, cls, 256);
  const DWORD style = pControl->GetStyle();
  const DWORD exStyle = pControl->GetExStyle() | kRightToLeft;
  HFONT hFont = reinterpret_cast<HFONT>(::SendMessageA(hOld, WM_GETFONT, 0, 0));
  CRect rect;
  pControl->GetWindowRect(&rect);
  HWND hBefore = ::GetWindow(hOld, GW_HWNDPREV);
  CString text;
  pControl->GetWindowText(text);

  int width = rect.Width(), height = rect.Height();
  CStringArray items;
  const bool combo = lstrcmpA(cls, "ComboBox") == 0, list = lstrcmpA(cls, "ListBox") == 0;
  const int droppedHeight = combo ? DroppedHeight(hOld) : 0;
  if (combo) {
    height += droppedHeight;
    ReadItems(hOld, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, items);
  } else if (lstrcmpA(cls, "DBEComboBox") == 0) {
    height += TreeComboListHeight(hOld);
  } else if (list) {
    ReadItems(hOld, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, items);
  }

  CPoint topLeft = rect.TopLeft();
  ::ScreenToClient(hParent, &topLeft);
  // An object that owns the control owns the new one; a temporary wrapper is
  // left behind with the old window.
  const bool owned = CWnd::FromHandlePermanent(hOld) == pControl;
  pControl->DestroyWindow();
  HMENU id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID));
  HWND hNew = nullptr;
  if (owned) {
    if (pControl->CreateEx(exStyle, cls, text, style, topLeft.x, topLeft.y, width, height, hParent, id))
      hNew = pControl->m_hWnd;
  } else {
    HINSTANCE hInst = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(hParent, GWLP_HINSTANCE));
    hNew = ::CreateWindowExA(exStyle, cls, text, style, topLeft.x, topLeft.y, width, height, hParent, id, hInst,
                             nullptr);
  }
  if (!hNew) return;
  if (lstrcmpA(cls, "SysListView32") != 0 && lstrcmpA(cls, "SysTreeView32") != 0)
    ::SendMessageA(hNew, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
  // Back after the window that was before it, or first again when it was the
  // first (a new window is made last), which keeps the tab order.
  ::SetWindowPos(hNew, hBefore ? hBefore : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (int i = 0; i < items.GetSize(); ++i)
    ::SendMessageA(hNew, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(items[i])));
  // The list's height follows the window height by a rule of the system's own
  // (under Wine creation and resizing differ by two pixels): correct the window
  // height by the difference until the old list height is back.
  for (int step = 0; combo && step < 3 && DroppedHeight(hNew) != droppedHeight; ++step) {
    height += droppedHeight - DroppedHeight(hNew);
    ::SetWindowPos(hNew, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (bSetFocus) {
    ::SetFocus(hNew);
    if (lstrcmpA(cls, "Edit") == 0) ::PostMessageA(hNew, EM_SETSEL, 0, -1);
  }
  ::RedrawWindow(hNew, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void VdxMakeRTL(HWND hParent, UINT nID, BOOL bSetFocus) {
  HWND hControl = ::GetDlgItem(hParent, static_cast<int>(nID));
  if (!hControl) return;
  VdxMakeRTL(hParent, CWnd::FromHandle(hControl), nID, bSetFocus);
}
