// CNewPropertySheet: construction, creation, buttons, layout, pages, commands
// and painting.
#include "dialogs/newsheet.h"

#include <prsht.h>

#include <algorithm>
#include <cstdlib>

#include "dialogs/sheetseams_internal.h"
#include "res/moxsheet_ids.h"

namespace {

struct SheetButton {
  int nID;
  UINT nCaption;
};
const int kButtonCount = 4;
// In layout order.
const SheetButton kNormalButtons[kButtonCount] = {{IDOK, IDS_MOX_SHEET_OK},
                                                  {IDCANCEL, IDS_MOX_SHEET_CANCEL},
                                                  {ID_APPLY_NOW, IDS_MOX_SHEET_APPLY},
                                                  {ID_HELP, IDS_MOX_SHEET_HELP}};
// Finish has to follow Next directly: RecalcLayout puts a hidden button in the place of the last
// one shown.
const SheetButton kWizardButtons[kButtonCount] = {{ID_WIZBACK, IDS_MOX_WIZ_BACK},
                                                  {ID_WIZNEXT, IDS_MOX_WIZ_NEXT},
                                                  {ID_WIZFINISH, IDS_MOX_WIZ_FINISH},
                                                  {IDCANCEL, IDS_MOX_WIZ_CANCEL}};

// Dialog units of the sheet's measures (in the active page's units).
const int kButtonWidthDlu = 50, kButtonHeightDlu = 14, kMarginDlu = 4, kGapDlu = 4;
const int kPictureWidthDlu = 75;     // the wizard's picture column
const int kWizardPageExtra = 20;     // a wizard page reaches this far below its template
const DWORD kTabStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;

// A button caption: the text before a line feed, and the width in dialog
// units after it (0 when none is given).
CString ButtonCaption(UINT nID, int* pWidthDlu) {
  // A resource text of "Next", a line feed and "60" gives the caption Next and the width 60. A
  // negative or unreadable number gives 0, which RecalcLayout takes as the standard width.
  CString text;
  MoxLoadSheetString(nID, text);
  *pWidthDlu = 0;
  const int lineFeed = text.Find('\n');
  if (lineFeed < 0) return text;
  *pWidthDlu = std::max(0, atoi(static_cast<LPCSTR>(text) + lineFeed + 1));
  return text.Left(lineFeed);
}

bool HasStyle(HWND hWnd, DWORD dwStyle) { return (::GetWindowLongA(hWnd, GWL_STYLE) & dwStyle) != 0; }

}  // namespace

IMPLEMENT_DYNAMIC(CNewPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CNewPropertySheet, CWnd)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_WM_CREATE()
  ON_WM_ACTIVATE()
  ON_WM_CLOSE()
  ON_WM_SETFOCUS()
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_COMMAND(ID_APPLY_NOW, OnApply)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_COMMAND(ID_WIZNEXT, OnNext)
  ON_COMMAND(ID_WIZBACK, OnBack)
  ON_COMMAND(ID_WIZFINISH, OnFinish)
  ON_NOTIFY(MOX_TCN_SELCHANGING, MOX_IDC_SHEET_TABS, OnTabChanging)
  ON_NOTIFY(MOX_TCN_SELCHANGE, MOX_IDC_SHEET_TABS, OnTabChanged)
  ON_MESSAGE(WM_GETFONT, OnGetFont)
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
  ON_MESSAGE(WM_HELP, OnContextHelp)
  ON_MESSAGE(PSM_CHANGED, OnPageChanged)
  ON_MESSAGE(PSM_UNCHANGED, OnPageChanged)
  ON_MESSAGE(DM_GETDEFID, OnGetDefID)
END_MESSAGE_MAP()

CNewPropertySheet::CNewPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption.LoadString(nIDCaption);
  CommonConstruct(pParentWnd, iSelectPage);
}

CNewPropertySheet::CNewPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption) {
  CommonConstruct(pParentWnd, iSelectPage);
}

