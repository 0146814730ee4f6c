/*
 * Moves requests and replies between service objects and a server's connection, and notifications
 * on to console windows. Acquire stores the window, sends the request and gives the reply to the
 * derived class's ApplyMessage, while pushed messages enter through HandleAsyncUpdate and go to
 * UpdateData. Applying a message can end in PostUpdate, which hands a heap record to the window,
 * or in PostUnlessSuperseded, which may keep it back. The service lock covers changes of the
 * window and the single record held back. SnapshotSource does the request and reply half alone,
 * with no window and no lock.
 */
#include "agent/services/common/subscription.h"

#include <cstring>
#include <vector>

#include "agent/core/async_update.h"
#include "agent/core/client_agent.h"
#include "agent/core/client_log.h"
#include "agent/core/dbserver.h"
#include "agent/core/process_objects.h"
#include "agent/core/status_codes.h"
#include "agent/core/transport.h"
#include "agent/res/admagent_ids.h"
#include "agent/services/common/layouts.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/parsers.h"
#include "agent/services/common/service_status.h"
#include "framework/wnd.h"

namespace {

NewerUpdateProbe volatile newerUpdateProbe = nullptr;

}  // namespace

void SetNewerUpdateProbe(NewerUpdateProbe probe) { newerUpdateProbe = probe; }

int SendRequest(DBServer* server, int code, const void* payload, int length, char** reply, int* replyLength,
                int* status) {
  // Cleared before the connection is checked, so that a caller can delete[] its reply on the early
  // return too.
  if (reply) *reply = nullptr;
  if (!server || !server->connection) {
    FailWithError(status, kStatusReceiveFailed, IDS_RECEIVE_SYNC_FAILED, WSAENOTCONN);
    return -1;
  }
  return server->connection->Transact(code, payload, length, reply, replyLength, status);
}

// Accepts a null server, which counts as one with untagged strings, and works while there is no
// agent.
TextCoding CodingOf(const DBServer* server) {
  ClientAgent* agent = TheAgent();
  return TextCoding{server && server->taggedStrings != 0, agent ? agent->clientLocale : ""};
}

Subscription::Subscription(DBServer* owner, int acquire, int acquireReply, int cease, int ceaseReply)
    : acquireCode(acquire),
      acquireReplyCode(acquireReply),
      ceaseCode(cease),
      ceaseReplyCode(ceaseReply),
      server(owner),
      subscribedWindow(nullptr),
      heldBackMessage(0),
      heldBackRecord(nullptr) {}

Subscription::~Subscription() { ReleaseHeldBack(); }

int Subscription::Acquire(CWnd* window, int* status) {
  Subscribe(window);
  char* reply = nullptr;
  int length = 0;
  int result = Send(acquireCode, nullptr, 0, &reply, &length, status);
  if (result == 0) {
    // The snapshot is newer than a notification held back: it is dropped in
    // the same hold of the lock, so that no malformed update posts it after.
    CSingleLock guard(serviceLock);
    // ApplyMessage may take the service lock again (Alerts does), so the lock must allow a second
    // entry by the same thread.
    if (ApplyMessage(length, reply) == kParseOk) {
      ReleaseHeldBack();
    } else {
      // ApplyMessage has no status parameter, so its parse failure is turned into the caller's
      // status here, after a request that itself succeeded.
      if (status) *status = kParseMalformed;
      result = -1;
    }
  }
  // The buffer dies here, so ApplyMessage must copy whatever it wants to keep.
  delete[] reply;
  return result;
}

// The window goes first, so an update that arrives during the request finds none and its record is
// released. It stays forgotten when the request fails.
int Subscription::Cease(int* status) {
  Subscribe(nullptr);
  return Send(ceaseCode, nullptr, 0, nullptr, nullptr, status);
}

void Subscription::Subscribe(CWnd* window) {
  CSingleLock guard(serviceLock);
  // A notification held back was meant for the window subscribed then.
  if (window != subscribedWindow) ReleaseHeldBack();
  subscribedWindow = window;
}

void Subscription::HandleAsyncUpdate(AsyncUpdate* update) { UpdateData(update->total, update->buffer); }

// Takes over the record: it ends up either with the window or released here, and the caller must
// not touch it afterwards.
void Subscription::PostUpdate(UINT message, void* record) {
  // Read once, so that the test and the post below use the same window even if another thread
  // changes the subscription in between.
  CWnd* window = subscribedWindow;
  LPARAM lParam = reinterpret_cast<LPARAM>(record);
  if (!window || !window->GetSafeHwnd()) {
    // The name argument is 0 because the server's name has not been copied yet.
    FreeServiceNotification(message, 0, lParam);
    return;
  }
  WPARAM name = reinterpret_cast<WPARAM>(CopyServerName(server->Name()));
  NotePosted(message, name, lParam);  // before: the window may free it at once
  if (!PostMessageA(window->GetSafeHwnd(), message, name, lParam)) FreeServiceNotification(message, name, lParam);
}

