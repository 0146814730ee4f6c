/*
 * Works on a copy of the storages, gives each a proposed mirror path and lets the user edit the
 * path of the selected row. The row number doubles as the index into mirrors_, so the rows have to
 * stay in the order of that list. An edit goes straight to the storage and to the list, which
 * leaves OnOK only the check for empty paths.
 */
#include "dialogs/mirror_dialog.h"

#include "console_ids.h"

namespace {

// The proposed mirror: the same file name in the mirror folder of drive M.
CString ProposedMirror(const char* path) {
  // "C:\orv\sales_1.dat" becomes "M:\mirror\sales_1.dat"; a path without a backslash is used
  // whole.
  CString full = path;
  int slash = full.ReverseFind('\\');
  return "M:\\mirror\\" + (slash >= 0 ? full.Mid(slash + 1) : full);
}

}  // namespace

BEGIN_MESSAGE_MAP(MirrorDialog, MoxDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_MIRROR_LIST, OnStorageChosen)
  ON_EN_CHANGE(IDC_MIRROR_PATH, OnPathChanged)
END_MESSAGE_MAP()

MirrorDialog::MirrorDialog(MoxHelp* help, CWnd* parent, const char* space, const OwnedList<Storage>& storages)
    : MoxDialog(IDD_MIRROR, help, parent), space_(space), mirrors_(CopyList(*storages.Get())) {
  for (int i = 0; i < mirrors_.Size(); ++i) mirrors_.At(i)->SetMirrorPath(ProposedMirror(mirrors_.At(i)->GetPath()));
}

BOOL MirrorDialog::OnInitDialog() {
  MoxDialog::OnInitDialog();
  SetDlgItemText(IDC_LABEL_FIRST, "Each storage of space " + space_ + " gets a mirror:");
  list_.Attach(this, IDC_MIRROR_LIST);
  RECT area;
  ::GetClientRect(list_.Handle(), &area);
  list_.AddColumn("Storage", area.right / 2);
  list_.AddColumn("Mirror", 0);
  list_.FillLastColumn();
  for (int i = 0; i < mirrors_.Size(); ++i) {
    int row = list_.AddRow(mirrors_.At(i)->GetPath(), i);
    list_.SetText(row, 1, mirrors_.At(i)->GetMirrorPath());
  }
  if (mirrors_.Size() > 0) list_.Select(0);
  return TRUE;
}

void MirrorDialog::OnStorageChosen(NMHDR*, LRESULT* pResult) {
  int row = list_.Selected();
  // Setting the field raises EN_CHANGE, which runs OnPathChanged before the call returns; the flag
  // keeps that from counting as an edit.
  filling_ = true;
  SetDlgItemText(IDC_MIRROR_PATH, row >= 0 ? mirrors_.At(row)->GetMirrorPath() : "");
  filling_ = false;
  *pResult = 0;
}

void MirrorDialog::OnPathChanged() {
  int row = list_.Selected();
  if (filling_ || row < 0) return;
  CString path;
  GetDlgItemText(IDC_MIRROR_PATH, path);
  mirrors_.At(row)->SetMirrorPath(path);
  list_.SetText(row, 1, path);
}

void MirrorDialog::OnOK() {
  for (int i = 0; i < mirrors_.Size(); ++i) {
    // The first storage without a mirror path is selected for editing, and the dialog stays open.
    if (*mirrors_.At(i)->GetMirrorPath()) continue;
    list_.Select(i);
    GotoDlgCtrl(GetDlgItem(IDC_MIRROR_PATH));
    return;
  }
  EndDialog(IDOK);
}
