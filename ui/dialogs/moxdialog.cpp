#include "dialogs/moxdialog.h"

#include "controls/module.h"
#include "dialogs/moxhelp.h"
#include "dialogs/vdxutil.h"
#include "res/moxcmn_ids.h"

namespace {

CString ClassName(HWND hWnd) {
  char name[257] = {};
  ::GetClassNameA(hWnd, name, 256);
  return CString(name);
}

CString MenuText(UINT nID) {
  CString text;
  VdxLoadString(MoxGetInstanceHandle(), nID, text);
  return text;
}

// The field whose undo state and selection the edit block shows: an edit
// control itself, or the edit field of a combo box that is not a drop-down list.
HWND EditFieldOf(HWND hControl) {
  CString cls = ClassName(hControl);
  if (cls.CompareNoCase("EDIT") == 0) return hControl;
  if (cls.CompareNoCase("COMBOBOX") == 0 && (::GetWindowLongA(hControl, GWL_STYLE) & 3) < CBS_DROPDOWNLIST)
    return ::FindWindowExA(hControl, nullptr, "Edit", nullptr);
  return nullptr;
}

// The screen position of a WM_CONTEXTMENU sent from the keyboard.
bool IsKeyboardPosition(CPoint point) { return point.x == -1 && point.y == -1; }

}  // namespace

void MoxAppendEditCommands(CMenu& menu, CWnd* pControl) {
  HWND hControl = pControl->GetSafeHwnd();
  if (!hControl) return;
  CString cls = ClassName(hControl);
  const bool isEdit = cls.CompareNoCase("EDIT") == 0;
  const bool isEditCombo =
      cls.CompareNoCase("COMBOBOX") == 0 && (::GetWindowLongA(hControl, GWL_STYLE) & 3) < CBS_DROPDOWNLIST;
  if (!isEdit && !isEditCombo) return;
  HWND hField = EditFieldOf(hControl);
  const bool enabled = ::IsWindowEnabled(hControl) != FALSE;
  DWORD start = 0, end = 0;
  if (hField) ::SendMessageA(hField, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const bool canUndo = hField && ::SendMessageA(hField, EM_CANUNDO, 0, 0);
  const bool selection = start != end;
  const bool clipboardText = ::IsClipboardFormatAvailable(CF_TEXT) != FALSE;
  auto state = [enabled](bool on) { return static_cast<UINT>(MF_STRING | ((enabled && on) ? MF_ENABLED : MF_GRAYED)); };
  menu.AppendMenu(state(canUndo), ID_MOX_UNDO, MenuText(IDS_MOX_UNDO));
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(state(selection), ID_MOX_CUT, MenuText(IDS_MOX_CUT));
  menu.AppendMenu(state(selection), ID_MOX_COPY, MenuText(IDS_MOX_COPY));
  menu.AppendMenu(state(clipboardText), ID_MOX_PASTE, MenuText(IDS_MOX_PASTE));
  menu.AppendMenu(state(selection), ID_MOX_CLEAR, MenuText(IDS_MOX_CLEAR));
  menu.AppendMenu(MF_SEPARATOR);
}

void MoxAppendHelpCommands(CMenu& menu) {
  menu.AppendMenu(MF_STRING, ID_MOX_WHATS_THIS, MenuText(IDS_MOX_WHATS_THIS));
  menu.AppendMenu(MF_STRING, ID_MOX_HELP_TOPICS, MenuText(IDS_MOX_HELP_TOPICS));
}

IMPLEMENT_DYNAMIC(MoxDialog, CDialog)

BEGIN_MESSAGE_MAP(MoxDialog, CDialog)
  ON_COMMAND(ID_MOX_WHATS_THIS, OnHelpWhatsThis)
  ON_COMMAND(ID_MOX_HELP_TOPICS, OnHelpIndex)
  ON_COMMAND(ID_MOX_UNDO, OnUndo)
  ON_COMMAND(ID_MOX_CUT, OnCut)
  ON_COMMAND(ID_MOX_COPY, OnCopy)
  ON_COMMAND(ID_MOX_PASTE, OnPaste)
  ON_COMMAND(ID_MOX_CLEAR, OnClear)
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
  ON_WM_CONTEXTMENU()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

MoxDialog::MoxDialog(UINT nIDTemplate, MoxHelp* pHelp, CWnd* pParent) : CDialog(nIDTemplate, pParent) {
  CommonConstruct(nIDTemplate);
  m_pHelp = pHelp;
}

MoxDialog::MoxDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) { CommonConstruct(nIDTemplate); }

