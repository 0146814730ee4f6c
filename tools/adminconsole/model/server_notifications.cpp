// The notifications of a server model's windows: each record taken into the
// model's data (the lists it carries are the console's to keep) or freed.
#include <cstdio>

#include "model/server_model.h"

namespace {

// The notifications whose records carry the server's name copy (wParam).
void FreeName(WPARAM wParam) { delete[] reinterpret_cast<char*>(wParam); }

// The text of a report's temporary file (its text and the NUL that ends it);
// the file is the console's, deleted once read.
CString TakeReportFile(const char* path) {
  CString text;
  if (!path || !*path) return text;
  if (FILE* file = fopen(path, "rb")) {
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, file)) > 0) text += CString(buffer, static_cast<int>(read));
    fclose(file);
  }
  DeleteFileA(path);
  return CString(static_cast<const char*>(text));  // up to the NUL
}

ReportKind KindOf(UINT message) {
  switch (message) {
    case kNotifyDbSchema: return kSchemaReport;
    case kNotifyFileSnapshot: return kConfigurationReport;
    case kNotifyMachineInfo: return kMachineReport;
    default: return kStatisticsReport;
  }
}

}  // namespace

void ServerModel::OnServiceNotification(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kNotifyEngineState:
    case kNotifyEngineStateChange: {
      auto* record = reinterpret_cast<EngineUpdate*>(lParam);
      if (record->GetStatus() == 0) data_.engineState = record->GetState();
      Changed(Aspect::Engine);
      break;
    }
    case kNotifyConnectedUsers: {
      auto* record = reinterpret_cast<ConnectedUsersUpdate*>(lParam);
      if (record->GetStatus() == 0 && (subscribed_ & kUsersService)) CopyStrings(record->GetConnectedUsers(), data_.users);
      Changed(Aspect::Users);
      break;
    }
    case kNotifySessions: {
      auto* record = reinterpret_cast<SessionsUpdate*>(lParam);
      if (record->GetStatus() != 0 || !(subscribed_ & kSessionsService)) break;
      data_.sessions.Reset(record->GetSessionList());  // the console keeps the record's list
      FreeName(wParam);
      delete record;
      Changed(Aspect::Sessions);
      return;
    }
    case kNotifyNewAlert: {
      auto* record = reinterpret_cast<NewAlertUpdate*>(lParam);
      if (record->GetStatus() != 0 || !record->GetAlert() || !(subscribed_ & kAlertsService)) break;
      data_.alerts.Add(record->GetAlert());  // kept as it came
      FreeName(wParam);
      delete record;
      Changed(Aspect::Alerts);
      return;
    }
    case kNotifyAlertCleared: {
      auto* record = reinterpret_cast<AlertClearUpdate*>(lParam);
      if (record->GetStatus() == 0) AlertCleared(record->GetAlertID());
      break;
    }
    case kNotifyBackupProgress: OnBackupProgress(wParam, lParam); return;
    case kNotifyBackupQueue:
      if (subscribed_ & kBackupService) {
        ReadQueue();
        RefreshBackup();  // a request that ended joined the history
      }
      break;
    case kNotifyDbSchema:
    case kNotifyFileSnapshot:
    case kNotifyMachineInfo:
    case kNotifySystemStatistics: OnReport(message, lParam); break;
  }
  NotificationWindow::Release(message, wParam, lParam);
}

void ServerModel::OnBackupProgress(WPARAM status, LPARAM value) {
  BackupState& backup = data_.backup;
  backup.progressStatus = static_cast<int>(status);
  if (status == 4) backup.progress = static_cast<int>(value);
  Changed(Aspect::Backup);
}

void ServerModel::OnReport(UINT message, LPARAM lParam) {
  ReportText& report = data_.reports[KindOf(message)];
  report.arrived = true;
  // The three records share their first fields' meaning: status and temporary file.
  if (message == kNotifyDbSchema) {
    auto* result = reinterpret_cast<DBSchemaResult*>(lParam);
    report.status = result->GetStatus();
    report.text = TakeReportFile(result->GetTemporaryName());
  } else if (message == kNotifyFileSnapshot) {
    auto* result = reinterpret_cast<FileSnapshotResult*>(lParam);
    report.status = result->GetStatus();
    report.text = TakeReportFile(result->GetTemporaryName());
  } else {
    auto* result = reinterpret_cast<ReportResult*>(lParam);
    report.status = result->GetStatus();
    report.text = TakeReportFile(result->GetTemporaryName());
  }
  Changed(Aspect::Reports);
  for (const ReportText& r : data_.reports)
    if (r.asked && !r.arrived) return;
  SwitchClientType(kAdministrationConsole);  // every report is in
}

void ServerModel::OnSpacesNotification(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kNotifySpaces && (subscribed_ & kSpacesService)) {
    auto* record = reinterpret_cast<SpacesUpdate*>(lParam);
    if (record->GetStatus() == 0) {
      data_.spaces.Reset(record->GetSpaceList());
      FreeName(wParam);
      delete record;
      AcquireStorages();
      Changed(Aspect::Spaces);
      return;
    }
  } else if (message == kNotifyStorages && (subscribed_ & kSpacesService)) {
    auto* record = reinterpret_cast<StorageUpdate*>(lParam);
    if (record->GetStatus() == 0) {
      data_.storages[record->GetSpaceName()].Reset(record->GetStorageList());
      FreeName(wParam);
      delete record;
      Changed(Aspect::Storages);
      return;
    }
  }
  // Also the raw engine states the spaces service posts here: the engine
  // state's own subscription tells the console of those.
  NotificationWindow::Release(message, wParam, lParam);
}

void ServerModel::OnFilesNotification(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kNotifyBackupProgress) {
    NotificationWindow::Release(message, wParam, lParam);
    return;
  }
  FileCopy& files = data_.files;
  files.running = false;
  if (lParam == 0) {
    files.filesDone = static_cast<int>(wParam);
  } else {
    files.filesDone = static_cast<int>(wParam) - 1;
    files.failure = static_cast<int>(lParam);
  }
  Changed(Aspect::Files);
}
