/*
 * Sends one server's backup requests and turns what comes back into the caller's outputs, kept
 * lists or window messages. The calling methods build a payload, send it, parse the reply and free
 * it. The Handle methods take pushed messages and post to the windows that Invoke and QueryQueue
 * registered earlier; until then, progress and queue changes are only logged. The last known queue
 * and its window are shared by both sides under queueLock.
 */
#include "agent/services/backup/backup_restore.h"

#include <new>

#include "agent/core/async_update.h"
#include "agent/core/client_log.h"
#include "agent/core/dbserver.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"
#include "agent/services/backup/backup_layouts.h"
#include "agent/services/backup/backup_parsers.h"
#include "agent/services/backup/backup_requests.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/service_status.h"
#include "agent/services/common/subscription.h"
#include "framework/wnd.h"

namespace {

// These are request codes sent to the server. 1139 and 1141 are also the numbers of the window
// messages posted to the console, which are a separate set, so the two must not be swapped.
enum Code {
  kInvoke = 1120,
  kQueue = 1122,
  kStopQueueUpdates = 1128,
  kCancel = 1130,
  kHistory = 1132,
  kContinuousBackup = 1134,
  kAutoLogBackup = 1139,
  kSetAutoLogBackup = 1141,
};
// The progress status whose value is sent on.
constexpr int kProgressWithValue = 4;

// Wraps the buffer where it lies, so parsing has to finish before the caller frees the message.
MessageView ViewOf(const char* message, int total) { return MessageView{message, total, backup_layout::kPlain}; }

// Passes no reply pointers: the outcome is known only from the returned result and the status.
int SendValue(DBServer* server, int code, int value, int* status) {
  WireWriter payload;
  BuildSingleValue(payload, value);
  return SendRequest(server, code, payload.Data(), payload.Size(), nullptr, nullptr, status);
}

}  // namespace

BackupRestore::BackupRestore(DBServer* owner)
    : server(owner),
      queue(owner->taggedStrings),
      history(owner->taggedStrings),
      requestWindow(nullptr),
      queueWindow(nullptr),
      criticalFiles(owner) {}

BackupRestore::~BackupRestore() = default;

int BackupRestore::Invoke(BarRequest& request, CWnd* window, int* status) {
  *status = 0;
  if (request.GetFirstText().IsEmpty() || !window) {
    FailWith(status, kStatusBadParameter, IDS_BAD_BACKUP_PARAMETER);
    return -1;
  }
  // Registered before the request goes out, so progress pushed while the call still waits for its
  // reply already finds the window. It stays registered if the request then fails.
  requestWindow = window;
  WireWriter payload;
  try {
    BuildInvokeRequest(payload, request);
  } catch (const std::bad_alloc&) {
    FailWith(status, kStatusBackupAllocationFailed, IDS_ALLOCATION_FAILED);
    return -1;
  }
  char* reply = nullptr;
  int length = 0;
  int result = SendRequest(server, kInvoke, payload.Data(), payload.Size(), &reply, &length, status);
  if (result == 0) {
    int replyStatus = 0, value = 0;
    // The 0 is the reply status that carries a value. The request's third value changes only here,
    // so after any failure it is still what the caller set.
    if (ParseStatusValue(ViewOf(reply, length), 0, &replyStatus, &value) == kParseOk) {
      request.SetThirdValue(value);
    } else {
      ReportMalformed(false, status);
      result = -1;
    }
  }
  delete[] reply;
  return result;
}

int BackupRestore::Cancel(BarValue value, int* status) { return SendValue(server, kCancel, value.Get(), status); }

int BackupRestore::QueryQueue(CWnd* window, int* status, BarQueue* consoleQueue) {
  // Held across the whole request: a queue change pushed meanwhile waits in HandleQueueChanged
  // until this reply is stored, and then replaces it.
  CSingleLock guard(queueLock);
  queueWindow = window;
  char* reply = nullptr;
  int length = 0;
  int result = SendRequest(server, kQueue, nullptr, 0, &reply, &length, status);
  // The old entries go whatever the outcome. After a failed request or a malformed reply the known
  // queue is empty and CopyQueue appends nothing.
  queue.RemoveEntries();
  if (reply && result == 0) {
    int replyStatus = 0;
    if (ParseBarQueue(ViewOf(reply, length), &replyStatus, queue) != kParseOk) {
      ReportMalformed(false, status);
      result = -1;
    }
  } else if (reply) {
    *status = -1;
  }
  delete[] reply;
  // CopyQueue takes queueLock again on this thread, so the lock has to stay re-entrant.
  CopyQueue(consoleQueue);
  return result;
}

