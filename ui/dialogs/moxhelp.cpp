/*
 * Resolves a dialog or page control to a help context ID by a linear search of a private table,
 * then opens the help file there through AfxWinHelp. The dialog and page variants share Lookup and
 * ShowBeside and differ in where the ID pair and the containing window come from. Table and file
 * name are owned heap objects that are never null, so lookups work before either has been loaded.
 */
#include "dialogs/moxhelp.h"

#include "dialogs/moxdialog.h"
#include "dialogs/moxpage.h"

IMPLEMENT_DYNAMIC(MoxHelp, CObject)

MoxHelp::MoxHelp() : m_pTable(new _tagMOXHELPSTRUCT[1]()), m_pHelpFile(new CString) {}

MoxHelp::~MoxHelp() {
  delete[] m_pTable;
  delete m_pHelpFile;
}

void MoxHelp::LoadHelpTable(_tagMOXHELPSTRUCT* pTable) {
  // A null table counts as empty: the copy is then just the end entry, and lookups give 0.
  size_t count = 0;
  while (pTable && pTable[count].dwDialogID != 0) ++count;
  // The () zeroes the array, so the extra last entry is the end mark Lookup stops at: two entries
  // give an array of three.
  _tagMOXHELPSTRUCT* copy = new _tagMOXHELPSTRUCT[count + 1]();
  for (size_t i = 0; i < count; ++i) copy[i] = pTable[i];
  delete[] m_pTable;
  m_pTable = copy;
}

void MoxHelp::SetHelpFile(CString& rPath) { SetHelpFile(static_cast<LPCSTR>(rPath)); }

void MoxHelp::SetHelpFile(const char* lpszPath) {
  // Copied before the old string is deleted, so a path obtained from GetHelpFile, which points
  // into that string, is still readable here.
  CString* copy = new CString(lpszPath);
  delete m_pHelpFile;
  m_pHelpFile = copy;
}

DWORD MoxHelp::Lookup(DWORD dwDialogID, int nControlID) const {
  for (const _tagMOXHELPSTRUCT* e = m_pTable; e->dwDialogID != 0; ++e)
    if (e->dwDialogID == dwDialogID && e->dwControlID == static_cast<DWORD>(nControlID)) return e->dwHelpID;
  return 0;
}

DWORD MoxHelp::GetDialogContextHelpID(const MoxDialog* pDialog, int nControlID) {
  return pDialog ? Lookup(static_cast<DWORD>(pDialog->GetID()), nControlID) : 0;
}

DWORD MoxHelp::GetPropertyPageContextHelpID(const MoxPropertyPage* pPage, int nControlID) {
  return pPage ? Lookup(static_cast<DWORD>(pPage->GetID()), nControlID) : 0;
}

void MoxHelp::ShowBeside(CWnd* pContainer, int nControlID, DWORD dwHelpID) {
  CWnd* pControl = pContainer ? pContainer->GetDlgItem(nControlID) : nullptr;
  if (!pControl) return;
  // WinHelp reads pairs of control ID and help ID up to a zero pair.
  DWORD block[4] = {static_cast<DWORD>(nControlID), dwHelpID, 0, 0};
  AfxWinHelp(pControl->m_hWnd, *m_pHelpFile, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(block));
}

void MoxHelp::ShowDialogContextHelp(MoxDialog* pDialog, int nControlID, DWORD dwHelpID) {
  if (dwHelpID == 0) dwHelpID = GetDialogContextHelpID(pDialog, nControlID);
  if (dwHelpID == 0) return;
  ShowBeside(pDialog, nControlID, dwHelpID);
}

void MoxHelp::ShowPropertyPageContextHelp(MoxPropertyPage* pPage, int nControlID, DWORD dwHelpID) {
  if (dwHelpID == 0) dwHelpID = GetPropertyPageContextHelpID(pPage, nControlID);
  if (dwHelpID == 0 || !pPage) return;
  static const int sheetButtons[] = {IDOK, IDCANCEL, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, ID_APPLY_NOW};
  bool onSheet = false;
  for (int id : sheetButtons) onSheet |= id == nControlID;
  ShowBeside(onSheet ? pPage->GetParent() : pPage, nControlID, dwHelpID);
}

void MoxHelp::ShowContextHelp(CWnd* pWnd, DWORD dwHelpID) {
  AfxWinHelp(pWnd->GetSafeHwnd(), *m_pHelpFile, HELP_CONTEXTPOPUP, dwHelpID);
}

void MoxHelp::ShowHelpContents(CWnd* pWnd) { AfxWinHelp(pWnd->GetSafeHwnd(), *m_pHelpFile, HELP_FINDER, 0); }
