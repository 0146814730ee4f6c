/*
 * Shows the backup part of the shown server's model: a progress line and bar, the request queue,
 * the history and the log backup settings. A change of the backup data or the link redraws all of
 * it, as the parts come from the same BackupState. The commands go the other way: they call the
 * server, and only on success tell the model to follow the new request or fetch its data again.
 * Failures end in the note line with their status.
 */
#include "views/backups_view.h"

#include "console_ids.h"
#include "dialogs/backup_dialog.h"
#include "dialogs/critical_files_dialog.h"

namespace {

// The utility's values: the operations and the states of a queued request.
const char* OperationText(int operation) { return operation == 2 ? "restore" : "backup"; }
// Any state other than 1 reads as waiting.
const char* StateText(int state) { return state == 1 ? "running" : "waiting"; }
// A progress report's status: 4 carries the percentage, 0 the end of the request.
const int kProgressReport = 4;
// Not enough alone to call a request complete: ShowProgress also wants a progress above 0.
const int kRequestDone = 0;

}  // namespace

BEGIN_MESSAGE_MAP(BackupsView, ConsoleView)
  ON_BN_CLICKED(IDC_START_BACKUP, OnStartBackup)
  ON_BN_CLICKED(IDC_START_RESTORE, OnStartRestore)
  ON_BN_CLICKED(IDC_COPY_FILES, OnCopyFiles)
  ON_BN_CLICKED(IDC_AUTO_LOG, OnAutoLog)
END_MESSAGE_MAP()

BackupsView::BackupsView(MoxHelp* help) : ConsoleView(IDD_BACKUPS, help) {}

void BackupsView::SetUpControls() {
  queue_.Attach(this, IDC_QUEUE);
  queue_.AddColumn("Request", 70, LVCFMT_RIGHT);
  queue_.AddColumn("Operation", 80);
  queue_.AddColumn("State", 70);
  queue_.AddColumn("Progress", 70, LVCFMT_RIGHT);
  queue_.AddColumn("Object", 160);
  queue_.AddColumn("Details", 200);
  history_.Attach(this, IDC_HISTORY);
  history_.AddColumn("Entry", 60, LVCFMT_RIGHT);
  history_.AddColumn("Request", 70, LVCFMT_RIGHT);
  history_.AddColumn("Result", 60, LVCFMT_RIGHT);
  history_.AddColumn("Description", 460);
  ::SendDlgItemMessageA(m_hWnd, IDC_PROGRESS, PBM_SETRANGE32, 0, 100);
  Layout().Add(this, IDC_PROGRESS, kStretchWidth);
  Layout().Add(this, IDC_PROGRESS_TEXT, kStretchWidth);
  Layout().Add(this, IDC_QUEUE, {0, 0, 1, 0.45});
  Layout().Add(this, IDC_LABEL_SECOND, {0, 0.45, 0, 0.45});
  Layout().Add(this, IDC_HISTORY, {0, 0.45, 1, 1});
}

void BackupsView::Refresh() {
  ShowProgress();
  ShowQueue();
  ShowHistory();
  ShowSettings();
}

void BackupsView::OnModelChanged(Aspect aspect) {
  if (aspect == Aspect::Backup || aspect == Aspect::Link) Refresh();
}

// A request ID of 0 means that nothing was started from here. The order of the tests matters for
// status 0: with progress 100 the request is complete, but with progress 0 it falls through to the
// last branch and shows "the utility reports status 0". A negative status shows the request as
// queued.
void BackupsView::ShowProgress() {
  const BackupState* backup = Server() ? &Server()->Data().backup : nullptr;
  CString text = "No request from this console yet.";
  int percent = 0;
  if (backup && backup->requestID) {
    percent = backup->progress;
    if (backup->progressStatus == kRequestDone && backup->progress > 0)
      text.Format("Request %d is complete (%d %%).", backup->requestID, backup->progress);
    else if (backup->progressStatus == kProgressReport)
      text.Format("Request %d: %d %% done.", backup->requestID, backup->progress);
    else if (backup->progressStatus < 0)
      text.Format("Request %d is queued.", backup->requestID);
    else
      text.Format("Request %d: the utility reports status %d.", backup->requestID, backup->progressStatus);
  }
  SetDlgItemText(IDC_PROGRESS_TEXT, text);
  ::SendDlgItemMessageA(m_hWnd, IDC_PROGRESS, PBM_SETPOS, percent, 0);
}