int BackupRestore::CopyQueue(BarQueue* consoleQueue) {
  CSingleLock guard(queueLock);
  if (!consoleQueue) return 0;
  // Each copied entry brings this queue's flag with it, so the list is given the same one; entries
  // the console already had keep theirs.
  consoleQueue->SetTaggedStrings(queue.GetTaggedStrings());
  consoleQueue->AppendCopies(queue);
  return 0;
}

int BackupRestore::CeaseQueueUpdates(int* status) {
  return SendRequest(server, kStopQueueUpdates, nullptr, 0, nullptr, nullptr, status);
}

// Shared by the two settings queries. The output is written only after a good reply, and a null
// output is accepted while the reply is still checked.
int BackupRestore::QueryValue(int code, int* value, int* status) {
  char* reply = nullptr;
  int length = 0;
  int result = SendRequest(server, code, nullptr, 0, &reply, &length, status);
  if (result == 0) {
    int replyStatus = 0, read = 0;
    if (ParseStatusValue(ViewOf(reply, length), 0, &replyStatus, &read) == kParseOk) {
      if (value) *value = read;
    } else {
      ReportMalformed(false, status);
      result = -1;
    }
  }
  delete[] reply;
  return result;
}

int BackupRestore::QueryContinuousBackup(int* running, int* status) {
  return QueryValue(kContinuousBackup, running, status);
}

int BackupRestore::QueryAutoLogBackup(int* value, int* status) { return QueryValue(kAutoLogBackup, value, status); }

int BackupRestore::SetAutoLogBackup(int value, int* status) {
  return SendValue(server, kSetAutoLogBackup, value, status);
}

int BackupRestore::GetHistory(int* status, BackupHistory** out) {
  char* reply = nullptr;
  int length = 0;
  SendRequest(server, kHistory, nullptr, 0, &reply, &length, status);
  // Deletes the entries handed out by the previous call, even if this request failed; pointers to
  // them must not be kept.
  history.RemoveEntries();
  // The request's result is not tested, because a reply with a status other than 0 can still carry
  // records. Only -1 rules that out.
  if (reply && *status != -1) {
    int replyStatus = 0;
    if (ParseBackupHistory(ViewOf(reply, length), &replyStatus, history) != kParseOk) ReportMalformed(false, status);
  }
  delete[] reply;
  if (out) *out = &history;
  return 0;
}

int BackupRestore::BackupCriticalFiles(CWnd* window, int* status, const char* mediaPath) {
  return criticalFiles.Start(window, status, mediaPath);
}

void BackupRestore::HandleRequestProgress(const AsyncUpdate& update) {
  // Read once into a local, since Invoke may set another window from a different thread; the test
  // and the post then use the same one.
  CWnd* window = requestWindow;
  if (!window) {
    LogMessage(IDS_BAD_BACKUP_PARAMETER);
    return;
  }
  int status = 0, value = 0;
  // A report of status 4 with value 37 is posted as wParam 4, lParam 37; with another status the
  // lParam is 0.
  if (ParseStatusValue(ViewOf(update.buffer, update.total), kProgressWithValue, &status, &value) != kParseOk) {
    ReportMalformed(true, nullptr);
    return;
  }
  if (window->GetSafeHwnd())
    PostMessageA(window->GetSafeHwnd(), kNotifyBackupProgress, static_cast<WPARAM>(status),
                 static_cast<LPARAM>(value));
}

void BackupRestore::HandleQueueChanged(const AsyncUpdate& update) {
  CSingleLock guard(queueLock);
  if (!queueWindow) {
    LogMessage(IDS_BAD_BACKUP_PARAMETER);
    return;
  }
  // Parsed into a list of its own, so a malformed message leaves the last known queue as it was.
  BarQueue read(queue.GetTaggedStrings());
  int status = 0;
  if (ParseBarQueue(ViewOf(update.buffer, update.total), &status, read) != kParseOk) {
    ReportMalformed(true, nullptr);
    return;
  }
  // With another status the parsed list is empty, and taking it over would wipe the queue. A
  // change of status 5 keeps the old entries, yet the window is still told, with lParam 5.
  if (status == 0) queue.TakeOver(read);
  char* name = CopyServerName(ReadHeader(update.buffer).serverName);
  HWND hwnd = queueWindow->GetSafeHwnd();
  // Once posted, the name belongs to the receiver. If there is no window handle or the post fails,
  // nobody will receive it, so it is released here.
  if (!hwnd || !PostMessageA(hwnd, kNotifyBackupQueue, reinterpret_cast<WPARAM>(name), static_cast<LPARAM>(status)))
    ReleaseServiceNotification(kNotifyBackupQueue, reinterpret_cast<WPARAM>(name), static_cast<LPARAM>(status));
}

void BackupRestore::HandleCriticalChunk(const AsyncUpdate& update) {
  criticalFiles.HandleChunk(update.total, update.buffer);
}
