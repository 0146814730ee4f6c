/*
 * Adds context help, a help menu and outside closing to the framework's property sheet. The sheet
 * keeps no help control of its own: OnContextMenu stores the ID in the active page, and
 * OnHelpWhatsThis reads it back from there, so a sheet button gets its help through the page.
 * WM_HELP likewise goes on to the active page. The modal-child pointer is shared by the dismiss
 * methods and whoever opens a child over the sheet.
 */
#include "dialogs/moxpropsheet.h"

#include "dialogs/moxcontexthelp.h"
#include "dialogs/moxdialog.h"
#include "dialogs/moxhelp.h"
#include "dialogs/moxpage.h"

IMPLEMENT_DYNAMIC(MoxPropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(MoxPropertySheet, CPropertySheet)
  ON_WM_CREATE()
  ON_MESSAGE(WM_HELP, OnHelp)
  ON_COMMAND(ID_MOX_HELP_TOPICS, OnHelpIndex)
  ON_COMMAND(ID_MOX_WHATS_THIS, OnHelpWhatsThis)
  ON_WM_SYSCOMMAND()
  ON_WM_SYSKEYDOWN()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

MoxPropertySheet::MoxPropertySheet(MoxHelp* pHelp, UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage), m_pHelp(pHelp), m_pModalChild(nullptr) {}

MoxPropertySheet::MoxPropertySheet(MoxHelp* pHelp, LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage), m_pHelp(pHelp), m_pModalChild(nullptr) {}

MoxPropertySheet::~MoxPropertySheet() {}

void MoxPropertySheet::SetContextHelp(MoxHelp* pHelp) { m_pHelp = pHelp; }
HWND MoxPropertySheet::GetDefault() const { return m_hWndDefault; }
void MoxPropertySheet::SetDefaultButton(HWND hWndOldFocus, HWND hWndNewFocus) {
  CheckDefaultButton(hWndOldFocus, hWndNewFocus);
}

BOOL MoxPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  // One object serves one window at a time; a second call changes nothing while the first window
  // exists.
  if (m_hWnd) return FALSE;
  if (dwStyle == static_cast<DWORD>(-1)) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  m_bModeless = TRUE;
  // A null argument keeps the parent given to the constructor.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  LPCSTR lpszClass = AfxRegisterWndClass(CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                         reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  return CreateEx(dwExStyle, lpszClass, m_strCaption, dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, 400, 200,
                  m_pParentWnd->GetSafeHwnd(), nullptr);
}

int MoxPropertySheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CPropertySheet::OnCreate(lpCreateStruct) == -1) return -1;
  // The style is changed after the window exists, so the frame must be recalculated with
  // SWP_FRAMECHANGED for the help button to appear in the caption.
  ModifyStyleEx(0, WS_EX_CONTEXTHELP, SWP_FRAMECHANGED);
  return 0;
}

MoxPropertyPage* MoxPropertySheet::ActiveMoxPage() const {
  // A plain CPropertyPage has no help control to store into, so callers get null and skip that
  // step.
  CPropertyPage* pPage = GetActivePage();
  return (pPage && pPage->IsKindOf(RUNTIME_CLASS(MoxPropertyPage))) ? static_cast<MoxPropertyPage*>(pPage) : nullptr;
}

// Context menu and help.

void MoxPropertySheet::OnContextMenu(CWnd*, CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  HWND hChild = ::ChildWindowFromPoint(m_hWnd, client);
  // The tab strip and the sheet's background have no menu.
  if (!hChild || hChild == m_hWnd || hChild == m_hWndTab) return;
  if (::GetParent(hChild) != m_hWnd) hChild = ::GetParent(hChild);
  const int nID = ::GetDlgCtrlID(hChild);
  if (MoxPropertyPage* pPage = ActiveMoxPage()) pPage->m_nHelpControlID = nID;
  // Controls such as static text share the ID -1, which cannot name one of them, so they get no
  // menu.
  if (nID != -1) ShowContextMenu(CWnd::FromHandle(hChild), point.x, point.y);
}

void MoxPropertySheet::ShowContextMenu(CWnd*, int x, int y) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  MoxAppendHelpCommands(menu);
  // The choice is posted as WM_COMMAND to the sheet, so the menu can be destroyed before
  // OnHelpWhatsThis or OnHelpIndex runs.
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, this);
  menu.DestroyMenu();
}

void MoxPropertySheet::OnHelpWhatsThis() {
  MoxPropertyPage* pPage = ActiveMoxPage();
  if (!pPage || !pPage->m_hWnd) return;
  // The control is looked up in the sheet, but the request is made on behalf of the page, whose
  // handlers know the help ID.
  moxhelp::SendWhatsThis(pPage, GetDlgItem(pPage->m_nHelpControlID), pPage->m_nHelpControlID);
}

void MoxPropertySheet::OnHelpIndex() {
  if (m_pHelp) m_pHelp->ShowHelpContents(this);
}

// A request for a window goes to the active page, except the one that ends
// the application's help mode, which is taken here.
LRESULT MoxPropertySheet::OnHelp(WPARAM wParam, LPARAM lParam) {
  const HELPINFO* pInfo = reinterpret_cast<const HELPINFO*>(lParam);
  if (!pInfo || pInfo->iContextType != HELPINFO_WINDOW) return FALSE;
  CWinApp* pApp = AfxGetApp();
  const BOOL helpMode = pApp ? pApp->m_bHelpMode : FALSE;
  if (helpMode == 0) {
    CPropertyPage* pPage = GetActivePage();
    return (pPage && pPage->m_hWnd) ? pPage->SendMessage(WM_HELP, wParam, lParam) : FALSE;
  }
  // Only mode 1 is ended here; another nonzero mode is left as it is and the request is answered
  // with FALSE.
  if (helpMode != 1) return FALSE;
  pApp->m_bHelpMode = FALSE;
  return TRUE;
}

void MoxPropertySheet::OnSysCommand(UINT, LPARAM) { Default(); }
void MoxPropertySheet::OnSysKeyDown(UINT, UINT, UINT) { Default(); }

// The modal-child chain.

void MoxPropertySheet::setModalChild(MoxDialog* pChild) { m_pModalChild = pChild; }
MoxDialog* MoxPropertySheet::getModalChild() { return m_pModalChild; }

int MoxPropertySheet::dismiss() {
  const int result = moxhelp::DismissModalChild(m_pModalChild, [this] { return dismissMessageBox(); });
  // Any other result leaves both the sheet and the marker alone. The marker is cleared first, so
  // code run by OnCancel no longer sees a child.
  if (result == 1) {
    m_pModalChild = nullptr;
    OnCancel();
  }
  return result;
}

int MoxPropertySheet::dismissMessageBox() {
  // When no box is found the marker stays, so a later dismiss can try again.
  if (!moxhelp::EndOwnedMessageBox(this)) return 0;
  m_pModalChild = nullptr;
  return 1;
}
