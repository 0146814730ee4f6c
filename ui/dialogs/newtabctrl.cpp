/*
 * Runs a tab strip around one rectangle per tab, written by the layout functions and read back by
 * painting, hit tests and scrolling. A single row starts at m_nFirstTab and gives tabs it doesn't
 * show an all-zero rectangle; stacked rows are turned so that the selected tab's row lies lowest.
 * Clicks on a tab and the arrow keys go through SetCurSel, which asks the parent, changes
 * m_nCurSel, tells the parent and then brings the tab into view. A held scroll arrow lives in
 * m_nCapture and m_bPressedOutside, driven by the mouse capture and a timer.
 */
#include "dialogs/newtabctrl.h"

#include <algorithm>

#include "framework/framework_res.h"

namespace {

const int kCaptionMarginX = 10;  // on each side of a caption
const int kCaptionMarginY = 3;   // above and below
const int kTabGap = 2;           // between neighbouring tabs, and before the first
const int kArrowImages = 5;      // images in the scroll-arrow strip
const char kRowHeightText[] = "M";

// Images of the scroll-arrow strip.
enum { kArrowsEnabled = 0, kLeftPressed = 1, kLeftDisabled = 2, kRightPressed = 3, kRightDisabled = 4 };

// The scroll-arrow strip, loaded by the first control that is created and
// deleted with the library.
struct ScrollArrows {
  CBitmap bitmap;
  CSize image;
  void Load() {
    // Called for each created control, but a loaded bitmap is kept. If loading fails, image keeps
    // the zeros of static storage, so the arrows take no room in the layout.
    if (bitmap.GetSafeHandle() || !bitmap.LoadBitmap(AFX_IDB_SCROLL_ARROWS)) return;
    BITMAP bm;
    bitmap.GetBitmap(&bm);
    image = CSize(bm.bmWidth / kArrowImages, bm.bmHeight);
  }
} g_arrows;

// A screen DC with the font selected (the DC's default font without one).
class MeasureDC : public CClientDC {
 public:
  explicit MeasureDC(CFont& font) : CClientDC(nullptr), m_pOld(font.GetSafeHandle() ? SelectObject(&font) : nullptr) {}
  ~MeasureDC() override {
    if (m_pOld) SelectObject(m_pOld);
  }
  int TextHeight() const { return GetTextExtent(kRowHeightText, 1).cy; }

 private:
  CFont* m_pOld;
};

// A copy of the font with another weight.
void MakeWeight(CFont& font, const LOGFONT& base, LONG weight) {
  LOGFONT lf = base;
  lf.lfWeight = weight;
  font.CreateFontIndirect(&lf);
}

}  // namespace

IMPLEMENT_DYNAMIC(CNewTabControl, CWnd)

BEGIN_MESSAGE_MAP(CNewTabControl, CWnd)
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_CREATE()
END_MESSAGE_MAP()

CNewTabControl::CNewTabControl()
    : m_nCurSel(0),
      m_nFirstTab(0),
      m_bInResize(0),
      m_nLayoutHeight(0),
      m_nCapture(MOX_TAB_NO_CAPTURE),
      m_bPressedOutside(0),
      m_bWizardMode(0) {}

CNewTabControl::~CNewTabControl() {
  for (int i = 0; i < GetItemCount(); ++i) delete m_tabs[i];
}

BOOL CNewTabControl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The redraw styles repaint the whole client area on a size change, which OnSize counts on: it
  // lays out a single row without invalidating it.
  LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                   reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  return CWnd::CreateEx(0, cls, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CNewTabControl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  g_arrows.Load();
  // Both weights come from the parent's font. Without one the fonts stay empty, and measuring and
  // drawing use the DC's default font.
  if (!m_fontBold.GetSafeHandle()) {
    HWND hParent = ::GetParent(m_hWnd);
    HFONT hFont = hParent ? reinterpret_cast<HFONT>(::SendMessageA(hParent, WM_GETFONT, 0, 0)) : nullptr;
    LOGFONT lf;
    if (hFont && ::GetObjectA(hFont, sizeof lf, &lf)) {
      MakeWeight(m_fontBold, lf, FW_BOLD);
      MakeWeight(m_fontLight, lf, FW_LIGHT);
    }
  }
  return 0;
}

