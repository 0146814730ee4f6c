/*
 * Routes keyboard, mouse and help input of a property page between its controls, its sheet and the
 * shared help object. PreTranslateMessage is the entry: help keys come first, then the right
 * button, and the rest goes through TranslateForSheet, which tries the page's own keys before the
 * sheet's pre-translation. Help runs in two stages, since OnHelpInfo stores the control and help
 * ID in members and OnCommandHelp shows the help when the framework comes back for it. The button
 * methods act on children of the sheet, not of the page.
 */
#include "dialogs/moxpage.h"

#include "dialogs/moxcontexthelp.h"
#include "dialogs/moxdialog.h"
#include "dialogs/moxhelp.h"
#include "dialogs/moxpropsheet.h"
#include "dialogs/moxwizard.h"
#include "dialogs/vdxutil.h"

namespace {

bool KeyDown(int vk) { return ::GetKeyState(vk) < 0; }

// Passing the message along lets the control answer for this very key instead of in general.
UINT DialogCode(HWND hWnd, MSG* pMsg) {
  return static_cast<UINT>(::SendMessageA(hWnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(pMsg)));
}

}  // namespace

IMPLEMENT_DYNAMIC(MoxPropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(MoxPropertyPage, CPropertyPage)
  ON_WM_CONTEXTMENU()
  ON_COMMAND(ID_MOX_WHATS_THIS, OnHelpWhatsThis)
  ON_COMMAND(ID_MOX_HELP_TOPICS, OnHelpIndex)
  ON_COMMAND(ID_MOX_UNDO, OnUndo)
  ON_COMMAND(ID_MOX_CUT, OnCut)
  ON_COMMAND(ID_MOX_COPY, OnCopy)
  ON_COMMAND(ID_MOX_PASTE, OnPaste)
  ON_COMMAND(ID_MOX_CLEAR, OnClear)
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
  ON_WM_HELPINFO()
  ON_WM_SYSKEYDOWN()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

MoxPropertyPage::MoxPropertyPage(MoxHelp* pHelp, UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption),
      m_nHelpControlID(0),
      m_nPageID(static_cast<int>(nIDTemplate)),
      m_nPictureIndex(0),
      m_pHelp(pHelp) {}

// No numeric ID is known here, so the page ID stays 0. MoxHelp's table search stops at dialog ID
// 0, so it finds nothing for such a page and only an explicit help ID brings up help.
MoxPropertyPage::MoxPropertyPage(MoxHelp* pHelp, LPCSTR lpszTemplateName, UINT nIDCaption)
    : CPropertyPage(lpszTemplateName, nIDCaption),
      m_nHelpControlID(0),
      m_nPageID(0),
      m_nPictureIndex(0),
      m_pHelp(pHelp) {}

MoxPropertyPage::MoxPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : MoxPropertyPage(nullptr, nIDTemplate, nIDCaption) {}

MoxPropertyPage::MoxPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption)
    : MoxPropertyPage(nullptr, lpszTemplateName, nIDCaption) {}

MoxPropertyPage::~MoxPropertyPage() {}

void MoxPropertyPage::SetContextHelp(MoxHelp* pHelp) { m_pHelp = pHelp; }
MoxHelp* MoxPropertyPage::GetContextHelp() const { return m_pHelp; }
int MoxPropertyPage::GetID() const { return m_nPageID; }
void MoxPropertyPage::SetPictureIndex(unsigned int nIndex) { m_nPictureIndex = nIndex; }
unsigned int MoxPropertyPage::GetPictureIndex() const { return m_nPictureIndex; }

void MoxPropertyPage::DoDataExchange(CDataExchange*) {}

void MoxPropertyPage::OnOK() { CPropertyPage::OnOK(); }
void MoxPropertyPage::OnCancel() { CPropertyPage::OnCancel(); }
BOOL MoxPropertyPage::OnSetActive() { return CPropertyPage::OnSetActive(); }
BOOL MoxPropertyPage::OnKillActive() { return CPropertyPage::OnKillActive(); }

// Keyboard and mouse.