// A sheet starts out modeless, tabbed and without buttons: OnCreate makes the standard buttons
// only when m_bModeless is FALSE. The starting page cannot be checked yet, as no page has been
// added; OnCreate uses page 0 when the index names none.
void CNewPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage) {
  m_hFont = nullptr;
  m_nButtonWidth = m_nButtonHeight = m_nMarginX = m_nMarginY = m_nButtonGap = 0;
  m_bModeless = TRUE;
  m_bStackedTabs = TRUE;
  m_brushBackground.CreateSysColorBrush(COLOR_BTNFACE);
  m_nActivePage = static_cast<int>(iSelectPage);
  m_nModalResult = -1;
  m_hWndDefault = m_hWndSavedFocus = m_hWndLastFocus = nullptr;
  m_pParentWnd = pParentWnd;
  m_bParentDisabled = FALSE;
  m_bWizardMode = FALSE;
  m_msgCur = MSG();
}

CNewPropertySheet::~CNewPropertySheet() {
  // The window goes first, because its buttons were given m_hFont by WM_SETFONT and go on using
  // it.
  if (m_hWnd) DestroyWindow();
  if (m_hFont) ::DeleteObject(m_hFont);
}

// Creation.

BOOL CNewPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  if (m_hWnd) return FALSE;
  if (dwStyle == static_cast<DWORD>(-1)) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  if (m_bWizardMode) dwStyle &= ~WS_SYSMENU;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  LPCSTR cls = AfxRegisterWndClass(CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                   reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // The 400 by 200 size is provisional: OnCreate runs inside this call and ends with RecalcLayout,
  // which sizes and centres the sheet. A -1 from OnCreate makes this call fail.
  return CreateEx(dwExStyle, cls, m_strCaption, dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, 400, 200,
                  m_pParentWnd->GetSafeHwnd(), nullptr);
}

int CNewPropertySheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // A sheet shows a page: with none it cannot be made.
  if (CWnd::OnCreate(lpCreateStruct) == -1 || GetPageCount() == 0) return -1;
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  ModifyStyle(0, WS_CAPTION | WS_SYSMENU, SWP_FRAMECHANGED);
  if (!m_bWizardMode) {
    // Only Move and Close stay in the system menu.
    if (CMenu* pMenu = GetSystemMenu(FALSE)) {
      // Runs backwards, since removing an entry shifts those after it. Separators and submenus
      // have no command number that matches, so they go too.
      for (int i = pMenu->GetMenuItemCount() - 1; i >= 0; --i) {
        const UINT nID = pMenu->GetMenuItemID(i);
        if (nID != SC_MOVE && nID != SC_CLOSE) pMenu->RemoveMenu(i, MF_BYPOSITION);
      }
    }
  }
  if (!GetPage(m_nActivePage)) m_nActivePage = 0;
  // The page comes before tabs and buttons, because its font and its dialog units size them.
  if (!SetActivePage(m_nActivePage)) return -1;
  LOGFONTA lf;
  HFONT hPageFont = reinterpret_cast<HFONT>(GetActivePage()->SendMessage(WM_GETFONT));
  // The sheet makes a font of its own from the page's description, so it stays valid when that
  // page's window is gone.
  if (hPageFont && ::GetObjectA(hPageFont, sizeof lf, &lf)) m_hFont = ::CreateFontIndirectA(&lf);

  if (m_bWizardMode) {
    m_tabs.SetWizardMode();
  } else {
    const DWORD style = kTabStyle | (m_bStackedTabs ? MOX_TCS_STACKED : 0);
    if (!m_tabs.Create(style, CRect(0, 0, 100, 10), this, MOX_IDC_SHEET_TABS)) return -1;
  }
  // Called again now that the tab control exists, so that the page is placed after it in the
  // window order. OnSetActive of this page therefore runs twice while the sheet opens.
  SetActivePage(m_nActivePage);
  CRect button(0, 0, kButtonWidthDlu, kButtonHeightDlu), margins(0, 0, kMarginDlu, kMarginDlu),
      gap(0, 0, kGapDlu, 0);
  GetActivePage()->MapDialogRect(&button);
  GetActivePage()->MapDialogRect(&margins);
  GetActivePage()->MapDialogRect(&gap);
  m_nButtonWidth = button.Width();
  m_nButtonHeight = button.Height();
  m_nMarginX = margins.Width();
  m_nMarginY = margins.Height();
  m_nButtonGap = gap.Width();

  if (!m_bModeless && !CreateStandardButtons()) return -1;
  RecalcLayout();
  if (!m_bWizardMode) m_tabs.SetCurSel(m_nActivePage);
  if (MoxPropertyPage* pPage = GetActivePage()) pPage->SetFocus();
  return 0;
}

