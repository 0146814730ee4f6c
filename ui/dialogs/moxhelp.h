// MoxHelp: context help from one help file. A table maps (dialog or page ID,
// control ID) to help context IDs; help is shown through the framework's
// WinHelp seam. Many dialogs share one MoxHelp; none owns it.
#pragma once
#include "moxcmn_api.h"

class MoxDialog;
class MoxPropertyPage;

// One entry of a help table; a table ends with an entry whose dialog ID is 0.
struct _tagMOXHELPSTRUCT {
  DWORD dwDialogID;   // the dialog's or page's template ID
  DWORD dwControlID;
  DWORD dwHelpID;     // the help context
};
typedef _tagMOXHELPSTRUCT MOXHELPSTRUCT;

class MOX_API MoxHelp : public CObject {
  DECLARE_DYNAMIC(MoxHelp)
 public:
  MoxHelp();
  ~MoxHelp() override;
  MoxHelp(const MoxHelp&) = delete;
  MoxHelp& operator=(const MoxHelp&) = delete;

  // The help ID of the pair, 0 when the table does not hold it.
  virtual DWORD GetDialogContextHelpID(const MoxDialog* pDialog, int nControlID);
  virtual DWORD GetPropertyPageContextHelpID(const MoxPropertyPage* pPage, int nControlID);
  // Pop-up help beside the control (HELP_WM_HELP); help ID 0 is looked up first,
  // and nothing is shown when it stays 0 or the control is missing.
  virtual void ShowDialogContextHelp(MoxDialog* pDialog, int nControlID, DWORD dwHelpID);
  // The same for a page; the sheet's buttons are found in the sheet.
  virtual void ShowPropertyPageContextHelp(MoxPropertyPage* pPage, int nControlID, DWORD dwHelpID);
  virtual void ShowContextHelp(CWnd* pWnd, DWORD dwHelpID);  // HELP_CONTEXTPOPUP
  virtual void ShowHelpContents(CWnd* pWnd);                 // HELP_FINDER

  // Keeps a copy of the table, end entry included.
  void LoadHelpTable(_tagMOXHELPSTRUCT* pTable);
  void SetHelpFile(CString& rPath);
  void SetHelpFile(const char* lpszPath);
  LPCSTR GetHelpFile() const { return *m_pHelpFile; }

 private:
  DWORD Lookup(DWORD dwDialogID, int nControlID) const;
  void ShowBeside(CWnd* pContainer, int nControlID, DWORD dwHelpID);

  _tagMOXHELPSTRUCT* m_pTable;  // owned; at least the end entry
  CString* m_pHelpFile;          // owned
};