BOOL MoxPropertyPage::PreTranslateMessage(MSG* pMsg) {
  if (moxhelp::TranslateHelpKeys(this, pMsg)) return TRUE;
  // The message itself is readdressed to the enclosing frame window, if there is one, so
  // everything after this line sees the system key as the frame's.
  if (pMsg->message == WM_SYSKEYDOWN) {
    if (CFrameWnd* pFrame = GetParentFrame()) pMsg->hwnd = pFrame->m_hWnd;
  }
  if (pMsg->message == WM_KEYDOWN && KeyDown(VK_CONTROL) && KeyDown(VK_SHIFT))
    ::SendMessageA(pMsg->hwnd, WM_KEYDOWN, VK_CONTROL, 0);
  // Taken even when no control is hit: default handling of the button release would otherwise send
  // a WM_CONTEXTMENU of its own.
  if (pMsg->message == WM_RBUTTONUP) {
    CPoint point(LOWORD(pMsg->lParam), HIWORD(pMsg->lParam));
    ::ClientToScreen(pMsg->hwnd, &point);
    if (CWnd* pControl = VdxGetControlUnderMouse(this, point)) {
      pControl->SetFocus();
      SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pControl->m_hWnd), MAKELPARAM(point.x, point.y));
    }
    return TRUE;
  }

  CWnd* pSheet = m_pParentWnd;
  if (pSheet && pSheet->IsKindOf(RUNTIME_CLASS(MoxPropertySheet))) {
    // Handling a key may move the focus, as Tab does. The focus is read before and after so the
    // sheet can move the default-button style from the old window to the new one; the m_hWnd test
    // skips this when the sheet's window is gone by then.
    const HWND hFocusBefore = ::GetFocus();
    const BOOL taken = TranslateForSheet(pMsg, pSheet);
    const HWND hFocusAfter = ::GetFocus();
    if (hFocusAfter != hFocusBefore && pSheet->m_hWnd)
      static_cast<MoxPropertySheet*>(pSheet)->SetDefaultButton(hFocusBefore, hFocusAfter);
    return taken;
  }
  // The wizard gets the same key handling without the default-button step. Under any other parent
  // the message is left for the framework to go on with.
  if (pSheet && pSheet->IsKindOf(RUNTIME_CLASS(MoxWizardSheet))) return TranslateForSheet(pMsg, pSheet);
  return FALSE;
}

BOOL MoxPropertyPage::TranslateForSheet(MSG* pMsg, CWnd* pSheet) {
  if (pMsg->message == WM_KEYDOWN) {
    // Enter in a multi-line field that wants it is a line break, never the
    // sheet's default button.
    HWND hFocus = ::GetFocus();
    if (pMsg->wParam == VK_RETURN && hFocus && moxhelp::ClassName(hFocus).CompareNoCase("edit") == 0 &&
        (::GetWindowLongA(hFocus, GWL_STYLE) & ES_WANTRETURN)) {
      ::SendMessageA(hFocus, WM_CHAR, '\n', pMsg->lParam);
      return TRUE;
    }
    // A key taken by the page must stop here, or one posted to the sheet would also pass through
    // the sheet's pre-translation and act twice.
    if (PreTranslateKeyDown(pMsg)) return TRUE;
  }
  return pSheet->PreTranslateMessage(pMsg);
}