// Keeps at most one record back, the latest. If A is held and B arrives while a newer update
// waits, A is freed and B is held; if none waits, A is freed and B is posted. The caller must hold
// the service lock, since the held-back fields are changed here without taking it.
void Subscription::PostUnlessSuperseded(UINT message, void* record, int updateCode) {
  ReleaseHeldBack();
  // Copied to a local, so that the null test and the call use the same pointer.
  NewerUpdateProbe probe = newerUpdateProbe;
  if (probe && probe(server->Name(), updateCode)) {
    heldBackMessage = message;
    heldBackRecord = record;
    return;
  }
  PostUpdate(message, record);
}

void Subscription::PostHeldBack() {
  if (!heldBackRecord) return;
  void* record = heldBackRecord;
  // Cleared before the post, because PostUpdate takes the record over; a second call then posts
  // nothing and the destructor cannot free it again.
  heldBackRecord = nullptr;
  PostUpdate(heldBackMessage, record);
}

void Subscription::ReleaseHeldBack() {
  if (!heldBackRecord) return;
  // A held-back record has no name with it, since PostUpdate makes that copy only when it posts.
  FreeServiceNotification(heldBackMessage, 0, reinterpret_cast<LPARAM>(heldBackRecord));
  heldBackRecord = nullptr;
}

void Subscription::PurgePendingUpdates(UINT message) {
  PurgePendingUpdates(message, [](LPARAM) { return true; });
}

void Subscription::PurgePendingUpdates(UINT message, const std::function<bool(LPARAM record)>& ours) {
  CWnd* window = subscribedWindow;
  if (!window || !window->GetSafeHwnd()) return;
  HWND hwnd = window->GetSafeHwnd();
  // PeekMessage takes only the calling thread's messages: from another thread
  // (the dispatcher's) it would find nothing, at the cost of a round trip
  // through the Wine server for every notification.
  if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return;
  std::vector<MSG> kept;
  MSG pending;
  // Empties the queue of this number before anything is posted again; reposting inside the loop
  // would make it fetch its own messages without end.
  while (PeekMessageA(&pending, hwnd, message, message, PM_REMOVE)) {
    const char* name = reinterpret_cast<const char*>(pending.wParam);
    // The order matters: a message that is not the agent's may carry a plain number in wParam, so
    // it must be ruled out before the name is read as text.
    if (IsAgentNotification(message, pending.wParam, pending.lParam) && name && strcmp(name, server->Name()) == 0 &&
        ours(pending.lParam))
      ReleaseServiceNotification(message, pending.wParam, pending.lParam);
    else
      kept.push_back(pending);
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    if (!PostMessageA(hwnd, message, it->wParam, it->lParam)) ReleaseServiceNotification(message, it->wParam, it->lParam);
}

int Subscription::Send(int code, const void* payload, int length, char** reply, int* replyLength, int* status) {
  return SendRequest(server, code, payload, length, reply, replyLength, status);
}

TextCoding Subscription::Coding() const { return CodingOf(server); }

void ReportMalformed(bool pushed, int* status) {
  FailWithError(status, kParseMalformed, pushed ? IDS_RECEIVE_ASYNC_FAILED : IDS_RECEIVE_SYNC_FAILED,
                kMalformedMessageError);
}

int RefuseBadParameter(const char* call, int* status) {
  if (status) *status = kStatusBadParameter;
  const FormatArg name = FormatArg::Text(call);
  LogMessageWith(IDS_BAD_PARAMETER, &name, 1);
  return -1;
}

SnapshotSource::SnapshotSource(DBServer* owner, int request, int reply)
    : requestCode(request), replyCode(reply), server(owner) {}

SnapshotSource::~SnapshotSource() = default;

int SnapshotSource::Snapshot(int* status) { return SnapshotWith(nullptr, 0, status); }

// On success the reply is applied and then freed, so ApplyReply must copy what it keeps. A
// malformed reply turns a successful request into -1.
int SnapshotSource::SnapshotWith(const void* payload, int payloadLength, int* status) {
  char* reply = nullptr;
  int length = 0;
  int result = SendRequest(server, requestCode, payload, payloadLength, &reply, &length, status);
  if (result == 0 && ApplyReply(length, reply) != kParseOk) {
    if (status) *status = kParseMalformed;
    result = -1;
  }
  delete[] reply;
  return result;
}