// Makes the buttons without a size, which RecalcLayout gives them, and sets the opening state. In
// a wizard Back is disabled and Finish is enabled but hidden; otherwise Apply is disabled until a
// page reports a change by PSM_CHANGED.
BOOL CNewPropertySheet::CreateStandardButtons() {
  const SheetButton* buttons = m_bWizardMode ? kWizardButtons : kNormalButtons;
  for (int i = 0; i < kButtonCount; ++i) {
    int widthDlu;
    const CString caption = ButtonCaption(buttons[i].nCaption, &widthDlu);
    HWND hButton = ::CreateWindowExA(0, "button", caption, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 0, 0, 0,
                                     m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(buttons[i].nID)),
                                     AfxGetInstanceHandle(), nullptr);
    if (!hButton) return FALSE;
    ::SendMessageA(hButton, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
  }
  if (m_bWizardMode) {
    EnableSheetButton(ID_WIZFINISH, TRUE, 0);
    EnableSheetButton(ID_WIZBACK, FALSE, ID_WIZNEXT);
    ShowSheetButton(ID_WIZFINISH, FALSE);
    MakeDefaultButton(::GetDlgItem(m_hWnd, ID_WIZNEXT), TRUE);
  } else {
    EnableSheetButton(ID_APPLY_NOW, FALSE, IDOK);
    EnableSheetButton(ID_HELP, AfxHelpEnabled(), 0);
  }
  return TRUE;
}

void CNewPropertySheet::EnableSheetButton(int nID, BOOL bEnable, int nIDFocus) {
  HWND hButton = ::GetDlgItem(m_hWnd, nID);
  if (!hButton) return;
  // The focus moves before the button is disabled, because a disabled window that kept it would
  // receive no keys. With nIDFocus 0 the focus is left alone.
  if (!bEnable && ::GetFocus() == hButton && nIDFocus) ::SetFocus(::GetDlgItem(m_hWnd, nIDFocus));
  ::EnableWindow(hButton, bEnable);
}

void CNewPropertySheet::ShowSheetButton(int nID, BOOL bShow) {
  if (HWND hButton = ::GetDlgItem(m_hWnd, nID)) ::ShowWindow(hButton, bShow ? SW_SHOW : SW_HIDE);
}

