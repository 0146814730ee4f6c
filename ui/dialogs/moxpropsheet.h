// MoxPropertySheet: the framework's property sheet with the caption's help
// button, a context menu with "What's This?" and "Help Topics" for the sheet's
// own controls, help forwarded to the active page, and the modal-child chain
// of MoxDialog.
#pragma once
#include "moxcmn_api.h"

class MoxDialog;
class MoxHelp;
class MoxPropertyPage;

class MOX_API MoxPropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(MoxPropertySheet)
 public:
  MoxPropertySheet(MoxHelp* pHelp, UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  MoxPropertySheet(MoxHelp* pHelp, LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~MoxPropertySheet() override;

  // Modeless, in a class of its own (button-face background, arrow cursor),
  // at the default position and owned by pParentWnd.
  BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0) override;

  void SetContextHelp(MoxHelp* pHelp);
  // The push button that holds the default style because it has the focus; null when none does.
  HWND GetDefault() const;
  // The default-button check after the focus moved from hWndOldFocus to hWndNewFocus.
  void SetDefaultButton(HWND hWndOldFocus, HWND hWndNewFocus);

  // "What's This?" and "Help Topics" at the screen point, for the control.
  virtual void ShowContextMenu(CWnd* pControl, int x, int y);
  // As MoxDialog's: closes the innermost open window first, then the sheet
  // (with its Cancel); 1 when the sheet was cancelled, 0 when a marked
  // message box could not be found.
  virtual int dismiss();
  virtual int dismissMessageBox();
  virtual void setModalChild(MoxDialog* pChild);
  virtual MoxDialog* getModalChild();

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  LRESULT OnHelp(WPARAM wParam, LPARAM lParam);
  void OnHelpIndex();
  void OnHelpWhatsThis();
  void OnSysCommand(UINT nID, LPARAM lParam);
  void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnContextMenu(CWnd* pWnd, CPoint point);

  MoxHelp* m_pHelp;           // not owned, may be null
  MoxDialog* m_pModalChild;   // null, a child dialog, or MOX_MESSAGEBOX_CHILD

  DECLARE_MESSAGE_MAP()

 private:
  // The active page when it is one of the library's, else null.
  MoxPropertyPage* ActiveMoxPage() const;
};
