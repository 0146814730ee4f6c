// Backup and restore, for a console (included by admagent.h). Every function
// of a server without the backup service (by its client type) returns -1 with
// status 7028 and one log line ("DBServer has no backups.").
//
// Notifications (plain values unless said otherwise; notifications.h names them):
//   1139 (kNotifyBackupProgress) to the request window of cfInvokeBar: wParam
//        the status of the utility's progress report, lParam its value when
//        that status is 4, else 0. Nothing to free.
//   1139 to the progress window of cfBackupCriticalFiles: wParam the file's
//        index (1 to 3), lParam 0 when the third file is complete, otherwise
//        a code: low 16 bits the kind (2 the file could not be created or the
//        Server Agent's name for it was refused, 4 a write failed, 5 more bytes
//        than the file has) and high 16 bits the Windows error, or the status
//        of the failed request for that file. Nothing to free.
//   1141 (kNotifyBackupQueue) to the queue window of cfQueryOrvBARQueue: the
//        queue changed. wParam a copy of the server's name (delete[]), lParam
//        the status of the change. The new queue: cfQueryOrvBARQueueUpdate.
// ReleaseServiceNotification frees what each of them carries.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/services/backup/backup_history.h"
#include "agent/services/backup/bar_queue.h"
#include "agent/services/backup/bar_request.h"

class CWnd;

// Sends the request to the server its server name names; the window becomes
// the request window. An empty first text, a null window or a null request:
// 7029. On success the request's third value is the one the utility gave.
AGENT_EXPORT int cfInvokeBar(BarRequest* request, CWnd* window, int* status);
// Cancels what the value names (a history entry's second value).
AGENT_EXPORT int cfCancelBar(const char* name, BarValue value, int* status);
// Registers the window for 1141, reads the queue and appends copies of its
// entries to the console's queue (which is not emptied first). A refusal of
// the Server Agent gives status -1.
AGENT_EXPORT int cfQueryOrvBARQueue(const char* name, CWnd* window, int* status, BarQueue* queue);
// Appends copies of the last known queue to the console's queue; nothing sent.
AGENT_EXPORT int cfQueryOrvBARQueueUpdate(const char* name, BarQueue* queue);
// Asks the Server Agent to stop the queue updates; the queue window stays.
AGENT_EXPORT int cfCeaseQueueUpdates(const char* name, int* status);
AGENT_EXPORT int cfQueryContBkupRunning(const char* name, int* running, int* status);
AGENT_EXPORT int cfQueryAutoLogBackup(const char* name, int* value, int* status);
AGENT_EXPORT int cfSetAutoLogBackup(const char* name, int value, int* status);
// Reads the history; *history is the agent's own list, valid until the next
// call on that server (not the caller's to free). Returns 0 even when the
// request fails: the status tells (the list is then empty).
AGENT_EXPORT int cfGetBackupHistInfo(const char* name, int* status, BackupHistory** history);
// Copies the server's three critical files into mediaPath, which must end in
// a separator (the names are appended as they are). Returns 1 at once, sending
// nothing, while a copy runs; a null window or path: -1 with 7029; otherwise
// the result for the first file: 0 (going on, progress as 1139), -1 (its
// request failed), 2 (it could not be created; status error * 65536 + 2),
// 4 (a write failed; status error * 65536 + 4; the copy goes on) or 5 (the
// reply held more bytes than the file has).
AGENT_EXPORT int cfBackupCriticalFiles(const char* name, CWnd* window, int* status, const char* mediaPath);