// Tabs.

void CNewTabControl::AddTab(LPCSTR lpszCaption) {
  m_tabs.Add(new CNewTabItem(lpszCaption));
  if (!m_hWnd) return;
  SetFirstTab(m_nFirstTab);
  Invalidate();
}

void CNewTabControl::RemoveTab(int nIndex) {
  if (nIndex < 0 || nIndex > LastTab()) return;
  delete m_tabs[nIndex];
  m_tabs.RemoveAt(nIndex);
  // The selection follows its tab: with 3 selected, removing 1 gives 2. Removing the selected tab
  // passes the selection to its successor, or to tab 0 if it was the last. The parent is not
  // notified.
  if (m_nCurSel > nIndex) --m_nCurSel;
  if (m_nCurSel > LastTab()) m_nCurSel = 0;
  if (!m_hWnd) return;
  SetFirstTab(0);
  Invalidate();
}

CNewTabItem* CNewTabControl::GetTabItem(int nIndex) const {
  return nIndex >= 0 && nIndex <= LastTab() ? m_tabs[nIndex] : nullptr;
}

BOOL CNewTabControl::IsTabVisible(int nIndex, BOOL bComplete) const {
  const CNewTabItem* pTab = GetTabItem(nIndex);
  // A shown tab, even one cut to zero width, keeps a nonzero top and bottom, so its rectangle is
  // not null.
  if (!pTab || pTab->m_rect.IsRectNull()) return FALSE;
  return !bComplete || pTab->m_rect.Width() >= pTab->m_nFullWidth;
}

BOOL CNewTabControl::CanScroll() const {
  if (GetItemCount() == 0) return FALSE;
  return !(IsTabVisible(0, FALSE) && IsTabVisible(LastTab(), TRUE));
}

// Layout.

void CNewTabControl::Measure(CDC* pDC, CNewTabItem* pTab) const {
  if (pTab->m_nFullWidth >= 0) return;
  pTab->m_nFullWidth = pDC->GetTextExtent(pTab->m_strCaption, pTab->m_strCaption.GetLength()).cx +
                       2 * kCaptionMarginX;
}

void CNewTabControl::SetFirstTab(int nIndex) {
  // The stacked layout goes by the selection and takes no account of nIndex, which is still
  // stored.
  if (GetStyle() & MOX_TCS_STACKED)
    LayoutTabsStacked(m_nCurSel);
  else
    LayoutTabsSingle(nIndex);
  m_nFirstTab = nIndex;
}

void CNewTabControl::LayoutTabsSingle(int nFirstTab) {
  MeasureDC dc(m_fontLight);
  // A text height of 13 gives 23: tabs from 2 to 21, with 2 pixels above and below for the
  // enlarged selected tab.
  m_nLayoutHeight = dc.TextHeight() + 2 * (kCaptionMarginY + kMoxTabSelectionInflate);
  int x = kTabGap;
  for (int i = 0; i < GetItemCount(); ++i) {
    CNewTabItem* pTab = m_tabs[i];
    Measure(&dc, pTab);
    if (i < nFirstTab) {
      pTab->m_rect.SetRectEmpty();
      continue;
    }
    pTab->m_rect.SetRect(x, kTabGap, x + pTab->m_nFullWidth, m_nLayoutHeight - kTabGap);
    x += pTab->m_nFullWidth + kTabGap;
  }
  if (GetItemCount() == 0) return;

  // Tabs beyond the clipping limit, which leaves room for the scroll arrows,
  // are not shown; the one that reaches past it is cut there.
  CRect client;
  GetClientRect(&client);
  // A client width of 200 and arrows 24 wide give 200 - 24 - 8 = 168.
  const int limit = client.right - g_arrows.image.cx - g_arrows.image.cx / 3;
  // Unscrolled, the row may use the full width, as no arrows show when everything fits. Once
  // scrolled, the arrows are needed to get back, so the limit applies.
  const int test = nFirstTab == 0 ? client.right : limit;
  if (m_tabs[LastTab()]->m_rect.right <= test) return;
  // Going backwards, the loop can stop at the first tab that starts within the limit, since the
  // ones before it end further left.
  for (int i = LastTab(); i >= 0; --i) {
    CRect& r = m_tabs[i]->m_rect;
    if (r.left > limit) {
      r.SetRectEmpty();
      continue;
    }
    // A tab wider than the control is cut to nothing, never to less.
    if (r.right > limit) r.right = std::max(limit, static_cast<int>(r.left));
    break;
  }
}

