/*
 * Runs a tabbed sheet window whose pages are dialog templates turned into child windows on first
 * activation. Creating the sheet makes the tab control, activates the starting page, copies that
 * page's font, adds buttons when modal and then lays everything out; the order matters because the
 * later steps measure or use what the earlier ones made. A user's page switch first asks the old
 * page through OnKillActive and then goes through SetActivePage, which keeps m_nCurPage and the
 * selected tab in step. PreTranslateMessage gives keys to the dialog manager and watches the
 * focus, which decides the default button.
 */
#include "framework/propsheet.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>

#include "framework/dlgtemplate.h"
#include "framework/framework_res.h"
#include "framework/module.h"
#include "framework/thread.h"

namespace {

// IsChild is false for the window itself, hence the separate comparison.
bool IsInsideWindow(HWND hWndTop, HWND hWnd) { return hWnd && (hWnd == hWndTop || ::IsChild(hWndTop, hWnd)); }
bool KeyDown(int vk) { return ::GetKeyState(vk) < 0; }

// Gives the control the focus, selecting all the text of an edit field.
void FocusControl(HWND hCtl) {
  // Null is accepted so that callers can pass on a failed search for a tab stop.
  if (!hCtl) return;
  ::SetFocus(hCtl);
  if (::SendMessageA(hCtl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessageA(hCtl, EM_SETSEL, 0, -1);
}

// With pMsg the control can answer for that one key; without it, it describes itself in general.
UINT DialogCode(HWND hWnd, MSG* pMsg = nullptr) {
  return static_cast<UINT>(::SendMessageA(hWnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(pMsg)));
}

struct ButtonSpec {
  int id;
  UINT caption;
};
// The order here is the creation order, and so the tab order, and also the left-to-right order in
// RecalcLayout.
const ButtonSpec kButtons[] = {{IDOK, AFX_IDS_PS_OK},
                               {IDCANCEL, AFX_IDS_PS_CANCEL},
                               {ID_APPLY_NOW, AFX_IDS_PS_APPLY_NOW},
                               {ID_HELP, AFX_IDS_PS_HELP}};

}  // namespace

// The page.

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(MAKEINTRESOURCEA(nIDTemplate), nIDCaption) {}

// A caption ID wins over the template's title; if neither can be loaded the tab text stays empty.
CPropertyPage::CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName), m_bModified(FALSE) {
  fw::DialogResource res;
  fw::DialogTemplateInfo info;
  if (nIDCaption)
    m_strCaption.LoadString(nIDCaption);
  else if (fw::LoadDialogResource(lpszTemplateName, &res) && fw::ReadDialogTemplate(res.data, res.size, &info))
    m_strCaption = info.caption;
}

CPropertyPage::~CPropertyPage() {}

// The parent may be a window of another kind, so the run-time test has to come before the cast.
CPropertySheet* CPropertyPage::GetSheet() const {
  return (m_pParentWnd && m_pParentWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
             ? static_cast<CPropertySheet*>(m_pParentWnd)
             : nullptr;
}

BOOL CPropertyPage::CreatePage() {
  fw::DialogResource res;
  fw::DialogTemplateInfo info;
  if (!m_pParentWnd || !fw::LoadDialogResource(m_lpszTemplateName, &res) ||
      !fw::ReadDialogTemplate(res.data, res.size, &info))
    return FALSE;
  // A child control parent of the sheet: no frame, hidden until placed.
  const DWORD dropStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED | WS_BORDER |
                          DS_MODALFRAME | DS_SYSMODAL | DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN;
  const DWORD dropExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE |
                            WS_EX_APPWINDOW | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTEXTHELP;
  // The styles are changed in a copy of the template: a captioned, visible pop-up, for example,
  // becomes a hidden, frameless child. WS_EX_CONTROLPARENT lets the tab order of the sheet run
  // into the page's controls.
  std::vector<BYTE> copy = fw::RestyleDialogTemplate(res.data, res.size,
                                                     (info.style & ~dropStyle) | WS_CHILD | DS_CONTROL | DS_3DLOOK,
                                                     (info.exStyle & ~dropExStyle) | WS_EX_CONTROLPARENT);
  return CreateIndirect(copy.data(), m_pParentWnd, res.hInst);
}

// Later calls find m_hWnd set and only return TRUE. SetActivePage uses the page's window straight
// after this call, so an override that returns TRUE must have let this version make it.
BOOL CPropertyPage::OnSetActive() { return m_hWnd || CreatePage(); }
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

// The flag is stored first because PageChanged reads the flags of all the pages to set the Apply
// button.
void CPropertyPage::SetModified(BOOL bChanged) {
  m_bModified = bChanged;
  if (CPropertySheet* pSheet = GetSheet())
    pSheet->PageChanged();
  else if (m_hWnd && m_pParentWnd && m_pParentWnd->m_hWnd)
    // A sheet of another kind hears of it as the system's sheets do.
    ::SendMessageA(m_pParentWnd->m_hWnd, bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// Ctrl+Tab is left to the sheet and Alt+Tab to the system.
BOOL CPropertyPage::ProcessTab(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_TAB || KeyDown(VK_CONTROL) || KeyDown(VK_MENU)) return FALSE;
  HWND hFocus = ::GetFocus();
  if (!m_hWnd || !hFocus || !::IsChild(m_hWnd, hFocus)) return FALSE;
  // A control that wants Tab for itself, such as a multi-line edit field that inserts tabs, keeps
  // the key.
  if (DialogCode(hFocus, pMsg) & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return FALSE;
  // The page is a control parent of the sheet: the sheet's tab order runs
  // through the page's tab stops and the sheet's own controls alike.
  HWND hRoot = m_pParentWnd ? m_pParentWnd->m_hWnd : m_hWnd;
  HWND hNext = ::GetNextDlgTabItem(hRoot, hFocus, KeyDown(VK_SHIFT));
  // With a single tab stop the search comes back to hFocus; the focus then stays, but the key
  // still counts as taken.
  if (hNext && hNext != hFocus) FocusControl(hNext);
  return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) { return ProcessTab(pMsg); }

BOOL CPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Enter and Escape reach a page as IDOK and IDCANCEL; they belong to the
  // sheet, of whatever kind it is.
  const UINT nID = LOWORD(wParam);
  CWnd* pSheet = m_pParentWnd;
  if (pSheet && pSheet->m_hWnd && (nID == IDOK || nID == IDCANCEL) && HIWORD(wParam) == BN_CLICKED) {
    // The parameters go on unchanged, so the sheet's message map sees the command as if its own
    // button had been clicked.
    pSheet->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// The sheet.

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_SETFOCUS()
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_COMMAND(ID_APPLY_NOW, OnApply)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_NOTIFY(TCN_SELCHANGING, AFX_IDC_TAB_CONTROL, OnTabChanging)
  ON_NOTIFY(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, OnTabChanged)
  ON_MESSAGE(WM_GETFONT, OnGetFont)
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption.LoadString(nIDCaption);
  CommonConstruct(pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) : m_strCaption(pszCaption) {
  CommonConstruct(pParentWnd, iSelectPage);
}

// The start page can't be checked yet, since pages are added after construction; OnCreate turns an
// index out of range into 0. The sheet counts as modeless except while DoModal runs.
void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage) {
  m_hWndDefault = nullptr;
  m_pParentWnd = pParentWnd;
  m_nCurPage = static_cast<int>(iSelectPage);
  m_bModeless = TRUE;
  m_hWndTab = nullptr;
  m_hFont = nullptr;
  m_hWndLastFocus = nullptr;
}

// DestroyWindow sets m_hFont to null after deleting the font, so the second test can't delete it
// twice.
CPropertySheet::~CPropertySheet() {
  if (m_hWnd) DestroyWindow();
  if (m_hFont) ::DeleteObject(m_hFont);
}

// The sheet keeps only the pointer and doesn't delete its pages, so a page must outlive its time
// in the sheet. Before the tab control exists the page is just listed, and OnCreate makes its tab
// later.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  m_pages.Add(pPage);
  pPage->m_pParentWnd = this;
  if (m_hWndTab) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(pPage->m_strCaption));
    ::SendMessageA(m_hWndTab, TCM_INSERTITEMA, GetPageCount() - 1, reinterpret_cast<LPARAM>(&item));
  }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
  int n = GetPageIndex(pPage);
  if (n >= 0) RemovePage(n);
}

// Takes the page out of the list and destroys its window, but leaves the page object to its owner.
// OnKillActive isn't called, so the page can't refuse to go.
void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* pPage = GetPage(nPage);
  const bool wasActive = m_hWnd && nPage == m_nCurPage;
  // The neighbour is activated while the old indexes still hold. With pages A, B, C and B active,
  // C becomes active as index 2; once B is gone, the correction below makes that 1. Removing the
  // last page activates index 0, which needs no correction.
  if (wasActive && GetPageCount() > 1) SetActivePage(nPage + 1 < GetPageCount() ? nPage + 1 : 0);
  m_pages.RemoveAt(nPage);
  if (m_hWndTab) ::SendMessageA(m_hWndTab, TCM_DELETEITEM, nPage, 0);
  // Also covers the removal of the only page, where the index stays at 0 and GetActivePage returns
  // null.
  if (m_nCurPage > nPage || m_nCurPage >= GetPageCount()) m_nCurPage = std::max(0, m_nCurPage - 1);
  // Deleting a tab can leave the control without a selection, so it's set again.
  if (m_hWndTab) ::SendMessageA(m_hWndTab, TCM_SETCURSEL, m_nCurPage, 0);
  if (pPage->m_hWnd) pPage->DestroyWindow();
  pPage->m_pParentWnd = nullptr;
  // The focus may have been in the window just destroyed, so it goes to the tabs.
  if (wasActive && m_hWndTab) ::SetFocus(m_hWndTab);
}