void CNewPropertySheet::MakeDefaultButton(HWND hButton, BOOL bDefault) {
  if (hButton) ::SendMessageA(hButton, BM_SETSTYLE, bDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// Layout.

void CNewPropertySheet::RecalcLayout() {
  // Works outward from the page: page and buttons settle the sheet's width, the width goes to the
  // tabs, and the heights of tabs and page settle the sheet's height. Only then are page and
  // buttons placed, so the steps cannot change order.
  MoxPropertyPage* pPage = GetActivePage();
  if (!pPage || !pPage->m_hWnd) return;
  CRect picture(0, 0, kPictureWidthDlu, 0);
  pPage->MapDialogRect(&picture);
  const int pictureWidth = m_bWizardMode ? picture.Width() : 0;
  CRect page;
  pPage->GetWindowRect(&page);
  // The 3 extra pixels are taken off again when the page is placed: with a margin of 7 and a page
  // of 300 the sheet is 317 wide, and 317 - 14 - 3 gives the page its 300 back.
  int width = 2 * m_nMarginX + page.Width() + 3 + pictureWidth;

  const SheetButton* buttons = m_bWizardMode ? kWizardButtons : kNormalButtons;
  int buttonWidth[kButtonCount] = {};
  bool visible[kButtonCount] = {};
  int sumWidths = 0, sumGaps = 0;
  if (!m_bModeless) {
    for (int i = 0; i < kButtonCount; ++i) {
      int widthDlu;
      ButtonCaption(buttons[i].nCaption, &widthDlu);
      CRect given(0, 0, widthDlu, 0);
      pPage->MapDialogRect(&given);
      buttonWidth[i] = widthDlu ? given.Width() : m_nButtonWidth;
      // The sheet itself is not shown yet: the buttons' own style says which will show.
      visible[i] = HasStyle(::GetDlgItem(m_hWnd, buttons[i].nID), WS_VISIBLE);
      if (!visible[i]) continue;
      sumWidths += buttonWidth[i];
      sumGaps += m_nButtonGap;
    }
    // The gaps were counted one too many, hence the subtraction. Four buttons of 75 with gaps of 6
    // need 300 + 24 - 6 + 14 = 332, which widens the 317 of the example above, and the page with
    // it.
    width = std::max(width, sumWidths + sumGaps - m_nButtonGap + 2 * m_nMarginX);
  }

  int tabHeight = 0;
  if (!m_bWizardMode) {
    // The height is passed as 0 and the real one read back, so the width must be final by now.
    m_tabs.SetWindowPos(nullptr, m_nMarginX, m_nMarginY, width - 2 * m_nMarginX, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect tabs;
    m_tabs.GetWindowRect(&tabs);
    tabHeight = tabs.Height();
  }

  const int clientHeight = ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION) + 3 * m_nMarginY +
                           m_nButtonHeight + tabHeight + page.Height();
  CRect frame(0, 0, width, clientHeight);
  ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();

  if (m_bWizardMode)
    pPage->SetWindowPos(nullptr, m_nMarginX + pictureWidth + 1, 0, width - 2 * m_nMarginX - pictureWidth - 3,
                        page.Height() + kWizardPageExtra, SWP_NOZORDER | SWP_NOACTIVATE);
  else
    pPage->SetWindowPos(nullptr, m_nMarginX + 1, tabHeight + m_nMarginY, width - 2 * m_nMarginX - 3, page.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_bModeless) return;

  // One line of buttons, right-aligned: a wizard's Back and Next touch, and a
  // hidden button lies under the last one placed (Finish under Next).
  const int y = clientHeight - m_nMarginY - m_nButtonHeight;
  // In the same example x is 332 + 6 - 7 - 300 - 24 = 7, and the buttons stand at 7, 88, 169 and
  // 250; the last ends at 325, one margin from the right edge.
  int x = width + m_nButtonGap - m_nMarginX - sumWidths - sumGaps;
  int lastX = x;
  for (int i = 0; i < kButtonCount; ++i) {
    HWND hButton = ::GetDlgItem(m_hWnd, buttons[i].nID);
    if (!visible[i]) {
      // The hidden Finish gets Next's place here, so OnNext and OnBack swap the two just by
      // showing one and hiding the other.
      if (m_bWizardMode) ::SetWindowPos(hButton, nullptr, lastX, y, buttonWidth[i], m_nButtonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    ::SetWindowPos(hButton, nullptr, x, y, buttonWidth[i], m_nButtonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    lastX = x;
    x += buttonWidth[i];
    if (!(m_bWizardMode && buttons[i].nID == ID_WIZBACK)) x += m_nButtonGap;
  }
}

// Pages.

MoxPropertyPage* CNewPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[nPage] : nullptr;
}

void CNewPropertySheet::AddPage(MoxPropertyPage* pPage) {
  // Taken before the page is added, so the first page gets 0. Tabs are added in the same order as
  // pages, which lets OnTabChanging and OnTabChanged use a tab's index as a page index.
  pPage->SetPictureIndex(GetPageCount());
  m_pages.Add(pPage);
  pPage->m_pParentWnd = this;
  m_tabs.AddTab(pPage->m_strCaption);
}

void CNewPropertySheet::RemovePage(MoxPropertyPage* pPage) {
  for (int i = 0; i < GetPageCount(); ++i) {
    if (m_pages[i] == pPage) {
      RemovePage(i);
      return;
    }
  }
}

void CNewPropertySheet::RemovePage(int nPage) {
  MoxPropertyPage* pPage = GetPage(nPage);
  if (!pPage) return;
  const bool wasActive = m_hWnd && nPage == m_nActivePage;
  if (wasActive) {
    // The next page, or the first when it was the last; the only page leaves none.
    const int next = nPage + 1 < GetPageCount() ? nPage + 1 : 0;
    // The old numbering still holds here. With pages 0 to 2 and the active page 1 removed, page 2
    // becomes active and the decrement below makes it 1. If the next page refuses, the sheet is
    // left with no active page.
    if (next == nPage || !SetActivePage(next)) m_nActivePage = -1;
  }
  m_pages.RemoveAt(nPage);
  m_tabs.RemoveTab(nPage);
  if (m_nActivePage > nPage) --m_nActivePage;
  // The window is destroyed, but the page object is not deleted.
  if (pPage->m_hWnd) pPage->DestroyWindow();
  pPage->m_pParentWnd = nullptr;
  if (wasActive && m_tabs.m_hWnd) m_tabs.SetFocus();
}

// In the sheet's client coordinates; empty while the active page has no window, which tells
// SetActivePage that there is no place to hand on.
CRect CNewPropertySheet::ActivePageRect() const {
  CRect r;
  MoxPropertyPage* pPage = GetActivePage();
  if (pPage && pPage->m_hWnd) {
    pPage->GetWindowRect(&r);
    ScreenToClient(&r);
  }
  return r;
}

// Before the window exists only the index is noted. Afterwards the new page takes over the old
// one's place, but hiding the old page is left to the callers: OnTabChanging and StepToPage do so,
// and RemovePage destroys it.
BOOL CNewPropertySheet::SetActivePage(int nPage) {
  if (nPage >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    m_nActivePage = nPage;
    return TRUE;
  }
  // Read before m_nActivePage changes, since it is measured from the page still active.
  const CRect old = ActivePageRect();
  MoxPropertyPage* pPage = GetPage(nPage);
  if (pPage && !pPage->OnSetActive()) {
    // A refusing page may have a window by now; it is hidden, and m_nActivePage stays as it was.
    if (pPage->m_hWnd) {
      pPage->MoveWindow(&old);
      pPage->ShowWindow(SW_HIDE);
    }
    return FALSE;
  }
  m_nActivePage = nPage;
  if (!pPage) return TRUE;
  if (!old.IsRectEmpty()) {
    pPage->MoveWindow(&old);
    if (m_tabs.m_hWnd) pPage->SetWindowPos(&m_tabs, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  pPage->ShowWindow(SW_SHOW);
  pPage->EnableWindow(TRUE);
  pPage->SetFocus();
  return TRUE;
}

void CNewPropertySheet::OnTabChanging(NMHDR*, LRESULT* pResult) {
  const int selection = m_tabs.GetCurSel();
  MoxPropertyPage* pLeaving = GetPage(selection);
  // The page is asked only while it is also the active one: after a refusal in OnTabChanged the
  // tab can stand on a page that did not become active, and that page must not block the way back.
  // A result of 1 stops the change.
  if (selection == m_nActivePage && pLeaving && pLeaving->m_hWnd && !pLeaving->OnKillActive()) {
    *pResult = 1;
    return;
  }
  if (pLeaving && pLeaving->m_hWnd) pLeaving->ShowWindow(SW_HIDE);
  *pResult = 0;
}

void CNewPropertySheet::OnTabChanged(NMHDR*, LRESULT* pResult) {
  // A page that refuses stays hidden; the tab goes back to the page still
  // active, which shows again.
  if (!SetActivePage(m_tabs.GetCurSel()) && GetActivePage()) m_tabs.SetCurSel(m_nActivePage);
  *pResult = 0;
}

void CNewPropertySheet::PageChanged() {
  if (!m_hWnd) return;
  bool modified = false;
  // Looks at all pages and not just the sender, so Apply is disabled only when no page is modified
  // any more.
  for (int i = 0; i < GetPageCount(); ++i) modified |= m_pages[i]->IsModified() != FALSE;
  EnableSheetButton(ID_APPLY_NOW, modified, IDOK);
}

LRESULT CNewPropertySheet::OnPageChanged(WPARAM, LPARAM) {
  PageChanged();
  return 0;
}

void CNewPropertySheet::CancelToClose() {
  EnableSheetButton(IDCANCEL, FALSE, 0);
  CString close;
  MoxLoadSheetString(IDS_MOX_SHEET_CLOSE, close);
  SetDlgItemText(IDOK, close);
}

// Commands.

BOOL CNewPropertySheet::CommitPages() {
  MoxPropertyPage* pActive = GetActivePage();
  // Comes before any OnOK, so that a refusal by the active page leaves the other pages uncommitted
  // too.
  if (!pActive || !pActive->OnKillActive()) return FALSE;
  // Every page that was shown commits, not only the last one: what was
  // changed on a page left earlier is kept too.
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_pages[i]->m_hWnd) m_pages[i]->OnOK();
  return TRUE;
}

void CNewPropertySheet::OnOK() {
  if (CommitPages() && !m_bModeless) EndDialog(IDOK);
}

void CNewPropertySheet::OnApply() { CommitPages(); }

void CNewPropertySheet::OnCancel() {
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_pages[i]->m_hWnd) m_pages[i]->OnCancel();
  if (!m_bModeless) EndDialog(IDCANCEL);
}

void CNewPropertySheet::OnClose() {
  // The default handling of WM_CLOSE destroys a modeless sheet. A modal one has to go through
  // OnCancel, so that its pages are told and EndDialog gives the result.
  if (m_bModeless)
    Default();
  else
    OnCancel();
}

void CNewPropertySheet::OnHelp() {
  CWnd* pOwner = CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER));
  if (pOwner && pOwner->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr)) return;
  if (CWinThread* pThread = AfxGetThread()) pThread->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
}

LRESULT CNewPropertySheet::OnContextHelp(WPARAM wParam, LPARAM lParam) {
  MoxPropertyPage* pPage = GetActivePage();
  return pPage && pPage->m_hWnd ? pPage->SendMessage(WM_HELP, wParam, lParam) : 0;
}

LRESULT CNewPropertySheet::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
  MoxPropertyPage* pPage = GetActivePage();
  return pPage && pPage->m_hWnd ? AfxCallWndProc(pPage, pPage->m_hWnd, WM_COMMANDHELP, wParam, lParam) : 0;
}

