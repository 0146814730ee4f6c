/*
 * Collects the choices for a backup or a restore and turns them into one request. A single flag
 * from the constructor switches the captions and the operation code; the rest of the dialog is the
 * same for both. The request is filled only in OnOK, so it means something only after the dialog
 * ended with IDOK.
 */
#include "dialogs/backup_dialog.h"

#include "console_ids.h"

namespace {

// The backup utility's operations and levels.
const int kBackupOperation = 1;
const int kRestoreOperation = 2;
// The position in this list is the level number put into the request, so the order must stay 0, 1,
// 2.
const char* const kLevels[] = {"Level 0: everything", "Level 1: changes since level 0",
                               "Level 2: changes since level 1"};
// Both the first choice in the list and the marker OnOK compares with; for it the request carries
// the server's name in place of a database.
const char kWholeServer[] = "(the whole server)";

}  // namespace

BackupDialog::BackupDialog(MoxHelp* help, CWnd* parent, ServerModel* model, bool restore)
    : MoxDialog(IDD_BACKUP_REQUEST, help, parent), model_(model), restore_(restore) {}

BOOL BackupDialog::OnInitDialog() {
  MoxDialog::OnInitDialog();
  SetWindowText(restore_ ? "Start Restore" : "Start Backup");
  SetDlgItemText(IDC_BACKUP_TITLE, (restore_ ? "Restore " : "Back up ") + model_->Name() + " from or to the device:");
  CWnd* object = GetDlgItem(IDC_BACKUP_OBJECT);
  object->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kWholeServer));
  const CStringArray& databases = model_->Data().databases;
  for (int i = 0; i < databases.GetSize(); ++i)
    object->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(databases.GetAt(i))));
  object->SendMessage(CB_SETCURSEL, 0);
  CWnd* level = GetDlgItem(IDC_BACKUP_LEVEL);
  for (const char* text : kLevels) level->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  level->SendMessage(CB_SETCURSEL, 0);
  SetDlgItemText(IDC_BACKUP_DEVICE, "TAPE0");
  SetDlgItemText(IDOK, restore_ ? "&Restore" : "&Back Up");
  return TRUE;
}

void BackupDialog::OnOK() {
  CString object, device, level;
  GetDlgItemText(IDC_BACKUP_OBJECT, object);
  GetDlgItemText(IDC_BACKUP_DEVICE, device);
  const int levelIndex = static_cast<int>(GetDlgItem(IDC_BACKUP_LEVEL)->SendMessage(CB_GETCURSEL));
  // An empty device keeps the dialog open with the focus in that field, and request_ is not
  // touched.
  if (device.IsEmpty()) {
    GotoDlgCtrl(GetDlgItem(IDC_BACKUP_DEVICE));
    return;
  }
  // No selection gives -1, which counts as level 0. Level 1 on TAPE0 becomes "level-1 on TAPE0" in
  // the second text and 1 in the second value.
  level.Format("level-%d", levelIndex < 0 ? 0 : levelIndex);
  request_.SetServerName(model_->Name());
  request_.SetOperation(restore_ ? kRestoreOperation : kBackupOperation);
  request_.SetFirstText(object == kWholeServer ? model_->Name() : object);
  request_.SetSecondText(level + " on " + device);
  request_.SetThirdText(device);
  request_.SetSecondValue(levelIndex < 0 ? 0 : levelIndex);
  EndDialog(IDOK);
}
