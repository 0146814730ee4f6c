// CNewPropertySheet: a property sheet built as a plain pop-up window: its own
// buttons (captions from the library's string table), MoxPropertyPage pages
// under a CNewTabControl, its own modal loop, dialog-style keyboard navigation
// across the sheet and the active page, default-button tracking, and a wizard
// mode with Back, Next and Finish and no tabs. It never deletes its pages.
#pragma once
#include "dialogs/moxpage.h"
#include "dialogs/newtabctrl.h"

// The tab control's ID in the sheet.
#define MOX_IDC_SHEET_TABS 301
// DoModal's result when the window, the tab control or a button could not be made.
#define MOX_SHEET_CREATE_FAILED 3

class MOX_API CNewPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CNewPropertySheet)
 public:
  CNewPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  CNewPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CNewPropertySheet() override;

  // Modeless, without buttons. dwStyle (DWORD)-1: a captioned pop-up with a
  // system menu, shown.
  BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
  // Runs the sheet: 1 (OK, Finish), 2 (Cancel, or WM_QUIT, which is posted
  // again for the outer loop), or MOX_SHEET_CREATE_FAILED.
  INT_PTR DoModal();
  void EndDialog(int nResult);
  BOOL DestroyWindow() override;

  // The page's picture index becomes its position; a tab shows its caption.
  void AddPage(MoxPropertyPage* pPage);
  // A page not in the sheet, or an index out of range, is ignored. Removing
  // the only page leaves the sheet without an active page.
  void RemovePage(MoxPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return m_pages.GetSize(); }
  MoxPropertyPage* GetPage(int nPage) const;
  MoxPropertyPage* GetActivePage() const { return GetPage(m_nActivePage); }
  int GetActiveIndex() const { return m_nActivePage; }
  // FALSE when the index names no page or the page refuses (it is left hidden).
  BOOL SetActivePage(int nPage);

  void EnableStackedTabs(BOOL bStacked) { m_bStackedTabs = bStacked; }
  void SetWizardMode() { m_bWizardMode = TRUE; }
  void MakeDefaultButton(HWND hButton, BOOL bDefault);
  // The push button that is default because it had the focus at the last check; null when none.
  HWND GetDefaultButton() const { return m_hWndDefault; }
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  // Apply is enabled while any page is modified.
  void PageChanged();
  // Cancel disabled, OK captioned "Close".
  void CancelToClose();
  BOOL CreateStandardButtons();
  void RecalcLayout();
  // One message: FALSE on WM_QUIT.
  BOOL PumpMessage();
  BOOL ProcessTab(MSG* pMsg);
  BOOL ProcessChars(MSG* pMsg);
  CWnd* FindNextControl(CWnd* pWnd, char ch);
  void GotoControl(CWnd* pWnd, char ch);
  void CheckDefaultButton(HWND hWndOldFocus, HWND hWndNewFocus);
  void CheckFocusChange();
  // Leaves the active page for the page at nPage: a wizard hides the page and
  // shows the other (the one before stays when it refuses), a sheet selects its tab.
  void StepToPage(int nPage);
  void RedrawNow();
  // The active page's window in client coordinates; empty without one.
  CRect ActivePageRect() const;

  void OnPaint();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  void OnClose();
  void OnSetFocus(CWnd* pOldWnd);
  void OnOK();
  void OnCancel();
  void OnApply();
  void OnHelp();
  void OnNext();
  void OnBack();
  void OnFinish();
  void OnTabChanging(NMHDR* pNMHDR, LRESULT* pResult);
  void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
  LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
  LRESULT OnContextHelp(WPARAM wParam, LPARAM lParam);
  LRESULT OnPageChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetDefID(WPARAM wParam, LPARAM lParam);

  HFONT m_hFont;         // the first page's font, owned
  int m_nButtonWidth;    // pixels, from the active page's dialog units
  int m_nButtonHeight;
  int m_nMarginX;
  int m_nMarginY;
  int m_nButtonGap;
  int m_bModeless;       // no buttons; OK, Cancel and Finish do not end it
  int m_bStackedTabs;
  CBrush m_brushBackground;  // COLOR_BTNFACE
  int m_nActivePage;     // -1: none
  int m_nModalResult;    // -1 while the modal loop runs
  CTypedPtrArray<CPtrArray, MoxPropertyPage*> m_pages;  // not owned
  HWND m_hWndDefault;    // the push button that is default because it has the focus
  HWND m_hWndSavedFocus; // the focus when the sheet was last deactivated
  HWND m_hWndLastFocus;  // the focus at the last focus check
  CWnd* m_pParentWnd;
  CString m_strCaption;
  CNewTabControl m_tabs;
  int m_bParentDisabled; // DoModal disabled the owner
  int m_bWizardMode;

  DECLARE_MESSAGE_MAP()

 private:
  void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
  // Disables the button; when it has the focus, the focus goes to nIDFocus first (0: nowhere).
  void EnableSheetButton(int nID, BOOL bEnable, int nIDFocus);
  void ShowSheetButton(int nID, BOOL bShow);
  // OK and Apply: the active page must let go, then every visited page commits.
  BOOL CommitPages();

  MSG m_msgCur;  // the message PumpMessage took last
};