LRESULT CNewPropertySheet::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hFont); }

void CNewPropertySheet::RedrawNow() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

void CNewPropertySheet::StepToPage(int nPage) {
  // With tabs only the selection is set here; the pages themselves change in OnTabChanging and
  // OnTabChanged.
  if (!m_bWizardMode) {
    m_tabs.SetCurSel(nPage);
    return;
  }
  // Used unchecked, so callers must make sure that a page is active. It is hidden here because
  // SetActivePage does not do it.
  MoxPropertyPage* pActive = GetActivePage();
  pActive->ShowWindow(SW_HIDE);
  // A page that refuses leaves the one before it in place.
  if (!SetActivePage(nPage)) pActive->ShowWindow(SW_SHOW);
  // The whole sheet is redrawn, since what MoxWizardSheet paints beside the page depends on which
  // page is active.
  RedrawNow();
}

void CNewPropertySheet::OnNext() {
  MoxPropertyPage* pActive = GetActivePage();
  if (!pActive) return;
  if (pActive->OnKillActive()) pActive->OnOK();
  // A non-zero answer ends the command here: neither the page nor the buttons are changed.
  if (pActive->OnWizardNext()) return;
  // Never beyond the last page: there, Next only brings Finish.
  if (m_nActivePage + 1 < GetPageCount()) StepToPage(m_nActivePage + 1);
  // Judged by the page reached and not the one asked for. With three pages, Next on page 1 reaches
  // page 2 and Finish replaces Next; if page 2 refuses, the index is still 1 and Next stays. With
  // a single page the first Next brings Finish.
  if (m_nActivePage == GetPageCount() - 1) {
    ShowSheetButton(ID_WIZNEXT, FALSE);
    ShowSheetButton(ID_WIZFINISH, TRUE);
    MakeDefaultButton(::GetDlgItem(m_hWnd, ID_WIZFINISH), TRUE);
  } else {
    EnableSheetButton(ID_WIZBACK, TRUE, ID_WIZNEXT);
    ShowSheetButton(ID_WIZNEXT, TRUE);
    ShowSheetButton(ID_WIZFINISH, FALSE);
    MakeDefaultButton(::GetDlgItem(m_hWnd, ID_WIZNEXT), TRUE);
  }
}