BOOL MoxPropertyPage::PreTranslateKeyDown(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN) return FALSE;
  HWND hFocus = ::GetFocus();
  // Without a focus window the code is 0, so no control claims the key.
  const UINT code = hFocus ? DialogCode(hFocus, pMsg) : 0;
  switch (pMsg->wParam) {
    case VK_TAB:
      return (code & DLGC_WANTTAB) ? FALSE : ProcessTab(pMsg);
    case VK_RETURN:
      // With a default button in the sheet, Enter is left to the sheet's pre-translation. Without
      // one it is treated like Escape: forwarded to the sheet unless the focused control wants all
      // keys.
      if (SheetDefaultButton()) return FALSE;
      [[fallthrough]];
    case VK_ESCAPE:
      if (code & DLGC_WANTALLKEYS) return FALSE;
      // Posted rather than sent, so the sheet acts on the key only after this message has been
      // dealt with.
      m_pParentWnd->PostMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

// Each of the two sheet classes keeps its default button in its own way. Null, also for a parent
// of neither class or without a window, makes PreTranslateKeyDown forward Enter itself.
HWND MoxPropertyPage::SheetDefaultButton() const {
  CWnd* pSheet = m_pParentWnd;
  if (!pSheet || !pSheet->m_hWnd) return nullptr;
  if (pSheet->IsKindOf(RUNTIME_CLASS(MoxPropertySheet))) return static_cast<MoxPropertySheet*>(pSheet)->GetDefault();
  if (pSheet->IsKindOf(RUNTIME_CLASS(CNewPropertySheet)))
    return static_cast<CNewPropertySheet*>(pSheet)->GetDefaultButton();
  return nullptr;
}

// Default() hands the current message with its original parameters to the window procedure, which
// bypasses the handlers of the base class.
void MoxPropertyPage::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void MoxPropertyPage::OnSysCommand(UINT, LPARAM) { Default(); }

// Context menu, edit commands and help.

void MoxPropertyPage::OnContextMenu(CWnd* pWnd, CPoint point) {
  // The lambda calls the virtual ShowContextMenu, so a derived page can alter or replace the menu
  // before it appears.
  moxhelp::ShowControlMenu(this, pWnd, point, &m_nHelpControlID,
                           [this](CMenu& menu, const CWnd* pControl, CPoint at) { ShowContextMenu(menu, pControl, at); });
}

void MoxPropertyPage::ShowContextMenu(CMenu& menu, const CWnd*, CPoint point) {
  // The page owns the menu, so the chosen command arrives as WM_COMMAND at this page's message
  // map.
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void MoxPropertyPage::OnUndo() { moxhelp::SendEditCommand(EM_UNDO); }
void MoxPropertyPage::OnCut() { moxhelp::SendEditCommand(WM_CUT); }
void MoxPropertyPage::OnCopy() { moxhelp::SendEditCommand(WM_COPY); }
void MoxPropertyPage::OnPaste() { moxhelp::SendEditCommand(WM_PASTE); }
void MoxPropertyPage::OnClear() { moxhelp::SendEditCommand(WM_CLEAR); }

DWORD MoxPropertyPage::DetermineContextHelpID(int nControlID) {
  return m_pHelp ? m_pHelp->GetPropertyPageContextHelpID(this, nControlID) : 0;
}

// The request goes to the application as its Help command; the framework then
// asks the focus window and its parents for help (0x365), which reaches
// OnCommandHelp of this page.
BOOL MoxPropertyPage::OnHelpInfo(HELPINFO* pHelpInfo) {
  if (!m_pHelp) return FALSE;
  moxhelp::StoreHelpRequest(pHelpInfo, &m_nHelpControlID, &m_nIDHelp,
                            [this](int nControlID) { return DetermineContextHelpID(nControlID); });
  if (!moxhelp::MayShowHelp()) return FALSE;
  AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_HELP);
  return TRUE;
}

// Nonzero tells the framework that the request was handled. It would otherwise go on to ask the
// parent windows, and that holds without a help object too.
LRESULT MoxPropertyPage::OnCommandHelp(WPARAM, LPARAM) {
  if (m_pHelp) m_pHelp->ShowPropertyPageContextHelp(this, m_nHelpControlID, m_nIDHelp);
  return 1;
}

void MoxPropertyPage::OnHelpWhatsThis() {
  if (m_pHelp) moxhelp::SendWhatsThis(this, GetDlgItem(m_nHelpControlID), m_nHelpControlID);
}

void MoxPropertyPage::OnHelpIndex() {
  if (m_pHelp) m_pHelp->ShowHelpContents(this);
}

// The sheet's buttons.

HWND MoxPropertyPage::SheetButton(int nID) const {
  // Null stands for a page without a sheet, a sheet without a window and a missing button alike;
  // the three methods below then return FALSE.
  HWND hSheet = m_pParentWnd->GetSafeHwnd();
  return hSheet ? ::GetDlgItem(hSheet, nID) : nullptr;
}

BOOL MoxPropertyPage::ShowButton(int nID) {
  HWND hButton = SheetButton(nID);
  if (!hButton) return FALSE;
  ::ShowWindow(hButton, SW_SHOW);
  // ShowWindow returns the earlier visibility, not success, so its result is not passed on.
  return TRUE;
}

BOOL MoxPropertyPage::HideButton(int nID) {
  HWND hButton = SheetButton(nID);
  if (!hButton) return FALSE;
  ::ShowWindow(hButton, SW_HIDE);
  return TRUE;
}

BOOL MoxPropertyPage::EnableButton(int nID, BOOL bEnable) {
  HWND hButton = SheetButton(nID);
  if (!hButton) return FALSE;
  ::EnableWindow(hButton, bEnable);
  return TRUE;
}

// Wizard notifications.

LRESULT MoxPropertyPage::OnWizardBack() { return 0; }
LRESULT MoxPropertyPage::OnWizardNext() { return 0; }
BOOL MoxPropertyPage::OnWizardFinish() { return 0; }

// Group boxes.

BOOL MoxPropertyPage::isGroupBox(CWnd* pWnd) { return VdxIsGroupBox(pWnd); }

CWnd* MoxPropertyPage::getControlInGroupBox(CWnd* pGroupBox, CPoint point) {
  return FirstChildAt(point, pGroupBox->GetSafeHwnd(), false);
}

CWnd* MoxPropertyPage::getVisibleControl(CPoint point) { return FirstChildAt(point, nullptr, true); }

// Children are tried from the top of the z-order down and the first hit wins. A group box
// surrounds its controls and could hide them from the search, hence hSkip. The CWnd may be a
// temporary one from FromHandle, so callers must not keep it.
CWnd* MoxPropertyPage::FirstChildAt(CPoint point, HWND hSkip, bool bVisibleOnly) {
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h == hSkip || (bVisibleOnly && !::IsWindowVisible(h))) continue;
    RECT r;
    ::GetWindowRect(h, &r);
    // The right and bottom edges do not count: a child spanning x 10 to 50 holds 49 but not 50.
    if (::PtInRect(&r, point)) return CWnd::FromHandle(h);
  }
  return nullptr;
}
