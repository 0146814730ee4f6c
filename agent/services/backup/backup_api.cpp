// The exported functions of the backup service: each finds the server (pinned
// for the call) and its service, then calls it.
#include "agent/services/backup/backup_api.h"

#include "agent/services/backup/backup_restore.h"
#include "agent/services/common/service_call.h"

namespace {

// The shared path of all the exports here: the member pointer tells WithService which service of
// the server is wanted, and IDS_NO_BACKUPS is the message passed along for it. The call receives
// the service and a status pointer, and should report through that pointer, not through the
// caller's own.
template <class Call>
int WithBackups(const char* name, int* status, Call call) {
  return WithService(name, status, &DBServer::backupRestore, call, IDS_NO_BACKUPS);
}

}  // namespace

int cfInvokeBar(BarRequest* request, CWnd* window, int* status) {
  // The server's name is read from the request itself, so a null one must be turned away before
  // the lookup.
  if (!request) {
    FailWith(status, kStatusBadParameter, IDS_BAD_BACKUP_PARAMETER);
    return -1;
  }
  return WithBackups(request->GetServerName(), status,
                     [&](BackupRestore& service, int* st) { return service.Invoke(*request, window, st); });
}

int cfCancelBar(const char* name, BarValue value, int* status) {
  // The arguments are captured by reference, which suits a call that is over before this function
  // returns.
  return WithBackups(name, status, [&](BackupRestore& service, int* st) { return service.Cancel(value, st); });
}

int cfQueryOrvBARQueue(const char* name, CWnd* window, int* status, BarQueue* queue) {
  return WithBackups(name, status,
                     [&](BackupRestore& service, int* st) { return service.QueryQueue(window, st, queue); });
}

int cfQueryOrvBARQueueUpdate(const char* name, BarQueue* queue) {
  // This export has no status parameter: null is passed for it, the lambda ignores its own, and
  // the return value is all the caller learns.
  return WithBackups(name, nullptr, [&](BackupRestore& service, int*) { return service.CopyQueue(queue); });
}

int cfCeaseQueueUpdates(const char* name, int* status) {
  return WithBackups(name, status, [](BackupRestore& service, int* st) { return service.CeaseQueueUpdates(st); });
}

int cfQueryContBkupRunning(const char* name, int* running, int* status) {
  // The return value tells how the call went; the answer itself comes back through running.
  return WithBackups(name, status,
                     [&](BackupRestore& service, int* st) { return service.QueryContinuousBackup(running, st); });
}

int cfQueryAutoLogBackup(const char* name, int* value, int* status) {
  return WithBackups(name, status,
                     [&](BackupRestore& service, int* st) { return service.QueryAutoLogBackup(value, st); });
}

int cfSetAutoLogBackup(const char* name, int value, int* status) {
  return WithBackups(name, status,
                     [&](BackupRestore& service, int* st) { return service.SetAutoLogBackup(value, st); });
}

int cfGetBackupHistInfo(const char* name, int* status, BackupHistory** history) {
  // The history comes back through the caller's pointer, which goes to the service unchecked, so
  // its handling of null is the service's matter.
  return WithBackups(name, status,
                     [&](BackupRestore& service, int* st) { return service.GetHistory(st, history); });
}

int cfBackupCriticalFiles(const char* name, CWnd* window, int* status, const char* mediaPath) {
  return WithBackups(name, status, [&](BackupRestore& service, int* st) {
    return service.BackupCriticalFiles(window, st, mediaPath);
  });
}