void BackupsView::ShowQueue() {
  queue_.DeleteAll();
  if (!Server()) return;
  // The entry's numbers are, in order, the request, the operation, the state and the percentage
  // done.
  for (const BackupEntry& e : Server()->Data().backup.queue) {
    CString id, progress;
    id.Format("%d", e.first);
    progress.Format("%d %%", e.fourth);
    int row = queue_.AddRow(id, e.first);
    queue_.SetText(row, 1, OperationText(e.second));
    queue_.SetText(row, 2, StateText(e.third));
    queue_.SetText(row, 3, progress);
    queue_.SetText(row, 4, e.firstText);
    queue_.SetText(row, 5, e.secondText);
  }
}

void BackupsView::ShowHistory() {
  history_.DeleteAll();
  if (!Server()) return;
  for (const HistoryEntry& e : Server()->Data().backup.history) {
    CString first, value, result;
    first.Format("%d", e.first);
    value.Format("%d", e.value);
    result.Format("%d", e.third);
    // The row's value is the request number shown in the second column, not the entry number in
    // the first.
    int row = history_.AddRow(first, e.value);
    history_.SetText(row, 1, value);
    history_.SetText(row, 2, result);
    history_.SetText(row, 3, e.text);
  }
}

void BackupsView::ShowSettings() {
  const BackupState* backup = Server() ? &Server()->Data().backup : nullptr;
  const bool connected = Server() && Server()->IsConnected();
  CString continuous = "Continuous log backup: -";
  // A negative value means the setting isn't known, and the text keeps its dash.
  if (backup && backup->continuous >= 0)
    continuous = backup->continuous ? "Continuous log backup: running" : "Continuous log backup: not running";
  SetDlgItemText(IDC_CONTINUOUS_TEXT, continuous);
  // CheckDlgButton sends no click notification, so showing the model's value here doesn't run
  // OnAutoLog. An unknown setting appears unchecked.
  CheckDlgButton(IDC_AUTO_LOG, backup && backup->autoLog > 0 ? BST_CHECKED : BST_UNCHECKED);
  // Without a connection the commands are disabled, but the lists keep showing what the model
  // holds.
  for (int id : {IDC_START_BACKUP, IDC_START_RESTORE, IDC_COPY_FILES, IDC_AUTO_LOG})
    GetDlgItem(id)->EnableWindow(connected);
}

// Serves both buttons; restore chooses the dialog's mode and the wording. Cancelling the dialog
// changes nothing, not even the note.
void BackupsView::StartRequest(bool restore) {
  BackupDialog dialog(GetHelpContext(), this, Server(), restore);
  if (dialog.DoModal() != IDOK) return;
  BarRequest request = dialog.Request();
  int status = 0;
  if (cfInvokeBar(&request, Server()->ServicesWindow(), &status) != 0) {
    NoteFailure(restore ? "Starting the restore" : "Starting the backup", status);
    return;
  }
  // The third value is read only after the call has succeeded, as the number of the queued
  // request. The model gets it so that the progress shown is that of this request.
  Server()->BackupRequested(request.GetThirdValue());
  CString done;
  done.Format("The %s was queued as request %d.", restore ? "restore" : "backup", request.GetThirdValue());
  Note(done);
}

void BackupsView::OnStartBackup() { StartRequest(false); }

void BackupsView::OnStartRestore() { StartRequest(true); }

// The dialog's outcome isn't read here, so this method writes no note.
void BackupsView::OnCopyFiles() {
  CriticalFilesDialog dialog(GetHelpContext(), this, Server());
  dialog.DoModal();
}

void BackupsView::OnAutoLog() {
  // The box already shows the new state when the click arrives, so its check mark is the value
  // wanted.
  const int value = IsDlgButtonChecked(IDC_AUTO_LOG) == BST_CHECKED ? 1 : 0;
  int status = 0;
  if (cfSetAutoLogBackup(ServerName(), value, &status) != 0) {
    NoteFailure("Changing the automatic log backup", status);
    return;
  }
  // Fetches the backup data again, so that the box is next drawn from the server's own setting.
  Server()->RefreshBackup();
  Note(value ? "Automatic log backup is on." : "Automatic log backup is off.");
}
