/*
 * Starts the copy through the model and shows how it goes from the model's data. The dialog
 * registers an observer for its whole lifetime, and each change of the Files aspect redraws the
 * result while the window exists. OnStart calls the same ShowResult right after the request, so
 * progress, failure and success are all worded in one place. The folder is checked or made before
 * anything is asked of the model.
 */
#include "dialogs/critical_files_dialog.h"

#include <shlobj.h>

#include "console_ids.h"

BEGIN_MESSAGE_MAP(CriticalFilesDialog, MoxDialog)
  ON_BN_CLICKED(IDC_FILES_START, OnStart)
  ON_BN_CLICKED(IDC_FILES_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CriticalFilesDialog::CriticalFilesDialog(MoxHelp* help, CWnd* parent, ServerModel* model)
    : MoxDialog(IDD_CRITICAL_FILES, help, parent), model_(model) {
  observer_ = ModelObserver::create([this](ServerModel*, Aspect aspect) {
    // The observer is registered before the window is created, so a change can arrive when there
    // are no controls to write to.
    if (aspect == Aspect::Files && m_hWnd) ShowResult();
  });
  model_->addDependent(observer_);
}

CriticalFilesDialog::~CriticalFilesDialog() {
  // The observer's function holds this, so it must leave the model before the dialog is gone; only
  // then is the dialog's reference dropped.
  model_->removeDependent(observer_);
  ObjRef::delRef(observer_);
}

BOOL CriticalFilesDialog::OnInitDialog() {
  MoxDialog::OnInitDialog();
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  SetDlgItemText(IDC_FILES_FOLDER, CString(temp) + "critical-" + model_->Name());
  SetDlgItemText(IDC_FILES_RESULT, "The control file, the log file and the configuration file of " + model_->Name() +
                                       " are copied into the folder.");
  return TRUE;
}

CString CriticalFilesDialog::PreparedFolder() {
  CString folder;
  GetDlgItemText(IDC_FILES_FOLDER, folder);
  folder.TrimRight();
  if (folder.IsEmpty()) return folder;
  if (folder[folder.GetLength() - 1] != '\\') folder += '\\';
  DWORD attributes = GetFileAttributesA(folder);
  // CreateDirectoryA makes only the last level of the path, so a missing parent folder also gives
  // the empty result.
  if (attributes == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(folder, nullptr)) return CString();
  return folder;
}

void CriticalFilesDialog::OnStart() {
  CString folder = PreparedFolder();
  if (folder.IsEmpty()) {
    SetDlgItemText(IDC_FILES_RESULT, "The folder cannot be made: give another one.");
    GotoDlgCtrl(GetDlgItem(IDC_FILES_FOLDER));
    return;
  }
  int status = 0;
  model_->CopyCriticalFiles(folder, &status);
  ShowResult();
}

void CriticalFilesDialog::ShowResult() {
  const FileCopy& files = model_->Data().files;
  CString text;
  if (files.running) {
    text = "Copying the critical files into " + files.folder + " ...";
  } else if (files.failure) {
    // The low 16 bits are the kind and the bits above them the error: 0x00050002 shows kind 2,
    // error 5. With one file done, the copy stopped at file 2.
    text.Format("The copy stopped at file %d: code %d (kind %d, error %d).", files.filesDone + 1, files.failure,
                files.failure & 0xFFFF, files.failure >> 16);
  } else if (files.filesDone == 3) {
    text = "Copied into " + files.folder + ":";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(files.folder + "*", &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found)) {
      // This also passes over the "." and ".." entries.
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      CString line;
      line.Format("\r\n    %-16s %8lu bytes", found.cFileName, static_cast<unsigned long>(found.nFileSizeLow));
      text += line;
    }
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
  } else {
    // No copy has run yet, so the text from OnInitDialog stays.
    return;
  }
  SetDlgItemText(IDC_FILES_RESULT, text);
  // Keeps a second copy from being started here while one runs.
  GetDlgItem(IDC_FILES_START)->EnableWindow(!files.running);
}

void CriticalFilesDialog::OnBrowse() {
  BROWSEINFOA browse{};
  char chosen[MAX_PATH] = {};
  browse.hwndOwner = m_hWnd;
  browse.pszDisplayName = chosen;
  browse.lpszTitle = "The folder for the critical files:";
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  LPITEMIDLIST item = SHBrowseForFolderA(&browse);
  if (!item) return;
  if (SHGetPathFromIDListA(item, chosen)) SetDlgItemText(IDC_FILES_FOLDER, chosen);
  // The shell allocates the item list and leaves it to the caller to free, even when it yields no
  // path.
  CoTaskMemFree(item);
}
