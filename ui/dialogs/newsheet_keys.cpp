// CNewPropertySheet: keyboard navigation across the sheet and the active page,
// mnemonics, the focus checks and the default button.
#include "dialogs/newsheet.h"

#include <algorithm>
#include <vector>

namespace {

bool KeyDown(int vk) { return ::GetKeyState(vk) < 0; }

UINT DialogCode(HWND hWnd, MSG* pMsg = nullptr) {
  return static_cast<UINT>(::SendMessageA(hWnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(pMsg)));
}

// Gives the control the focus, selecting all the text of an edit field.
void FocusControl(HWND hCtl) {
  ::SetFocus(hCtl);
  if (DialogCode(hCtl) & DLGC_HASSETSEL) ::SendMessageA(hCtl, EM_SETSEL, 0, -1);
}

// How long a push button shows pressed when its mnemonic clicks it.
const DWORD kMnemonicPressMs = 100;

}  // namespace

BOOL CNewPropertySheet::PreTranslateMessage(MSG* pMsg) {
  if (!m_hWnd) return FALSE;
  if (pMsg->message == WM_KICKIDLE) {
    CheckFocusChange();
    return TRUE;
  }
  // A focus check follows every input, once.
  MSG pending;
  while (::PeekMessageA(&pending, m_hWnd, WM_KICKIDLE, WM_KICKIDLE, PM_REMOVE)) {
  }
  PostMessage(WM_KICKIDLE);

  if (ProcessChars(pMsg) || ProcessTab(pMsg)) return TRUE;
  MoxPropertyPage* pPage = GetActivePage();
  if (pPage && pPage->m_hWnd && ::IsChild(pPage->m_hWnd, pMsg->hwnd) && pPage->IsDialogMessage(pMsg)) return TRUE;
  if (IsDialogMessage(pMsg)) return TRUE;
  return CWnd::PreTranslateMessage(pMsg);
}

void CNewPropertySheet::CheckFocusChange() {
  HWND hFocus = ::GetFocus();
  if (hFocus == m_hWndLastFocus) return;
  CheckDefaultButton(m_hWndLastFocus, hFocus);
  m_hWndLastFocus = hFocus;
}

void CNewPropertySheet::CheckDefaultButton(HWND hWndOldFocus, HWND hWndNewFocus) {
  m_hWndDefault = AfxCheckDefaultButton(m_hWnd, hWndOldFocus, hWndNewFocus);
}

BOOL CNewPropertySheet::ProcessTab(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_TAB) return FALSE;
  HWND hFocus = ::GetFocus();
  if (hFocus && (DialogCode(hFocus, pMsg) & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) return FALSE;
  if (KeyDown(VK_CONTROL)) {
    // A wizard has no tabs to step through.
    if (m_tabs.m_hWnd && m_tabs.NextTab(!KeyDown(VK_SHIFT))) m_tabs.SetFocus();
    return TRUE;
  }
  MoxPropertyPage* pPage = GetActivePage();
  if (!KeyDown(VK_SHIFT) || !pPage || !pPage->m_hWnd || ::IsChild(pPage->m_hWnd, pMsg->hwnd)) return FALSE;
  if (::GetNextDlgTabItem(m_hWnd, pMsg->hwnd, TRUE) != pPage->m_hWnd) return FALSE;
  HWND hLast = ::GetNextDlgTabItem(pPage->m_hWnd, ::GetWindow(pPage->m_hWnd, GW_CHILD), TRUE);
  if (hLast) FocusControl(hLast);
  return TRUE;
}

BOOL CNewPropertySheet::ProcessChars(MSG* pMsg) {
  const bool isChar = pMsg->message == WM_CHAR;
  if (!isChar && !(pMsg->message == WM_SYSCHAR && (::GetFocus() || KeyDown(VK_MENU)))) return FALSE;
  MoxPropertyPage* pPage = GetActivePage();
  if (pMsg->hwnd == m_hWnd || (pPage && pMsg->hwnd == pPage->m_hWnd)) return FALSE;
  const UINT code = DialogCode(pMsg->hwnd, pMsg);
  if ((code & DLGC_WANTALLKEYS) || (isChar && (code & DLGC_WANTCHARS))) return FALSE;
  const char ch = static_cast<char>(pMsg->wParam);
  CWnd* pControl = FindNextControl(CWnd::FromHandle(pMsg->hwnd), ch);
  if (!pControl) return FALSE;
  if (!::CallMsgFilterA(pMsg, MSGF_DIALOGBOX)) GotoControl(pControl, ch);
  return TRUE;
}

