// Help keys and the control under the mouse.
#include "dialogs/vdxutil.h"

namespace {

// GetKeyState sets the high bit, and so the sign, while the key is down.
bool Down(int vk) { return ::GetKeyState(vk) < 0; }
// Bit 30 is set when the key was already down, so auto-repeat does not count as another press.
bool FirstPress(const MSG* pMsg) { return (pMsg->lParam & (1L << 30)) == 0; }

bool IsHelpKey(const MSG* pMsg, UINT message, WPARAM key, bool shift) {
  return pMsg->message == message && pMsg->wParam == key && FirstPress(pMsg) && Down(VK_SHIFT) == shift &&
         !Down(VK_CONTROL) && !Down(VK_MENU);
}

}  // namespace

BOOL VdxIsF1HelpKey(MSG* pMsg) { return IsHelpKey(pMsg, WM_KEYDOWN, VK_F1, false); }
BOOL VdxIsShiftF1HelpKey(MSG* pMsg) { return IsHelpKey(pMsg, WM_KEYDOWN, VK_F1, true); }
// Windows reports F10 as a system key, hence the different message.
BOOL VdxIsShiftF10HelpKey(MSG* pMsg) { return IsHelpKey(pMsg, WM_SYSKEYDOWN, VK_F10, true); }

BOOL VdxIsGroupBox(CWnd* pWnd) {
  HWND hWnd = pWnd->GetSafeHwnd();
  if (!hWnd) return FALSE;
  char name[31] = {};
  ::GetClassNameA(hWnd, name, 30);
  // The class is checked too, because the low style bits mean something else in other window
  // classes.
  return lstrcmpiA(name, "Button") == 0 && (pWnd->GetStyle() & 7) == 7;
}

CWnd* VdxGetControlInGroupBox(CWnd* pParent, CWnd* pGroupBox, CPoint point) {
  HWND hGroup = pGroupBox->GetSafeHwnd();
  for (HWND h = ::GetWindow(pParent->GetSafeHwnd(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    // The group box covers the controls inside it, which are its siblings, so it would match as
    // well.
    if (h == hGroup) continue;
    RECT r;
    ::GetWindowRect(h, &r);
    if (::PtInRect(&r, point) && ::IsWindowVisible(h)) return CWnd::FromHandle(h);
  }
  return nullptr;
}

CWnd* VdxGetControlUnderMouse(CWnd* pParent, CPoint& point) {
  HWND hParent = pParent->GetSafeHwnd();
  if (!hParent) return nullptr;
  // A converted copy: the group box search below needs the original screen coordinates.
  CPoint client = point;
  ::ScreenToClient(hParent, &client);
  HWND hChild = ::ChildWindowFromPoint(hParent, client);
  if (!hChild || hChild == hParent) return nullptr;
  CWnd* pChild = CWnd::FromHandle(hChild);
  return VdxIsGroupBox(pChild) ? VdxGetControlInGroupBox(pParent, pChild, point) : pChild;
}