void CNewPropertySheet::OnBack() {
  MoxPropertyPage* pActive = GetActivePage();
  if (!pActive) return;
  if (pActive->OnKillActive()) pActive->OnOK();
  if (pActive->OnWizardBack()) return;
  if (m_nActivePage > 0) StepToPage(m_nActivePage - 1);
  // Next is enabled before Back may be disabled, because on page 0 Back hands its focus to Next.
  EnableSheetButton(ID_WIZNEXT, TRUE, 0);
  EnableSheetButton(ID_WIZBACK, m_nActivePage > 0, ID_WIZNEXT);
  ShowSheetButton(ID_WIZNEXT, TRUE);
  ShowSheetButton(ID_WIZFINISH, FALSE);
  MakeDefaultButton(::GetDlgItem(m_hWnd, ID_WIZNEXT), TRUE);
}

void CNewPropertySheet::OnFinish() {
  MoxPropertyPage* pActive = GetActivePage();
  if (!pActive || !pActive->OnKillActive()) return;
  // Only the active page commits here; OnNext and OnBack call OnOK on a page as it is left. A
  // non-zero OnWizardFinish keeps the sheet open.
  pActive->OnOK();
  if (!pActive->OnWizardFinish() && !m_bModeless) EndDialog(IDOK);
}

