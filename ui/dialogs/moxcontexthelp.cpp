/*
 * Holds the help and context menu handling that several kinds of window share. TranslateHelpKeys
 * turns keys into messages to the container, whose menu handler can call ShowControlMenu to choose
 * the control, fill the menu and pass it to the caller's callback. SendWhatsThis and
 * StoreHelpRequest are the two ends of a help request: one fills in a HELPINFO, the other takes
 * the IDs out of it. No state is kept here; results go through the caller's pointers.
 */
#include "dialogs/moxcontexthelp.h"

#include "controls/module.h"
#include "dialogs/moxdialog.h"
#include "dialogs/vdxutil.h"
#include "res/moxcmn_ids.h"

namespace {

CString MenuText(UINT nID) {
  CString text;
  VdxLoadString(MoxGetInstanceHandle(), nID, text);
  return text;
}

bool IsEditCombo(HWND hControl, const CString& cls) {
  // The low two style bits hold the combo box type; simple (1) and drop-down (2) have an edit
  // field, a drop-down list (3) has none.
  return cls.CompareNoCase("COMBOBOX") == 0 && (::GetWindowLongA(hControl, GWL_STYLE) & 3) < CBS_DROPDOWNLIST;
}

// The screen position of a WM_CONTEXTMENU sent from the keyboard.
bool IsKeyboardPosition(CPoint point) { return point.x == -1 && point.y == -1; }

}  // namespace