void CNewTabControl::LayoutTabsStacked(int nTab) {
  MeasureDC dc(m_fontBold);
  const int rowHeight = dc.TextHeight() + 2 * kCaptionMarginY;
  const int rowStep = rowHeight + kTabGap;
  CRect client;
  GetClientRect(&client);

  // Rows from the top of the page upwards, each as full as it can be; a tab
  // wider than the control still gets a row of its own, never an empty one.
  int x = kTabGap, top = -rowStep;
  bool wrapped = false;
  for (int i = 0; i < GetItemCount(); ++i) {
    CNewTabItem* pTab = m_tabs[i];
    pTab->m_rectPrev = pTab->m_rect;
    Measure(&dc, pTab);
    if (x > kTabGap && x + kTabGap + pTab->m_nFullWidth > client.Width()) {
      x = kTabGap;
      top -= rowStep;
      wrapped = true;
    }
    pTab->m_rect.SetRect(x, top, x + pTab->m_nFullWidth, top + rowHeight);
    x += pTab->m_nFullWidth + kTabGap;
  }
  if (GetItemCount() == 0) {
    m_nLayoutHeight = kTabGap;
    return;
  }

  // Rotate the rows so that the one holding nTab touches the page.
  m_nLayoutHeight = -top;
  const CNewTabItem* pAnchor = GetTabItem(nTab) ? m_tabs[nTab] : m_tabs[0];
  // With text 13 high a row is 19 and a step 21, so two rows give 42. If nTab is in the second
  // row, its bottom of -23 moves by 65 to 42; the first row would end at 63 and goes round to 21,
  // above it.
  const int shift = m_nLayoutHeight - pAnchor->m_rect.bottom;
  for (int i = 0; i < GetItemCount(); ++i) {
    CRect& r = m_tabs[i]->m_rect;
    r.OffsetRect(0, shift);
    if (r.bottom > m_nLayoutHeight) r.OffsetRect(0, -m_nLayoutHeight);
    r.OffsetRect(0, kTabGap);
  }
  m_nLayoutHeight += kTabGap;

  if (wrapped) {
    for (int first = 0, last; first < GetItemCount(); first = last + 1) {
      for (last = first; last < LastTab() && m_tabs[last + 1]->m_rect.top == m_tabs[first]->m_rect.top;) ++last;
      // Every spare pixel of the row goes to one tab: an equal share to each,
      // and what does not divide evenly to the last.
      const int count = last - first + 1;
      const int extra = std::max(0, static_cast<int>(client.right - m_tabs[last]->m_rect.right) - kTabGap - 1);
      // With 10 spare pixels and 3 tabs the share is 3: the tabs move right by 0, 3 and 6, each
      // grows by 3, and the last takes the leftover 1.
      const int share = extra / count;
      for (int k = 0; k < count; ++k) {
        CRect& r = m_tabs[first + k]->m_rect;
        r.OffsetRect(k * share, 0);
        r.right += share;
      }
      m_tabs[last]->m_rect.right += extra % count;
    }
  }

  for (int i = 0; i < GetItemCount(); ++i)
    if (m_tabs[i]->m_rect != m_tabs[i]->m_rectPrev) InvalidateTab(i, TRUE);
}

// Scrolling.

void CNewTabControl::Scroll(int nCode) {
  // The first shown tab stays on a tab, also when the last one is wider than the control.
  if (nCode == MOX_TAB_SCROLL_RIGHT && !IsTabVisible(LastTab(), TRUE) && m_nFirstTab < LastTab())
    SetFirstTab(m_nFirstTab + 1);
  else if (nCode == MOX_TAB_SCROLL_LEFT && !IsTabVisible(0, FALSE) && m_nFirstTab > 0)
    SetFirstTab(m_nFirstTab - 1);
  CRect strip;
  GetClientRect(&strip);
  strip.right = m_rectScroller.left - 1;
  InvalidateRect(&strip, TRUE);
}