int CPropertySheet::GetPageCount() const { return m_pages.GetSize(); }
// An index out of range gives null, which is how GetActivePage reports an empty sheet.
CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return (nPage >= 0 && nPage < GetPageCount()) ? static_cast<CPropertyPage*>(m_pages.GetAt(nPage)) : nullptr;
}
int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_pages.GetAt(i) == pPage) return i;
  return -1;
}
CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_nCurPage); }
int CPropertySheet::GetActiveIndex() const { return m_nCurPage; }
CWnd* CPropertySheet::GetTabControl() const { return CWnd::FromHandle(m_hWndTab); }

// Create and DoModal take the window text from m_strCaption, so a title set before the window
// exists still appears.
void CPropertySheet::SetTitle(LPCSTR lpszText) {
  m_strCaption = lpszText;
  if (m_hWnd) SetWindowText(lpszText);
}

// A page that isn't in the sheet has index -1, which the other overload refuses.
BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

// Shows the page at nPage and hides the old one. It doesn't ask the old page for leave: StepPage
// and OnTabChanging call OnKillActive beforehand. Before the window exists it only records the
// start page.
BOOL CPropertySheet::SetActivePage(int nPage) {
  CPropertyPage* pNew = GetPage(nPage);
  if (!pNew) return FALSE;
  if (!m_hWnd) {
    m_nCurPage = nPage;
    return TRUE;
  }
  CPropertyPage* pOld = GetActivePage();
  // Noted before the old page is hidden, because hiding it can move the focus.
  const bool focusInOld = pOld && pOld->m_hWnd && ::IsChild(pOld->m_hWnd, ::GetFocus());
  // On a refusal nothing has changed yet: the old page is still shown and m_nCurPage still names
  // it.
  if (!pNew->OnSetActive()) return FALSE;
  if (pOld && pOld != pNew && pOld->m_hWnd) pOld->ShowWindow(SW_HIDE);
  m_nCurPage = nPage;
  // The page goes directly behind the tab control in the Z order, which is also the tab order, so
  // Tab leads from the tabs into the page and then to the buttons.
  CRect r = PageRect();
  ::SetWindowPos(pNew->m_hWnd, m_hWndTab ? m_hWndTab : HWND_TOP, r.left, r.top, r.Width(), r.Height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so this doesn't come back here through OnTabChanged.
  if (m_hWndTab) ::SendMessageA(m_hWndTab, TCM_SETCURSEL, nPage, 0);
  // If the focus was on the tabs or a button it stays there, so arrow keys can go on moving along
  // the tabs.
  if (focusInOld) FocusControl(::GetNextDlgTabItem(pNew->m_hWnd, nullptr, FALSE));
  return TRUE;
}

// Converts the tab control's window rectangle from screen to sheet coordinates and shrinks it to
// the display area, where the page is placed.
CRect CPropertySheet::PageRect() const {
  CRect r;
  if (!m_hWndTab) return r;
  ::GetWindowRect(m_hWndTab, &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
  ::SendMessageA(m_hWndTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

BOOL CPropertySheet::PreCreateWindow(CREATESTRUCT& cs) {
  // A system colour used as a class brush must be given as its index plus one.
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  return TRUE;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  if (m_hWnd) return FALSE;
  if (dwStyle == static_cast<DWORD>(-1)) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  m_bModeless = TRUE;
  // A null argument leaves the parent given to the constructor in force.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  // The zero size is provisional; OnCreate calls RecalcLayout, which sets the real one.
  return CreateEx(dwExStyle, nullptr, m_strCaption, dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                  m_pParentWnd->GetSafeHwnd(), nullptr);
}

INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd) return -1;
  // Must be cleared before CreateEx, because OnCreate reads it to decide whether to make the
  // buttons.
  m_bModeless = FALSE;
  HWND hWndTop;
  HWND hWndOwner = BeginModal(m_pParentWnd, &hWndTop);
  // Stays -1 when the window can't be made; EndModal runs in either case, to match BeginModal.
  INT_PTR result = -1;
  if (CreateEx(WS_EX_DLGMODALFRAME, nullptr, m_strCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
               CW_USEDEFAULT, 0, 0, hWndOwner, nullptr))
    result = RunModalSession(MLF_SHOWONIDLE);
  EndModal(hWndTop, hWndOwner);
  m_bModeless = TRUE;
  return result;
}

// Inside a modal loop only the loop is ended here, and DoModal goes on from there; without one the
// window is destroyed at once.
void CPropertySheet::EndDialog(int nEndID) {
  m_nModalResult = nEndID;
  if (m_nFlags & WF_MODALLOOP)
    EndModalLoop(nEndID);
  else
    DestroyWindow();
}

// The handles are cleared first, so that messages arriving during destruction don't use the tab
// control. The font goes last, after the controls drawn with it.
BOOL CPropertySheet::DestroyWindow() {
  m_hWndTab = nullptr;
  m_hWndDefault = nullptr;
  m_hWndLastFocus = nullptr;
  BOOL ok = CWnd::DestroyWindow();
  if (m_hFont) {
    ::DeleteObject(m_hFont);
    m_hFont = nullptr;
  }
  return ok;
}

int CPropertySheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Returning -1 makes window creation fail, so a sheet without pages can't be opened.
  if (CWnd::OnCreate(lpCreateStruct) == -1 || GetPageCount() == 0) return -1;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&icc);
  m_hWndTab = ::CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 0,
                                0, m_hWnd, reinterpret_cast<HMENU>(AFX_IDC_TAB_CONTROL), AfxGetInstanceHandle(), nullptr);
  if (!m_hWndTab) return -1;
  for (int i = 0; i < GetPageCount(); ++i) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(GetPage(i)->m_strCaption));
    ::SendMessageA(m_hWndTab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  if (m_nCurPage < 0 || m_nCurPage >= GetPageCount()) m_nCurPage = 0;
  CPropertyPage* pPage = GetActivePage();
  // The page needs its window now: the font, the dialog units and the layout are all taken from
  // it.
  if (!pPage->OnSetActive()) return -1;
  LOGFONTA lf;
  HFONT hPageFont = reinterpret_cast<HFONT>(pPage->SendMessage(WM_GETFONT));
  // The font is copied because the page's handle belongs to the page, which may be removed before
  // the sheet closes. Without a page font m_hFont stays null and the controls use the system font.
  if (hPageFont && ::GetObjectA(hPageFont, sizeof lf, &lf)) m_hFont = ::CreateFontIndirectA(&lf);
  ::SendMessageA(m_hWndTab, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
  if (!m_bModeless && !CreateButtons()) return -1;
  RecalcLayout();
  // Moves the page into the area that is now known. OnSetActive of the starting page therefore
  // runs a second time during creation, and an override must allow for that.
  SetActivePage(m_nCurPage);
  FocusControl(::GetNextDlgTabItem(pPage->m_hWnd, nullptr, FALSE));
  // Brings the default button and m_hWndLastFocus into line with the focus just set.
  CheckFocusChange();
  return 0;
}

// The buttons are made with no size and are placed by RecalcLayout. Apply starts disabled, and
// Help is enabled only if AfxHelpEnabled finds a handler.
BOOL CPropertySheet::CreateButtons() {
  for (const ButtonSpec& b : kButtons) {
    CString caption;
    caption.LoadString(b.caption);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND hButton = ::CreateWindowExA(0, "BUTTON", caption, style, 0, 0, 0, 0, m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(b.id)), AfxGetInstanceHandle(),
                                     nullptr);
    if (!hButton) return FALSE;
    ::SendMessageA(hButton, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, ID_APPLY_NOW), FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, ID_HELP), AfxHelpEnabled());
  return TRUE;
}