namespace moxhelp {

CString ClassName(HWND hWnd) {
  // Zeroed, so that a failed call gives an empty name, which matches none of the classes compared.
  char name[257] = {};
  ::GetClassNameA(hWnd, name, 256);
  return CString(name);
}

BOOL TranslateHelpKeys(CWnd* pTarget, MSG* pMsg) {
  if (VdxIsShiftF1HelpKey(pMsg)) {
    pTarget->SendMessage(WM_SYSCOMMAND, SC_CONTEXTHELP, MAKELPARAM(pMsg->pt.x, pMsg->pt.y));
    return TRUE;
  }
  if (VdxIsShiftF10HelpKey(pMsg)) {
    // The position -1, -1 marks the keyboard form, which ShowControlMenu recognises. Without a
    // focus window the key is still consumed.
    if (HWND hFocus = ::GetFocus())
      pTarget->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hFocus), MAKELPARAM(-1, -1));
    return TRUE;
  }
  if (pMsg->message == WM_CONTEXTMENU && pMsg->hwnd != pTarget->m_hWnd) {
    pTarget->SendMessage(WM_CONTEXTMENU, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  return FALSE;
}

void ShowControlMenu(CWnd* pContainer, CWnd* pWnd, CPoint point, int* pHelpControlID, const ShowMenu& show) {
  CWnd* pTarget = nullptr;
  if (IsKeyboardPosition(point)) {
    pTarget = pWnd;
    if (pTarget) {
      CRect client;
      pTarget->GetClientRect(&client);
      // The middle in client coordinates: a 200 x 30 control gives (100, 15), then converted to
      // the screen.
      point = CPoint(client.Width() / 2, client.Height() / 2);
      pTarget->ClientToScreen(&point);
    }
  } else {
    pTarget = VdxGetControlUnderMouse(pContainer, point);
  }
  if (!pTarget || !pTarget->m_hWnd) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  MoxAppendEditCommands(menu, pTarget);
  MoxAppendHelpCommands(menu);
  // A control of a DIALOG template entry reads its ID of -1 back as 0xFFFF.
  const int nID = pTarget->GetDlgCtrlID();
  // What's This? finds its control again by this ID, so a control without one gets no menu, not
  // even the edit commands. The ID is stored before the menu shows because the chosen command uses
  // it.
  if (nID != -1 && nID != 0xFFFF) {
    *pHelpControlID = nID;
    show(menu, pTarget, point);
  }
  // The callback must have finished with the menu when it returns.
  menu.DestroyMenu();
}

void SendEditCommand(UINT message) {
  HWND hFocus = ::GetFocus();
  if (!hFocus) return;
  if (message == EM_UNDO) {
    CString cls = ClassName(hFocus);
    if (cls.CompareNoCase("EDIT") != 0 && cls.CompareNoCase("COMBOBOX") != 0) return;
  }
  ::SendMessageA(hFocus, message, 0, 0);
}

void SendWhatsThis(CWnd* pTo, CWnd* pControl, int nControlID) {
  if (!pControl) return;
  HELPINFO info = {};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = nControlID;
  info.hItemHandle = pControl->m_hWnd;
  // Zero makes StoreHelpRequest ask its lookup for the help ID.
  info.dwContextId = 0;
  ::GetCursorPos(&info.MousePos);
  // SendMessage returns only after the handling, so the structure can live on the stack.
  pTo->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

void StoreHelpRequest(const HELPINFO* pInfo, int* pHelpControlID, UINT* pHelpID,
                      const std::function<DWORD(int)>& lookup) {
  if (!pInfo->hItemHandle) return;
  *pHelpControlID = pInfo->iCtrlId;
  *pHelpID = static_cast<UINT>(pInfo->dwContextId ? pInfo->dwContextId : lookup(pInfo->iCtrlId));
}

bool MayShowHelp() {
  return AfxGetMainWnd() && ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0 &&
         ::GetKeyState(VK_MENU) >= 0;
}

int DismissModalChild(MoxDialog* pChild, const std::function<int()>& dismissMessageBox) {
  if (!pChild) return 1;
  // The marker is no real dialog, so it must be tested before anything is called through the
  // pointer.
  if (pChild == MOX_MESSAGEBOX_CHILD) return dismissMessageBox();
  // A MoxDialog dismisses its own child first, so a chain closes from the top down; a result other
  // than 1 stops it.
  return pChild->dismiss();
}

BOOL EndOwnedMessageBox(CWnd* pOwner) {
  const HWND hOwner = pOwner->m_hWnd;
  for (HWND h = ::GetWindow(hOwner, GW_HWNDFIRST); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h == hOwner) continue;
    // GetOwner falls back on the parent, which for a popup is its owner window, so message boxes
    // that MFC did not create are found too.
    if (CWnd::FromHandle(h)->GetOwner()->GetSafeHwnd() != hOwner) continue;
    ::EndDialog(h, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace moxhelp

void MoxAppendEditCommands(CMenu& menu, CWnd* pControl) {
  HWND hControl = pControl->GetSafeHwnd();
  if (!hControl) return;
  CString cls = moxhelp::ClassName(hControl);
  const bool isEdit = cls.CompareNoCase("EDIT") == 0;
  const bool isEditCombo = IsEditCombo(hControl, cls);
  if (!isEdit && !isEditCombo) return;
  // The undo state and selection are those of the edit field itself, or of
  // the edit field of the combo box.
  HWND hField = isEdit ? hControl : ::FindWindowExA(hControl, nullptr, "Edit", nullptr);
  const bool enabled = ::IsWindowEnabled(hControl) != FALSE;
  // Equal values mean no selection, which also holds when no edit field is found.
  DWORD start = 0, end = 0;
  if (hField) ::SendMessageA(hField, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const bool canUndo = hField && ::SendMessageA(hField, EM_CANUNDO, 0, 0);
  const bool selection = start != end;
  // Windows converts between its text formats, so Unicode text on the clipboard counts as well.
  const bool clipboardText = ::IsClipboardFormatAvailable(CF_TEXT) != FALSE;
  // A disabled control gets every command greyed, whatever its field would allow.
  auto state = [enabled](bool on) { return static_cast<UINT>(MF_STRING | ((enabled && on) ? MF_ENABLED : MF_GRAYED)); };
  menu.AppendMenu(state(canUndo), ID_MOX_UNDO, MenuText(IDS_MOX_UNDO));
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(state(selection), ID_MOX_CUT, MenuText(IDS_MOX_CUT));
  menu.AppendMenu(state(selection), ID_MOX_COPY, MenuText(IDS_MOX_COPY));
  menu.AppendMenu(state(clipboardText), ID_MOX_PASTE, MenuText(IDS_MOX_PASTE));
  menu.AppendMenu(state(selection), ID_MOX_CLEAR, MenuText(IDS_MOX_CLEAR));
  // Divides these from the help commands, which are to be appended next.
  menu.AppendMenu(MF_SEPARATOR);
}

void MoxAppendHelpCommands(CMenu& menu) {
  menu.AppendMenu(MF_STRING, ID_MOX_WHATS_THIS, MenuText(IDS_MOX_WHATS_THIS));
  menu.AppendMenu(MF_STRING, ID_MOX_HELP_TOPICS, MenuText(IDS_MOX_HELP_TOPICS));
}