void CNewTabControl::ScrollIntoView(int nIndex) {
  if (!m_hWnd || !GetTabItem(nIndex)) return;
  if (GetStyle() & MOX_TCS_STACKED) {
    LayoutTabsStacked(nIndex);
    return;
  }
  // Moves one tab at a time towards nIndex until that tab is whole or is itself the first one
  // shown. The second condition ends the loop for a tab too wide to fit.
  const int before = m_nFirstTab;
  const int step = before < nIndex ? 1 : -1;
  while (!IsTabVisible(nIndex, TRUE) && m_nFirstTab != nIndex) SetFirstTab(m_nFirstTab + step);
  if (m_nFirstTab != before) Invalidate();
}

// Selection.

LRESULT CNewTabControl::Notify(UINT nCode) {
  // SendMessage returns after the parent has handled the message, so the header can live on the
  // stack. Without a parent the answer is 0, which SetCurSel takes as consent.
  HWND hParent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  if (!hParent) return 0;
  NMHDR hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), nCode};
  return ::SendMessageA(hParent, WM_NOTIFY, static_cast<WORD>(hdr.idFrom), reinterpret_cast<LPARAM>(&hdr));
}

int CNewTabControl::SetCurSel(int nIndex) {
  if (!GetTabItem(nIndex)) return 0;
  if (nIndex != m_nCurSel) {
    // During this question GetCurSel still gives the old tab; during MOX_TCN_SELCHANGE it gives
    // the new one.
    if (Notify(MOX_TCN_SELCHANGING)) return 0;
    const int old = m_nCurSel;
    m_nCurSel = nIndex;
    Notify(MOX_TCN_SELCHANGE);
    InvalidateTab(old, TRUE);
    InvalidateTab(m_nCurSel, TRUE);
  } else if (IsTabVisible(m_nCurSel, TRUE)) {
    return 1;
  }
  ScrollIntoView(m_nCurSel);
  return 1;
}

int CNewTabControl::NextTab(BOOL bForward) {
  const int count = GetItemCount();
  if (count == 0) return 0;
  // Adding count keeps the dividend from going negative: back from tab 0 of 4 is (0 - 1 + 4) % 4 =
  // 3.
  return SetCurSel(bForward ? (m_nCurSel + 1) % count : (m_nCurSel - 1 + count) % count);
}

// Mouse.

int CNewTabControl::TabFromPoint(CPoint point) const {
  // The arrow codes are negative, as is -1 for no hit, so a caller can tell a tab by a result of 0
  // or more.
  if (CanScroll() && m_rectScroller.PtInRect(point))
    return point.x < m_rectScroller.left + m_rectScroller.Width() / 2 ? MOX_TAB_SCROLL_LEFT : MOX_TAB_SCROLL_RIGHT;
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_tabs[i]->m_rect.PtInRect(point)) return i;
  return -1;
}

void CNewTabControl::Capture(int nCode) {
  if (nCode == MOX_TAB_NO_CAPTURE) {
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    KillTimer(MOX_TAB_REPEAT_TIMER);
    // m_nCapture must still name the old arrow here, so that its released image is painted; it is
    // overwritten at the end.
    InvalidateTab(m_nCapture, FALSE);
  } else {
    SetCapture();
    SetTimer(MOX_TAB_REPEAT_TIMER, MOX_TAB_REPEAT_MS);
    InvalidateTab(nCode, FALSE);
  }
  m_bPressedOutside = 0;
  m_nCapture = nCode;
}

void CNewTabControl::OnLButtonDown(UINT, CPoint point) {
  const int hit = TabFromPoint(point);
  const bool canScroll = (hit == MOX_TAB_SCROLL_RIGHT && !IsTabVisible(LastTab(), TRUE)) ||
                         (hit == MOX_TAB_SCROLL_LEFT && !IsTabVisible(0, FALSE));
  // The first scroll comes at once and the timer repeats it. An arrow with nothing left to scroll
  // to matches no branch, its code being neither the selection nor a tab index.
  if (canScroll) {
    Scroll(hit);
    Capture(hit);
  } else if (hit == m_nCurSel) {
    if (!IsTabVisible(m_nCurSel, TRUE)) ScrollIntoView(m_nCurSel);
    SetFocus();
  } else if (hit >= 0) {
    SetCurSel(hit);
  }
}