// Painting.

void CNewPropertySheet::OnPaint() {
  CPaintDC dc(this);
  if (m_bWizardMode || !GetActivePage() || !GetActivePage()->m_hWnd) return;
  CRect r = ActivePageRect();
  r.InflateRect(1, 1);
  CPen highlight(PS_SOLID, 0, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen shadow(PS_SOLID, 0, ::GetSysColor(COLOR_BTNSHADOW));
  CPen dark(PS_SOLID, 0, ::GetSysColor(COLOR_3DDKSHADOW));
  // Highlight, shadow and dark pens make a raised border around the page. LineTo goes on from the
  // last point, so the shadow starts at the lower left corner where the highlight ended, and the
  // order of these calls matters.
  CPen* pOld = dc.SelectObject(&highlight);
  dc.MoveTo(r.right - 1, r.top);
  dc.LineTo(r.left, r.top);
  dc.LineTo(r.left, r.bottom);
  dc.SelectObject(&shadow);
  dc.LineTo(r.right - 1, r.bottom);
  dc.LineTo(r.right - 1, r.top);
  dc.SelectObject(&dark);
  dc.MoveTo(r.right, r.top);
  dc.LineTo(r.right, r.bottom + 1);
  dc.LineTo(r.left - 1, r.bottom + 1);
  dc.SelectObject(pOld);
}

HBRUSH CNewPropertySheet::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hBrush = GrayCtlColor(pDC->m_hDC, pWnd->GetSafeHwnd(), nCtlColor,
                               static_cast<HBRUSH>(m_brushBackground.GetSafeHandle()), ::GetSysColor(COLOR_WINDOWTEXT));
  // Without a brush from GrayCtlColor the base class chooses the colours.
  return hBrush ? hBrush : CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}
