// CNewPropertySheet: the modal loop and the end of the window.
#include "dialogs/newsheet.h"

namespace {

// An owner with this style bit gets no WM_ENTERIDLE from the loop.
const DWORD kOwnerNoIdleStyle = 0x0100;
const DWORD kModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

}  // namespace

INT_PTR CNewPropertySheet::DoModal() {
  // A sheet that already has a window is refused, so its running loop and result stay untouched.
  if (m_hWnd) return MOX_SHEET_CREATE_FAILED;
  m_bModeless = FALSE;
  CWinApp* pApp = AfxGetApp();
  if (pApp) pApp->EnableModeless(FALSE);
  HWND hWndTop = nullptr;
  CWnd* pOwner = AfxGetSafeOwner(m_pParentWnd, &hWndTop);
  // This top-level window is disabled apart from the owner and enabled again at the end, even when
  // Create fails.
  if (hWndTop) ::EnableWindow(hWndTop, FALSE);

  int result = MOX_SHEET_CREATE_FAILED;
  if (Create(pOwner, kModalStyle, WS_EX_DLGMODALFRAME)) {
    const HWND hOwner = pOwner->GetSafeHwnd();
    // Only an owner that was still enabled is disabled and flagged, so DestroyWindow never enables
    // one that was disabled beforehand.
    if (hOwner && ::IsWindowEnabled(hOwner)) {
      ::EnableWindow(hOwner, FALSE);
      m_bParentDisabled = TRUE;
    }
    SetActiveWindow();
    m_nModalResult = -1;
    bool shown = IsWindowVisible() != FALSE;
    bool quit = false;
    while (!quit && m_nModalResult == -1 && ::IsWindow(m_hWnd)) {
      MSG peek;
      if (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
        if (hOwner && !(::GetWindowLongA(hOwner, GWL_STYLE) & kOwnerNoIdleStyle))
          ::SendMessageA(hOwner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
        // kModalStyle lacks WS_VISIBLE, so the sheet is shown once the queue first runs empty,
        // after its start-up messages are handled.
        if (!shown) {
          ShowWindow(SW_SHOWNORMAL);
          shown = true;
        }
      }
      do {
        if (!PumpMessage()) {
          // The quit belongs to the outer loop: it is posted again with its code.
          AfxPostQuitMessage(static_cast<int>(m_msgCur.wParam));
          m_nModalResult = IDCANCEL;
          quit = true;
          break;
        }
      } while (m_nModalResult == -1 && ::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
    result = m_nModalResult;
  }
  // After a handler called EndDialog the window is already gone; after WM_QUIT it still exists and
  // is ended here with 2.
  if (m_hWnd) EndDialog(result);
  if (pApp) pApp->EnableModeless(TRUE);
  if (hWndTop) ::EnableWindow(hWndTop, TRUE);
  return result;
}

BOOL CNewPropertySheet::PumpMessage() {
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (::CallMsgFilterA(&m_msgCur, MSGF_DIALOGBOX)) return TRUE;
  // The walk climbs from the message's window to the sheet, giving each PreTranslateMessage a
  // chance to consume it before dispatch.
  if (!WalkPreTranslateTree(m_hWnd, &m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

void CNewPropertySheet::EndDialog(int nResult) {
  // Storing the result first ends DoModal's loop once the current message returns.
  m_nModalResult = nResult;
  DestroyWindow();
}

BOOL CNewPropertySheet::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
  // The owner must be enabled before the sheet hides, or Windows may activate another
  // application's window.
  if (m_bParentDisabled && hOwner) ::EnableWindow(hOwner, TRUE);
  m_bParentDisabled = FALSE;
  HWND hFocus = ::GetFocus();
  if (hFocus && ::IsChild(m_hWnd, hFocus)) {
    ::SetFocus(m_hWnd);
    m_hWndSavedFocus = nullptr;
  }
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  if (hOwner) ::SetActiveWindow(hOwner);
  m_hWndDefault = m_hWndLastFocus = m_hWndSavedFocus = nullptr;
  const BOOL destroyed = CWnd::DestroyWindow();
  // The font goes last, when no control can still be drawing with it.
  if (m_hFont) {
    ::DeleteObject(m_hFont);
    m_hFont = nullptr;
  }
  return destroyed;
}
