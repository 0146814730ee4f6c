/*
 * A dialog base that adds control menus, context help and orderly closing to CDialog.
 * PreTranslateMessage catches help keys and right clicks and leads them to OnContextMenu, which
 * records the control's ID and shows the menu; the chosen command then comes back through the
 * message map. What's This? sends the dialog a WM_HELP, from which OnHelpInfo stores the IDs that
 * OnCommandHelp shows help for. Without a help object the help commands do nothing, while the edit
 * commands still work.
 */
#include "dialogs/moxdialog.h"

#include "dialogs/moxcontexthelp.h"
#include "dialogs/moxhelp.h"
#include "dialogs/vdxutil.h"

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
  // Must follow CommonConstruct, which sets the pointer to null.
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
  // The frame has to be recalculated for the question mark button to appear in the caption.
  ModifyStyleEx(0, WS_EX_CONTEXTHELP, SWP_FRAMECHANGED);
  return TRUE;
}

BOOL MoxDialog::PreTranslateMessage(MSG* pMsg) {
  if (moxhelp::TranslateHelpKeys(this, pMsg)) return TRUE;
  if (pMsg->message != WM_RBUTTONUP) return CDialog::PreTranslateMessage(pMsg);

  // The nearest dialog that holds the clicked window (a parent, not an owner).
  CDialog* pDialogParent = nullptr;
  for (HWND h = ::GetAncestor(pMsg->hwnd, GA_PARENT); h && h != ::GetDesktopWindow(); h = ::GetAncestor(h, GA_PARENT)) {
    // Looks up existing objects only: a temporary CWnd made for the handle would not tell the
    // dialog's real class.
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
  // The message's position is relative to the clicked window, not to the dialog, so that window's
  // handle is used to convert it.
  CPoint point(LOWORD(pMsg->lParam), HIWORD(pMsg->lParam));
  ::ClientToScreen(pMsg->hwnd, &point);
  CWnd* pTarget = pDialogParent ? VdxGetControlUnderMouse(pDialog, point) : pDialog;
  if (pTarget) {
    // The edit commands go to the focus window, so the control must have the focus before its menu
    // opens.
    pTarget->SetFocus();
    pDialog->OnContextMenu(pTarget, point);
  }
  // Consumed even without a target; passed on, the button message could lead to a second
  // WM_CONTEXTMENU by default handling.
  return TRUE;
}

void MoxDialog::OnContextMenu(CWnd* pWnd, CPoint point) {
  moxhelp::ShowControlMenu(this, pWnd, point, &m_nHelpControlID,
                           [this](CMenu& menu, const CWnd* pControl, CPoint at) { ShowContextMenu(menu, pControl, at); });
}

void MoxDialog::ShowContextMenu(CMenu& menu, const CWnd*, CPoint point) {
  // The dialog is the menu's owner, so the chosen command arrives in its own message map.
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void MoxDialog::OnUndo() { moxhelp::SendEditCommand(EM_UNDO); }
void MoxDialog::OnCut() { moxhelp::SendEditCommand(WM_CUT); }
void MoxDialog::OnCopy() { moxhelp::SendEditCommand(WM_COPY); }
void MoxDialog::OnPaste() { moxhelp::SendEditCommand(WM_PASTE); }
void MoxDialog::OnClear() { moxhelp::SendEditCommand(WM_CLEAR); }

DWORD MoxDialog::DetermineContextHelpID(int nControlID) {
  return m_pHelp ? m_pHelp->GetDialogContextHelpID(this, nControlID) : 0;
}

BOOL MoxDialog::OnHelpInfo(HELPINFO* pHelpInfo) {
  if (!m_pHelp) return FALSE;
  moxhelp::StoreHelpRequest(pHelpInfo, &m_nHelpControlID, &m_nIDHelp,
                            [this](int nControlID) { return DetermineContextHelpID(nControlID); });
  // The IDs are already stored here: with Shift held, the request is remembered but no help
  // appears.
  if (!moxhelp::MayShowHelp()) return FALSE;
  OnCommandHelp(0, 0);
  return TRUE;
}

LRESULT MoxDialog::OnCommandHelp(WPARAM, LPARAM) {
  if (m_pHelp) m_pHelp->ShowDialogContextHelp(this, m_nHelpControlID, m_nIDHelp);
  return 1;
}

void MoxDialog::OnHelpWhatsThis() {
  // GetDlgItem gives null when the control no longer exists, and then no request is sent.
  if (m_pHelp) moxhelp::SendWhatsThis(this, GetDlgItem(m_nHelpControlID), m_nHelpControlID);
}

void MoxDialog::OnHelpIndex() {
  if (m_pHelp) m_pHelp->ShowHelpContents(this);
}

// The pointer is not owned and may be the message box marker, so compare it with
// MOX_MESSAGEBOX_CHILD before using it.
void MoxDialog::setModalChild(MoxDialog* pChild) { m_pModalChild = pChild; }
MoxDialog* MoxDialog::getModalChild() { return m_pModalChild; }

int MoxDialog::dismiss() {
  const int result = moxhelp::DismissModalChild(m_pModalChild, [this] { return dismissMessageBox(); });
  // Only 1 means that nothing is left open above; any other result leaves this dialog open and the
  // child recorded.
  if (result == 1) {
    m_pModalChild = nullptr;
    OnCancel();
  }
  return result;
}

int MoxDialog::dismissMessageBox() {
  // With no owned window found the result is 0, so dismiss does not cancel the dialog.
  if (!moxhelp::EndOwnedMessageBox(this)) return 0;
  m_pModalChild = nullptr;
  return 1;
}
