// The backup-and-restore service of a server: backup and restore requests and
// their progress, the utility's request queue, the continuous and automatic log
// backup settings, the backup history, and the copy of the critical files.
// Not a subscription: it handles three pushed codes of its own (1126 request
// progress, 1127 queue changed, 1138 next chunk of a critical file).
#pragma once
#include "agent/core/agent_api.h"
#include "agent/services/backup/backup_history.h"
#include "agent/services/backup/bar_queue.h"
#include "agent/services/backup/bar_request.h"
#include "agent/services/backup/critical_files.h"
#include "framework/lock.h"

class AsyncUpdate;
class CWnd;
class DBServer;

class AGENT_API BackupRestore : public CObject {
 public:
  // The lists take the server's tagged-strings flag as it is now.
  explicit BackupRestore(DBServer* owner);
  ~BackupRestore() override;

  // Sends the request (1120); the window becomes the request window (message
  // 1139 with each progress). An empty first text or a null window: 7029. On
  // success the reply's value becomes the request's third value.
  int Invoke(BarRequest& request, CWnd* window, int* status);
  int Cancel(BarValue value, int* status);
  // Registers the queue window (message 1141 when the queue changes), reads
  // the queue and appends copies of its entries to the console's list (which
  // is not emptied). A refusal gives status -1.
  int QueryQueue(CWnd* window, int* status, BarQueue* consoleQueue);
  // Appends copies of the last known queue to the console's list; 0.
  int CopyQueue(BarQueue* consoleQueue);
  int CeaseQueueUpdates(int* status);
  int QueryContinuousBackup(int* running, int* status);
  int QueryAutoLogBackup(int* value, int* status);
  int SetAutoLogBackup(int value, int* status);
  // Reads the history and hands out the service's own list (valid until the
  // next call); 0 even when the request fails (the status tells).
  int GetHistory(int* status, BackupHistory** out);
  int BackupCriticalFiles(CWnd* window, int* status, const char* mediaPath);

  // The pushed messages, on the dispatcher thread.
  void HandleRequestProgress(const AsyncUpdate& update);
  void HandleQueueChanged(const AsyncUpdate& update);
  void HandleCriticalChunk(const AsyncUpdate& update);

 private:
  int QueryValue(int code, int* value, int* status);

  DBServer* server;
  BarQueue queue;
  BackupHistory history;
  CWnd* volatile requestWindow;
  CWnd* queueWindow;  // guarded by the queue lock
  CCriticalSectionLock queueLock;
  CriticalFileCopy criticalFiles;
};