void CNewTabControl::OnLButtonUp(UINT, CPoint) { Capture(MOX_TAB_NO_CAPTURE); }

void CNewTabControl::OnMouseMove(UINT, CPoint point) {
  if (::GetCapture() != m_hWnd || m_nCapture == MOX_TAB_NO_CAPTURE) return;
  const bool outside = TabFromPoint(point) != m_nCapture;
  // Acts only when the mouse crosses the arrow's edge; the other arrow counts as outside. Leaving
  // stops the timer but keeps the capture, so coming back scrolls at once and starts the timer
  // anew.
  if (outside == (m_bPressedOutside != 0)) return;
  if (outside) {
    KillTimer(MOX_TAB_REPEAT_TIMER);
  } else {
    SetTimer(MOX_TAB_REPEAT_TIMER, MOX_TAB_REPEAT_MS);
    Scroll(m_nCapture);
  }
  m_bPressedOutside = outside;
  InvalidateTab(m_nCapture, FALSE);
}

void CNewTabControl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != MOX_TAB_REPEAT_TIMER) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  // The capture can be taken away without a button release (another window
  // activated): the repeat ends with it.
  if (::GetCapture() != m_hWnd)
    Capture(MOX_TAB_NO_CAPTURE);
  else if (m_nCapture != MOX_TAB_NO_CAPTURE)
    Scroll(m_nCapture);
}

void CNewTabControl::InvalidateTab(int nCode, BOOL bInflate) {
  if (!m_hWnd || nCode == MOX_TAB_NO_CAPTURE) return;
  if (nCode == MOX_TAB_SCROLL_LEFT || nCode == MOX_TAB_SCROLL_RIGHT) {
    InvalidateRect(&m_rectScroller, FALSE);
    return;
  }
  const CNewTabItem* pTab = GetTabItem(nCode);
  if (!pTab) return;
  CRect r = pTab->m_rect;
  // Draw puts the right edge on column r.right, which a rectangle excludes. A tab ending at 100
  // has its selected edge at 102, so the area has to end at 103.
  if (bInflate) r.InflateRect(kMoxTabSelectionInflate, kMoxTabSelectionInflate, kMoxTabSelectionInflate + 1,
                              kMoxTabSelectionInflate);
  InvalidateRect(&r, TRUE);
}

// Keyboard and focus.

UINT CNewTabControl::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTARROWS; }

void CNewTabControl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar != VK_LEFT && nChar != VK_RIGHT) {
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  // Takes the focus back in case the parent moved it while handling the notifications.
  if (NextTab(nChar == VK_RIGHT)) SetFocus();
}

void CNewTabControl::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  // The rectangle is XORed onto the screen: this call draws it, and the same call in OnKillFocus
  // removes it.
  if (!m_bWizardMode) DrawFocusRect(nullptr);
}

void CNewTabControl::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  if (!m_bWizardMode) DrawFocusRect(nullptr);
}

void CNewTabControl::DrawFocusRect(CDC* pDC) {
  if (!IsWindowVisible() || !IsTabVisible(m_nCurSel, FALSE)) return;
  const CRect r = m_tabs[m_nCurSel]->m_rect;
  if (pDC) {
    pDC->DrawFocusRect(&r);
    return;
  }
  CDC* pWindowDC = GetDC();
  // The dialog's colours, as the parent sets them, decide what the XOR shows.
  if (HWND hParent = ::GetParent(m_hWnd))
    ::SendMessageA(hParent, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(pWindowDC->m_hDC),
                   reinterpret_cast<LPARAM>(hParent));
  pWindowDC->DrawFocusRect(&r);
  ReleaseDC(pWindowDC);
}

// Painting.

