#include "agent/services/common/notifications.h"

#include "agent/core/wire.h"
#include "agent/services/common/owned_lists.h"
#include "agent/services/reports/report_results.h"
#include "agent/services/storage/storage_records.h"
#include "agent/services/common/update_records.h"

namespace {

// Whether a notification's wParam is a name copy: the backup progress carries
// plain values in both parameters.
bool CarriesNameCopy(UINT message) { return message != kNotifyBackupProgress; }

}  // namespace

bool IsRawEngineState(UINT message, WPARAM wParam) { return message == kNotifyEngineState && wParam < 0x10000; }

void ReleaseServiceNotification(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsRawEngineState(message, wParam)) return;
  if (CarriesNameCopy(message)) delete[] reinterpret_cast<char*>(wParam);
  switch (message) {
    case kNotifyEngineState:
    case kNotifyEngineStateChange:
      delete reinterpret_cast<EngineUpdate*>(lParam);
      break;
    case kNotifyConnectedUsers: {
      auto* record = reinterpret_cast<ConnectedUsersUpdate*>(lParam);
      if (record) delete record->GetConnectedUsers();
      delete record;
      break;
    }
    case kNotifySessions: {
      auto* record = reinterpret_cast<SessionsUpdate*>(lParam);
      if (record) DeleteList(record->GetSessionList());
      delete record;
      break;
    }
    case kNotifyNewAlert: {
      auto* record = reinterpret_cast<NewAlertUpdate*>(lParam);
      if (record) delete record->GetAlert();
      delete record;
      break;
    }
    case kNotifyAlertCleared:
      delete reinterpret_cast<AlertClearUpdate*>(lParam);
      break;
    case kNotifySpaces: {
      auto* record = reinterpret_cast<SpacesUpdate*>(lParam);
      if (record) DeleteList(record->GetSpaceList());
      delete record;
      break;
    }
    case kNotifyStorages: {
      auto* record = reinterpret_cast<StorageUpdate*>(lParam);
      if (record) DeleteList(record->GetStorageList());
      delete record;
      break;
    }
    case kNotifyMachineInfo:
    case kNotifySystemStatistics:
      delete reinterpret_cast<ReportResult*>(lParam);
      break;
    case kNotifyFileSnapshot:
      delete reinterpret_cast<FileSnapshotResult*>(lParam);
      break;
    case kNotifyDbSchema:
      delete reinterpret_cast<DBSchemaResult*>(lParam);
      break;
    case kNotifyBackupProgress:
    case kNotifyBackupQueue:
      break;  // lParam is a plain value
    default:
      break;
  }
}

char* CopyServerName(const char* name) {
  char* copy = new char[kNameWidth];
  CopyField(copy, name, kNameWidth);
  return copy;
}