// Works from the inside out: page size, tab control around it, button row below, then the window
// frame. It needs an active page with a window, since the conversions to pixels use that page's
// font.
void CPropertySheet::RecalcLayout() {
  CPropertyPage* pActive = GetActivePage();
  // The page area holds the largest page, measured in the active page's dialog units.
  CRect pageSize;
  pActive->GetClientRect(&pageSize);
  // Other pages may have no window yet, so their sizes come from the templates. A template that
  // can't be read is passed over.
  for (int i = 0; i < GetPageCount(); ++i) {
    fw::DialogResource res;
    fw::DialogTemplateInfo info;
    if (!fw::LoadDialogResource(GetPage(i)->m_lpszTemplateName, &res) ||
        !fw::ReadDialogTemplate(res.data, res.size, &info))
      continue;
    CRect r(0, 0, info.cx, info.cy);
    pActive->MapDialogRect(&r);
    pageSize.right = std::max(pageSize.right, r.right);
    pageSize.bottom = std::max(pageSize.bottom, r.bottom);
  }
  // Dialog units for the outer margin, a button and the gap between buttons. With base units of 8
  // by 16 pixels they become 14 by 14, 100 by 28 and 8 by 8.
  CRect units(0, 0, 7, 7), button(0, 0, 50, 14), gap(0, 0, 4, 4);
  pActive->MapDialogRect(&units);
  pActive->MapDialogRect(&button);
  pActive->MapDialogRect(&gap);

  CRect tab = pageSize;
  ::SendMessageA(m_hWndTab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tab));
  // Growing the rectangle by the tabs and borders makes its left and top negative. From -4 and -24
  // with a margin of 14, it moves by 18 and 38, so that both end at 14.
  tab.OffsetRect(units.right - tab.left, units.bottom - tab.top);
  const int width = tab.right + units.right;
  int height = tab.bottom + units.bottom;
  if (!m_bModeless) {
    const int count = static_cast<int>(sizeof kButtons / sizeof kButtons[0]);
    // Aligns the row with the right edge of the tab control. For a width of 500, a margin of 14,
    // four buttons of 100 and gaps of 8, x is 500 - 14 - 400 - 24 = 62 and the row ends at 486.
    int x = width - units.right - count * button.Width() - (count - 1) * gap.Width();
    for (const ButtonSpec& b : kButtons) {
      ::SetWindowPos(::GetDlgItem(m_hWnd, b.id), nullptr, x, height, button.Width(), button.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      x += button.Width() + gap.Width();
    }
    height += button.Height() + units.bottom;
  }
  ::SetWindowPos(m_hWndTab, nullptr, tab.left, tab.top, tab.Width(), tab.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  // Width and height describe the client area so far; the frame and caption are added to get the
  // window size.
  CRect frame(0, 0, width, height);
  ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Centring comes last because it depends on the final size.
  CenterWindow();
}

// Moving from an edit field to Cancel takes the default style from OK, gives it to Cancel and
// returns Cancel. Moving back gives it to OK again but returns null, since OK is default without
// having the focus.
HWND AFXAPI AfxCheckDefaultButton(HWND hWndSheet, HWND hWndOldFocus, HWND hWndNewFocus) {
  auto pushButtonFor = [hWndSheet](HWND h) -> HWND {
    // The sheet itself and windows outside it stand for no button, so that side of the change is
    // left alone.
    if (!h || h == hWndSheet || !::IsChild(hWndSheet, h)) return nullptr;
    // Only push buttons answer with these two codes; check boxes and other controls fall through
    // to OK.
    if (DialogCode(h) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) return h;
    return ::GetDlgItem(hWndSheet, IDOK);
  };
  HWND hOld = pushButtonFor(hWndOldFocus);
  HWND hNew = pushButtonFor(hWndNewFocus);
  // Between two edit fields both sides are OK, and the comparison keeps it from being redrawn for
  // nothing.
  if (hOld && hOld != hNew && (DialogCode(hOld) & DLGC_DEFPUSHBUTTON))
    ::SendMessageA(hOld, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (hNew && (DialogCode(hNew) & DLGC_UNDEFPUSHBUTTON)) ::SendMessageA(hNew, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  return (hNew && hNew == hWndNewFocus) ? hNew : nullptr;
}

void CPropertySheet::CheckDefaultButton(HWND hWndOldFocus, HWND hWndNewFocus) {
  m_hWndDefault = AfxCheckDefaultButton(m_hWnd, hWndOldFocus, hWndNewFocus);
}

BOOL CPropertySheet::StepPage(BOOL bForward) {
  const int count = GetPageCount();
  if (count < 2) return FALSE;
  CPropertyPage* pActive = GetActivePage();
  if (pActive && pActive->m_hWnd && !pActive->OnKillActive()) return FALSE;
  // Adding count - 1 steps back without going negative: with three pages, back from 0 gives 2, and
  // forward from 2 gives 0.
  int next = (m_nCurPage + (bForward ? 1 : count - 1)) % count;
  if (!SetActivePage(next)) return FALSE;
  ::SetFocus(m_hWndTab);
  return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  if (!m_hWnd || !IsInsideWindow(m_hWnd, pMsg->hwnd)) return FALSE;
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && KeyDown(VK_CONTROL)) {
    // Ctrl+Tab is taken even if the page refuses to be left, so it doesn't reach the focused
    // control.
    StepPage(!KeyDown(VK_SHIFT));
    return TRUE;
  }
  // Enter acts on the default button, so that must match the focus before the key is handled; the
  // second check below follows a focus moved by the message itself.
  CheckFocusChange();
  BOOL taken = FALSE;
  CPropertyPage* pActive = GetActivePage();
  // The page gets the first chance, so its own controls and mnemonics come before those of the
  // sheet.
  if (pActive && pActive->m_hWnd && ::IsChild(pActive->m_hWnd, pMsg->hwnd))
    taken = ::IsDialogMessageA(pActive->m_hWnd, pMsg);
  if (!taken) taken = ::IsDialogMessageA(m_hWnd, pMsg);
  // The message may have closed the sheet, hence the new test of the handle.
  if (m_hWnd) CheckFocusChange();
  return taken;
}

// Child controls don't tell the sheet when the focus moves between them, so it's compared with the
// last known one at each call.
void CPropertySheet::CheckFocusChange() {
  HWND hFocus = ::GetFocus();
  if (hFocus == m_hWndLastFocus) return;
  CheckDefaultButton(m_hWndLastFocus, hFocus);
  m_hWndLastFocus = hFocus;
}

void CPropertySheet::EnableButton(int nID, BOOL bEnable, int nIDFocus) {
  HWND hButton = ::GetDlgItem(m_hWnd, nID);
  // A modeless sheet has no buttons, so the request does nothing there.
  if (!hButton) return;
  // A disabled control that kept the focus would leave the keyboard dead. This happens after a
  // click on Apply: the pages become unmodified, Apply is disabled and the focus goes to OK.
  if (!bEnable && ::GetFocus() == hButton && nIDFocus) {
    HWND hFocus = ::GetDlgItem(m_hWnd, nIDFocus);
    ::SetFocus(hFocus);
    CheckFocusChange();
  }
  ::EnableWindow(hButton, bEnable);
}

// Every page counts, not just the active one, so Apply stays enabled while any page still has
// changes.
void CPropertySheet::PageChanged() {
  if (!m_hWnd) return;
  BOOL any = FALSE;
  for (int i = 0; i < GetPageCount(); ++i) any |= GetPage(i)->IsModified();
  EnableButton(ID_APPLY_NOW, any, IDOK);
}

// A modal sheet has to end its loop with a result, so closing it counts as Cancel; a modeless one
// takes the default handling of WM_CLOSE.
void CPropertySheet::OnClose() {
  if (m_bModeless)
    Default();
  else
    OnCancel();
}

// The sheet window has no use for the keyboard itself and passes the focus to the page's first tab
// stop, or to the tabs if there is none.
void CPropertySheet::OnSetFocus(CWnd*) {
  CPropertyPage* pActive = GetActivePage();
  HWND hFirst = (pActive && pActive->m_hWnd) ? ::GetNextDlgTabItem(pActive->m_hWnd, nullptr, FALSE) : nullptr;
  FocusControl(hFirst ? hFirst : m_hWndTab);
}

// Only the active page is asked, because a page left through the tabs or Ctrl+Tab was asked then.
// Pages without a window were not activated and have nothing to commit. A modeless sheet stays
// open.
void CPropertySheet::OnOK() {
  CPropertyPage* pActive = GetActivePage();
  if (pActive && pActive->m_hWnd && !pActive->OnKillActive()) return;
  for (int i = 0; i < GetPageCount(); ++i)
    if (GetPage(i)->m_hWnd) GetPage(i)->OnOK();
  if (!m_bModeless) EndDialog(IDOK);
}

// OnKillActive isn't called, so invalid input can't keep the user from cancelling.
void CPropertySheet::OnCancel() {
  for (int i = 0; i < GetPageCount(); ++i)
    if (GetPage(i)->m_hWnd) GetPage(i)->OnCancel();
  if (!m_bModeless) EndDialog(IDCANCEL);
}

void CPropertySheet::OnApply() {
  CPropertyPage* pActive = GetActivePage();
  if (pActive && pActive->m_hWnd && !pActive->OnKillActive()) return;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* pPage = GetPage(i);
    if (!pPage->m_hWnd) continue;
    pPage->OnOK();
    // The flag is cleared directly rather than through SetModified, so the Apply button is worked
    // out once, after the loop.
    pPage->m_bModified = FALSE;
  }
  PageChanged();
}

// Help is offered to the active page, then to the owner window and last to the thread object,
// stopping at the first that handles it.
void CPropertySheet::OnHelp() {
  CPropertyPage* pActive = GetActivePage();
  if (pActive && pActive->m_hWnd && pActive->SendMessage(WM_COMMANDHELP)) return;
  CWnd* pOwner = CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER));
  if (pOwner && pOwner->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr)) return;
  if (CWinThread* pThread = AfxGetThread()) pThread->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
}

// A result of TRUE makes the tab control keep its present tab, so a page with invalid input stays
// in front.
void CPropertySheet::OnTabChanging(NMHDR*, LRESULT* pResult) {
  CPropertyPage* pActive = GetActivePage();
  *pResult = (pActive && pActive->m_hWnd && !pActive->OnKillActive()) ? TRUE : FALSE;
}

void CPropertySheet::OnTabChanged(NMHDR*, LRESULT* pResult) {
  int sel = static_cast<int>(::SendMessageA(m_hWndTab, TCM_GETCURSEL, 0, 0));
  // The control has already changed its selection by now, so if the new page refuses, the tab of
  // the page still shown is selected again.
  if (!SetActivePage(sel)) ::SendMessageA(m_hWndTab, TCM_SETCURSEL, m_nCurPage, 0);
  *pResult = 0;
}

LRESULT CPropertySheet::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hFont); }

// Zero means not handled, which is also the answer when there is no page window to ask.
LRESULT CPropertySheet::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
  CPropertyPage* pActive = GetActivePage();
  return (pActive && pActive->m_hWnd) ? pActive->SendMessage(WM_COMMANDHELP, wParam, lParam) : 0;
}
