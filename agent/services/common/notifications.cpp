#include "agent/services/common/notifications.h"

#include <map>

#include "agent/core/wire.h"
#include "agent/services/common/owned_lists.h"
#include "agent/services/reports/report_results.h"
#include "agent/services/storage/storage_records.h"
#include "agent/services/common/update_records.h"
#include "framework/lock.h"

namespace {

// Whether a notification's wParam is a name copy: the backup progress carries
// plain values in both parameters.
bool CarriesNameCopy(UINT message) { return message != kNotifyBackupProgress; }

// The engine-state notifications (1124) posted and not yet freed: each record
// with the name copy it went with. A 1124 that is not among them carries the
// spaces service's raw values, which no value tells apart from pointers. The
// table outlives every record (it is never destroyed: records may be freed
// after the library's statics are gone).
class PostedEngineStates {
 public:
  static PostedEngineStates& Get() {
    static PostedEngineStates* table = new PostedEngineStates;
    return *table;
  }
  void Note(const void* record, WPARAM name) {
    CSingleLock guard(lock);
    posted[record] = name;
  }
  void Forget(const void* record) {
    CSingleLock guard(lock);
    posted.erase(record);
  }
  bool Holds(WPARAM name, LPARAM record) {
    CSingleLock guard(lock);
    auto found = posted.find(reinterpret_cast<const void*>(record));
    return found != posted.end() && found->second == name;
  }

 private:
  CCriticalSectionLock lock;
  std::map<const void*, WPARAM> posted;
};

}  // namespace

bool IsAgentNotification(UINT message, WPARAM wParam, LPARAM lParam) {
  return message != kNotifyEngineState || PostedEngineStates::Get().Holds(wParam, lParam);
}

void NotePosted(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kNotifyEngineState) PostedEngineStates::Get().Note(reinterpret_cast<const void*>(lParam), wParam);
}

void ForgetEngineUpdate(const void* record) { PostedEngineStates::Get().Forget(record); }

void ReleaseServiceNotification(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsAgentNotification(message, wParam, lParam)) FreeServiceNotification(message, wParam, lParam);
}

void FreeServiceNotification(UINT message, WPARAM wParam, LPARAM lParam) {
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
