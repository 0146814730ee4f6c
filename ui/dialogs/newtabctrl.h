// CNewTabControl: the owner-drawn tab strip of CNewPropertySheet. A plain child
// window that draws its tabs in one scrolling row, or in stacked rows with the
// style bit MOX_TCS_STACKED; it asks its parent before the selection changes
// (a nonzero answer vetoes) and tells it afterwards, and shows two scroll
// arrows when a single row does not fit. In wizard mode it draws nothing and
// only holds the selection.
#pragma once
#include "dialogs/newtabitem.h"

// Window style of the stacked layout.
#define MOX_TCS_STACKED 0x0200
// WM_NOTIFY codes sent to the parent.
#define MOX_TCN_SELCHANGING 1  // a nonzero answer keeps the selection
#define MOX_TCN_SELCHANGE 2
// Hit codes of the scroll arrows, and of no arrow held.
#define MOX_TAB_SCROLL_LEFT (-5)
#define MOX_TAB_SCROLL_RIGHT (-6)
#define MOX_TAB_NO_CAPTURE (-7)
// The auto-repeat timer of a held scroll arrow, and its interval.
#define MOX_TAB_REPEAT_TIMER 15
#define MOX_TAB_REPEAT_MS 500

class MOX_API CNewTabControl : public CWnd {
  DECLARE_DYNAMIC(CNewTabControl)
 public:
  CNewTabControl();
  ~CNewTabControl() override;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  void AddTab(LPCSTR lpszCaption);
  // Out of range: nothing happens.
  void RemoveTab(int nIndex);
  int GetCurSel() const { return m_nCurSel; }
  // Nonzero when the tab is (now) the selection; 0 when the parent vetoed or
  // the index names no tab.
  int SetCurSel(int nIndex);
  // The next or previous tab, wrapping at both ends; as SetCurSel.
  int NextTab(BOOL bForward);
  int GetItemCount() const { return m_tabs.GetSize(); }
  CNewTabItem* GetTabItem(int nIndex) const;
  void SetWizardMode() { m_bWizardMode = TRUE; }

 protected:
  BOOL IsTabVisible(int nIndex, BOOL bComplete) const;
  void SetFirstTab(int nIndex);
  void LayoutTabsSingle(int nFirstTab);
  void LayoutTabsStacked(int nTab);
  void Scroll(int nCode);
  void ScrollIntoView(int nIndex);
  BOOL CanScroll() const;
  int TabFromPoint(CPoint point) const;
  void Capture(int nCode);
  void InvalidateTab(int nCode, BOOL bInflate);
  void DrawFocusRect(CDC* pDC);
  void DrawScrollers(CDC* pDC);

  void OnPaint();
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  UINT OnGetDlgCode();
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnTimer(UINT_PTR nIDEvent);
  void OnSetFocus(CWnd* pOldWnd);
  void OnKillFocus(CWnd* pNewWnd);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnSize(UINT nType, int cx, int cy);
  int OnCreate(LPCREATESTRUCT lpCreateStruct);

  CRect m_rectScroller;     // where the two scroll arrows are drawn
  int m_nCurSel;            // the selection
  int m_nFirstTab;          // tabs scrolled off to the left (single row)
  int m_bInResize;          // OnSize is already laying out
  int m_nLayoutHeight;      // the height the last layout needs
  CFont m_fontBold;         // from the parent's font; none without one
  CFont m_fontLight;
  int m_nCapture;           // the held scroll arrow, or MOX_TAB_NO_CAPTURE
  int m_bPressedOutside;    // the held arrow is no longer under the mouse
  int m_bWizardMode;
  CTypedPtrArray<CPtrArray, CNewTabItem*> m_tabs;  // owned

  DECLARE_MESSAGE_MAP()

 private:
  int LastTab() const { return GetItemCount() - 1; }
  // Measures a tab not yet measured in the DC's font.
  void Measure(CDC* pDC, CNewTabItem* pTab) const;
  // Sends a WM_NOTIFY of the code to the parent and returns its answer.
  LRESULT Notify(UINT nCode);
  // The image of the scroll-arrow strip that shows the arrows' state.
  int ScrollerImage() const;
};