void MoxDialog::CommonConstruct(UINT nIDTemplate) {
  m_nHelpControlID = 0;
  m_nDialogID = static_cast<int>(nIDTemplate);
  m_pHelp = nullptr;
  m_pModalChild = nullptr;
}

MoxDialog::~MoxDialog() {}

void MoxDialog::DoDataExchange(CDataExchange*) {}

BOOL MoxDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP, SWP_FRAMECHANGED);
  return TRUE;
}

BOOL MoxDialog::PreTranslateMessage(MSG* pMsg) {
  if (VdxIsShiftF1HelpKey(pMsg)) {
    SendMessage(WM_SYSCOMMAND, SC_CONTEXTHELP, MAKELPARAM(pMsg->pt.x, pMsg->pt.y));
    return TRUE;
  }
  if (VdxIsShiftF10HelpKey(pMsg)) {
    if (HWND hFocus = ::GetFocus()) SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hFocus), MAKELPARAM(-1, -1));
    return TRUE;
  }
  if (pMsg->message == WM_CONTEXTMENU && pMsg->hwnd != m_hWnd) {
    SendMessage(WM_CONTEXTMENU, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  if (pMsg->message != WM_RBUTTONUP) return CDialog::PreTranslateMessage(pMsg);

  // The nearest dialog that holds the clicked window (a parent, not an owner).
  CDialog* pDialogParent = nullptr;
  for (HWND h = ::GetAncestor(pMsg->hwnd, GA_PARENT); h && h != ::GetDesktopWindow(); h = ::GetAncestor(h, GA_PARENT)) {
    CWnd* p = CWnd::FromHandlePermanent(h);
    if (p && p->IsKindOf(RUNTIME_CLASS(CDialog))) {
      pDialogParent = static_cast<CDialog*>(p);
      break;
    }
  }
  // Without a dialog parent the clicked window stands for the dialog itself.
  // Only a MoxDialog is handled as one: a dialog of another kind, or a window
  // of no dialog at all, keeps its right clicks.
  CWnd* pDialogWnd = pDialogParent ? pDialogParent : CWnd::FromHandlePermanent(pMsg->hwnd);
  if (!pDialogWnd || !pDialogWnd->IsKindOf(RUNTIME_CLASS(MoxDialog))) return CDialog::PreTranslateMessage(pMsg);
  MoxDialog* pDialog = static_cast<MoxDialog*>(pDialogWnd);
  CPoint point(LOWORD(pMsg->lParam), HIWORD(pMsg->lParam));
  ::ClientToScreen(pMsg->hwnd, &point);
  CWnd* pTarget = pDialogParent ? VdxGetControlUnderMouse(pDialog, point) : pDialog;
  if (pTarget) {
    pTarget->SetFocus();
    pDialog->OnContextMenu(pTarget, point);
  }
  return TRUE;
}

void MoxDialog::OnContextMenu(CWnd* pWnd, CPoint point) {
  CWnd* pTarget = nullptr;
  if (IsKeyboardPosition(point)) {
    pTarget = pWnd;
    if (pTarget) {
      CRect client;
      pTarget->GetClientRect(&client);
      point = CPoint(client.Width() / 2, client.Height() / 2);
      pTarget->ClientToScreen(&point);
    }
  } else {
    pTarget = VdxGetControlUnderMouse(this, point);
  }
  if (!pTarget || !pTarget->m_hWnd) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  MoxAppendEditCommands(menu, pTarget);
  MoxAppendHelpCommands(menu);
  // A control of a DIALOG template entry reads its ID of -1 back as 0xFFFF.
  const int nID = pTarget->GetDlgCtrlID();
  if (nID != -1 && nID != 0xFFFF) {
    m_nHelpControlID = nID;
    ShowContextMenu(menu, pTarget, point);
  }
  menu.DestroyMenu();
}

void MoxDialog::ShowContextMenu(CMenu& menu, const CWnd*, CPoint point) {
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void MoxDialog::SendToFocus(UINT message, bool editsOnly) {
  HWND hFocus = ::GetFocus();
  if (!hFocus) return;
  if (editsOnly) {
    CString cls = ClassName(hFocus);
    if (cls.CompareNoCase("EDIT") != 0 && cls.CompareNoCase("COMBOBOX") != 0) return;
  }
  ::SendMessageA(hFocus, message, 0, 0);
}

void MoxDialog::OnUndo() { SendToFocus(EM_UNDO, true); }
void MoxDialog::OnCut() { SendToFocus(WM_CUT, false); }
void MoxDialog::OnCopy() { SendToFocus(WM_COPY, false); }
void MoxDialog::OnPaste() { SendToFocus(WM_PASTE, false); }
void MoxDialog::OnClear() { SendToFocus(WM_CLEAR, false); }

DWORD MoxDialog::DetermineContextHelpID(int nControlID) {
  return m_pHelp ? m_pHelp->GetDialogContextHelpID(this, nControlID) : 0;
}

BOOL MoxDialog::OnHelpInfo(HELPINFO* pHelpInfo) {
  if (!m_pHelp) return FALSE;
  if (pHelpInfo->hItemHandle) {
    m_nHelpControlID = pHelpInfo->iCtrlId;
    m_nIDHelp = static_cast<UINT>(pHelpInfo->dwContextId ? pHelpInfo->dwContextId
                                                         : DetermineContextHelpID(pHelpInfo->iCtrlId));
  }
  if (!AfxGetMainWnd() || ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0)
    return FALSE;
  OnCommandHelp(0, 0);
  return TRUE;
}

LRESULT MoxDialog::OnCommandHelp(WPARAM, LPARAM) {
  if (m_pHelp) m_pHelp->ShowDialogContextHelp(this, m_nHelpControlID, m_nIDHelp);
  return 1;
}

void MoxDialog::OnHelpWhatsThis() {
  if (!m_pHelp) return;
  CWnd* pControl = GetDlgItem(m_nHelpControlID);
  if (!pControl) return;
  HELPINFO info = {};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = m_nHelpControlID;
  info.hItemHandle = pControl->m_hWnd;
  info.dwContextId = 0;
  ::GetCursorPos(&info.MousePos);
  SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

void MoxDialog::OnHelpIndex() {
  if (m_pHelp) m_pHelp->ShowHelpContents(this);
}

void MoxDialog::setModalChild(MoxDialog* pChild) { m_pModalChild = pChild; }
MoxDialog* MoxDialog::getModalChild() { return m_pModalChild; }

int MoxDialog::dismiss() {
  int result;
  if (!m_pModalChild)
    result = 1;
  else if (m_pModalChild == MOX_MESSAGEBOX_CHILD)
    result = dismissMessageBox();
  else
    result = m_pModalChild->dismiss();
  if (result == 1) {
    m_pModalChild = nullptr;
    OnCancel();
  }
  return result;
}

int MoxDialog::dismissMessageBox() {
  for (HWND h = ::GetWindow(m_hWnd, GW_HWNDFIRST); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h == m_hWnd) continue;
    if (CWnd::FromHandle(h)->GetOwner()->GetSafeHwnd() != m_hWnd) continue;
    ::EndDialog(h, 0);
    m_pModalChild = nullptr;
    return 1;
  }
  return 0;
}
