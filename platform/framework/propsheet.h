// CPropertyPage and CPropertySheet: a sheet is a pop-up window with the system
// tab control, one page at a time below it and, when modal, the OK, Cancel,
// Apply and Help buttons. A page is a dialog template made into a child window
// of the sheet the first time it is activated.
#pragma once
#include "framework/collections.h"
#include "framework/dialog.h"

class CPropertySheet;

class FW_API CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  // nIDCaption 0: the caption is the template's.
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption = 0);
  ~CPropertyPage() override;

  // Activation: the first call makes the page's window. FALSE keeps the page away.
  virtual BOOL OnSetActive();
  // Leaving the page: UpdateData(TRUE); FALSE keeps the page active.
  virtual BOOL OnKillActive();
  void OnOK() override;      // the sheet's OK or Apply: commit (nothing here)
  void OnCancel() override;  // the sheet's Cancel (nothing here)
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Marks the page as changed (or not) and updates the sheet's Apply button; a
  // parent that is not a CPropertySheet is sent PSM_CHANGED or PSM_UNCHANGED.
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bModified; }
  // The page's tab processing: Tab and Shift+Tab move through the tab stops of
  // the page and of the sheet around it as one cycle. TRUE when it took the key.
  BOOL ProcessTab(MSG* pMsg);

  CString m_strCaption;  // the tab text
  BOOL m_bModified;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  friend class CPropertySheet;
  BOOL CreatePage();  // the page's window, a child of the sheet (m_pParentWnd)
  CPropertySheet* GetSheet() const;
};

class FW_API CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  // Modal: returns IDOK or IDCANCEL; IDCANCEL too when WM_QUIT ended the loop
  // (posted again for the outer loop); -1 when the window could not be made.
  virtual INT_PTR DoModal();
  // Modeless, without buttons. dwStyle (DWORD)-1: a captioned pop-up with a system menu.
  virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
  void EndDialog(int nEndID);
  BOOL DestroyWindow() override;

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const;
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  void SetTitle(LPCSTR lpszText);
  CWnd* GetTabControl() const;  // the system tab control
  // Enables Apply when any page is modified, disables it otherwise.
  void PageChanged();
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The push button that holds the default style because it has the focus; null when none does.
  HWND m_hWndDefault;

 protected:
  // The default-button check after the focus moved from hWndOldFocus to
  // hWndNewFocus: the focused push button (else OK) holds the default style.
  void CheckDefaultButton(HWND hWndOldFocus, HWND hWndNewFocus);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnClose();
  void OnSetFocus(CWnd* pOldWnd);
  void OnOK();
  void OnCancel();
  void OnApply();
  void OnHelp();
  void OnTabChanging(NMHDR* pNMHDR, LRESULT* pResult);
  void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
  LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

  CString m_strCaption;
  CWnd* m_pParentWnd;
  int m_nCurPage;
  BOOL m_bModeless;
  CPtrArray m_pages;
  HWND m_hWndTab;
  HFONT m_hFont;  // the first page's font, owned

  DECLARE_MESSAGE_MAP()

 private:
  void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
  BOOL CreateButtons();
  void RecalcLayout();
  CRect PageRect() const;
  BOOL StepPage(BOOL bForward);
  void EnableButton(int nID, BOOL bEnable, int nIDFocus);
  void CheckFocusChange();

  HWND m_hWndLastFocus;  // the focus at the last check
};

// The default-button check of a sheet (of any kind) after the focus moved from
// hWndOldFocus to hWndNewFocus: the focused push button, else the sheet's OK
// button, holds the default style. Returns the push button that is default
// because it has the focus, or null.
FW_API HWND AFXAPI AfxCheckDefaultButton(HWND hWndSheet, HWND hWndOldFocus, HWND hWndNewFocus);

// The tab control's ID in a sheet.
#define AFX_IDC_TAB_CONTROL 301