BOOL CNewTabControl::OnEraseBkgnd(CDC* pDC) {
  // The parent's own dialog brush makes the strip blend in. It stays the parent's and is not
  // deleted here.
  HWND hParent = ::GetParent(m_hWnd);
  HBRUSH hBrush = hParent ? reinterpret_cast<HBRUSH>(::SendMessageA(hParent, WM_CTLCOLORDLG,
                                                                    reinterpret_cast<WPARAM>(pDC->m_hDC),
                                                                    reinterpret_cast<LPARAM>(hParent)))
                          : nullptr;
  CRect client;
  GetClientRect(&client);
  ::FillRect(pDC->m_hDC, &client, hBrush ? hBrush : ::GetSysColorBrush(COLOR_BTNFACE));
  return TRUE;
}

void CNewTabControl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // Set before the guard, so that the nested WM_SIZE from SetWindowPos below still moves the
  // arrows to the final height. They end one pixel above the bottom, clear of the base line.
  m_rectScroller.SetRect(cx - g_arrows.image.cx, cy - g_arrows.image.cy - 1, cx, cy - 1);
  if (m_bInResize) return;
  m_bInResize = 1;
  SetFirstTab(m_nFirstTab);
  ScrollIntoView(m_nCurSel);
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width(), m_nLayoutHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_bInResize = 0;
}

int CNewTabControl::ScrollerImage() const {
  if (m_nCapture == MOX_TAB_SCROLL_LEFT && !m_bPressedOutside) return kLeftPressed;
  if (m_nCapture == MOX_TAB_SCROLL_RIGHT && !m_bPressedOutside) return kRightPressed;
  // DrawScrollers is reached only when CanScroll is true, so the first and last tabs are not both
  // whole here.
  if (IsTabVisible(0, TRUE)) return kLeftDisabled;
  if (IsTabVisible(LastTab(), TRUE)) return kRightDisabled;
  return kArrowsEnabled;
}

void CNewTabControl::DrawScrollers(CDC* pDC) {
  if (!g_arrows.bitmap.GetSafeHandle()) return;
  CDC memory;
  if (!memory.CreateCompatibleDC(pDC)) return;
  CBitmap* pOld = memory.SelectObject(&g_arrows.bitmap);
  pDC->BitBlt(m_rectScroller.left, m_rectScroller.top, g_arrows.image.cx, g_arrows.image.cy, &memory,
              ScrollerImage() * g_arrows.image.cx, 0, SRCCOPY);
  // A bitmap can be selected into one memory DC at a time, and all controls share this one, so it
  // has to be selected out again.
  memory.SelectObject(pOld);
}

void CNewTabControl::OnPaint() {
  CPaintDC dc(this);
  dc.SetBkMode(TRANSPARENT);
  // The CPaintDC above has already validated the update region; without it WM_PAINT would keep
  // coming back.
  if (m_bWizardMode) return;
  for (int i = 0; i < GetItemCount(); ++i)
    if (i != m_nCurSel && IsTabVisible(i, FALSE)) m_tabs[i]->Draw(&dc, &m_fontLight, FALSE);
  const bool selectedShown = IsTabVisible(m_nCurSel, FALSE) != FALSE;
  // Drawn after the others because its enlargement reaches them: a tab ending at 100 gets its edge
  // at 102, where the next one starts.
  if (selectedShown) m_tabs[m_nCurSel]->Draw(&dc, &m_fontBold, TRUE);

  // The base line, open under the current tab.
  CRect window;
  GetWindowRect(&window);
  const int y = window.Height() - 1;
  CPen highlight(PS_SOLID, 0, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen* pOldPen = dc.SelectObject(&highlight);
  if (selectedShown) {
    const CRect& sel = m_tabs[m_nCurSel]->m_rect;
    dc.MoveTo(0, y);
    dc.LineTo(sel.left - kMoxTabSelectionInflate, y);
    // The enlarged right edge lies on sel.right + 2, so the line resumes one column further.
    // LineTo leaves out its end point, so the left part stops just short of the tab.
    dc.MoveTo(sel.right + kMoxTabSelectionInflate + 1, y);
  } else {
    dc.MoveTo(0, y);
  }
  dc.LineTo(window.Width() + 1, y);
  dc.SelectObject(pOldPen);

  if (CanScroll()) DrawScrollers(&dc);
  if (::GetFocus() == m_hWnd) DrawFocusRect(&dc);
}
