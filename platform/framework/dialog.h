// CDialog: a dialog box from a template resource found through the resource
// chain, modal (DoModal runs the framework's own modal loop) or modeless
// (Create), with data exchange between controls and members.
#pragma once
#include "framework/wnd.h"

class CDialog;

// One data exchange: from the controls to the members when m_bSaveAndValidate.
class FW_API CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl;  // the control exchanged last, focused when validation fails

  HWND PrepareCtrl(int nIDC);      // the control; a missing one fails the exchange
  HWND PrepareEditCtrl(int nIDC);  // the same, for an edit field
  // Ends the exchange as failed: the last control gets the focus.
  [[noreturn]] void Fail();
};

// Text of a control.
FW_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Check box state: 0, 1 or 2.
FW_API void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// On load, limits the last edit field to nChars; on save, a longer value is cut
// to its first nChars bytes (never inside a double-byte character).
FW_API void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString& value, int nChars);

class FW_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Runs the dialog and returns the code given to EndDialog; IDCANCEL when the
  // loop ended on WM_QUIT (which is posted again for the outer loop); -1 when
  // the template is missing or the window could not be made.
  virtual INT_PTR DoModal();
  // Modeless: the window of the template, owned by pParentWnd.
  virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // Ends a modal dialog with nResult (a modeless one is only hidden).
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();  // UpdateData(FALSE); TRUE: focus to the first control
  virtual void OnOK();          // UpdateData(TRUE), then EndDialog(IDOK)
  virtual void OnCancel();      // EndDialog(IDCANCEL)
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void MapDialogRect(LPRECT lpRect) const;
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;

  UINT m_nIDHelp;  // help context of the dialog (the template ID to start with)
  LPCSTR m_lpszTemplateName;  // a name, or an ID made with MAKEINTRESOURCE
  CWnd* m_pParentWnd;

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  // Makes the window from a template in memory; pParentWnd owns it.
  BOOL CreateIndirect(const void* lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};

// The framework's dialog procedure: messages reach the CDialog through its
// subclassed window procedure first, so this only asks for default handling.
FW_API INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Shows a message box owned by the main window, with the application's name as caption.
FW_API int AFXAPI AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
FW_API int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