CWnd* CNewPropertySheet::FindNextControl(CWnd* pWnd, char ch) {
  MoxPropertyPage* pPage = GetActivePage();
  const bool hasPage = pPage && pPage->m_hWnd;
  const bool inPage = hasPage && ::IsChild(pPage->m_hWnd, pWnd->GetSafeHwnd());
  CWnd* pFound = hasPage ? pPage->FindNextControl(inPage ? pWnd->m_hWnd : nullptr, ch) : nullptr;
  if (!pFound) pFound = CWnd::FindNextControl(inPage ? pPage->m_hWnd : pWnd->GetSafeHwnd(), ch);
  return pFound;
}

void CNewPropertySheet::GotoControl(CWnd* pWnd, char ch) {
  // Disabled targets pass the search on, until a candidate comes up again.
  std::vector<HWND> seen;
  for (HWND hCandidate = pWnd->GetSafeHwnd();
       hCandidate && std::find(seen.begin(), seen.end(), hCandidate) == seen.end();) {
    seen.push_back(hCandidate);
    // A label stands for the tab stop after it in its container.
    HWND hTarget = hCandidate;
    if (::IsWindowEnabled(hCandidate) && (DialogCode(hCandidate) & DLGC_STATIC))
      hTarget = ::GetNextDlgTabItem(::GetParent(hCandidate), hCandidate, FALSE);
    if (hTarget && ::IsWindowEnabled(hTarget)) {
      const UINT code = DialogCode(hTarget);
      if (!(code & DLGC_BUTTON)) {
        FocusControl(hTarget);
      } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        ::SendMessageA(hTarget, BM_SETSTATE, TRUE, 0);
        ::Sleep(kMnemonicPressMs);
        ::SendMessageA(hTarget, BM_SETSTATE, FALSE, 0);
        ::SendMessageA(::GetParent(hTarget), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hTarget), BN_CLICKED),
                       reinterpret_cast<LPARAM>(hTarget));
      } else {
        ::SetFocus(hTarget);
        // The only control with the mnemonic is clicked as well (a check box toggles).
        if (FindNextControl(CWnd::FromHandle(hTarget), ch)->GetSafeHwnd() == hTarget) {
          ::SendMessageA(hTarget, WM_LBUTTONDOWN, MK_LBUTTON, 0);
          ::SendMessageA(hTarget, WM_LBUTTONUP, 0, 0);
        }
      }
      return;
    }
    CWnd* pNext = FindNextControl(CWnd::FromHandle(hTarget ? hTarget : hCandidate), ch);
    hCandidate = pNext->GetSafeHwnd();
  }
}

// Enter in a field presses the default button that IsDialogMessage asks for:
// the shown, enabled push button of the sheet with the default style (OK, or a
// wizard's Next or Finish). A wizard without one presses nothing, rather than
// taking Enter for OK, which would end it.
LRESULT CNewPropertySheet::OnGetDefID(WPARAM, LPARAM) {
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (::IsWindowVisible(h) && ::IsWindowEnabled(h) && (DialogCode(h) & DLGC_DEFPUSHBUTTON))
      return MAKELRESULT(::GetDlgCtrlID(h), DC_HASDEFID);
  return m_bWizardMode ? MAKELRESULT(0, DC_HASDEFID) : 0;
}

// Activation and focus.

void CNewPropertySheet::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  PostMessage(WM_KICKIDLE);
  if (nState == WA_INACTIVE) {
    HWND hFocus = ::GetFocus();
    if (hFocus && ::IsChild(m_hWnd, hFocus)) m_hWndSavedFocus = hFocus;
  }
  CWnd::OnActivate(nState, pWndOther, bMinimized);
}

void CNewPropertySheet::OnSetFocus(CWnd* pOldWnd) {
  if (m_hWndSavedFocus && ::IsWindow(m_hWndSavedFocus) && ::IsChild(m_hWnd, m_hWndSavedFocus)) {
    ::SetFocus(m_hWndSavedFocus);
    return;
  }
  CWnd::OnSetFocus(pOldWnd);
}
