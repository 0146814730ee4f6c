/*
 * Keeps the session list of a server and sends the requests that concern single sessions.
 * ApplyMessage replaces the whole list under serviceLock, deleting the old Session objects, so
 * code that uses a pointer or index from Find must hold that lock until it is done.
 * AcquireSessions and the notifications hand out deep copies, never the list's own objects.
 */
#include "agent/services/monitoring/sessions.h"

#include <cstring>

#include "agent/core/client_log.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/owned_lists.h"
#include "agent/services/common/parsers.h"
#include "agent/services/common/requests.h"
#include "agent/services/common/service_status.h"
#include "agent/services/common/update_records.h"

namespace {

enum Code {
  kAcquire = 1020,
  kAcquireReply = 1021,
  kCease = 1023,
  kCeaseReply = 1024,
  kUpdate = 1022,
  kSql = 1025,
  kKill = 1107,
  kDialogue = 2000,
};

}  // namespace

Sessions::Sessions(DBServer* owner) : Subscription(owner, kAcquire, kAcquireReply, kCease, kCeaseReply) {}

// The array stores plain pointers, so the sessions must be deleted explicitly.
Sessions::~Sessions() { DeleteElements(sessionList); }

void Sessions::UpdateData(int length, void* message) { ApplyMessage(length, static_cast<const char*>(message)); }

int Sessions::ApplyMessage(int length, const char* message) {
  CSingleLock guard(serviceLock);
  PurgePendingUpdates(kNotifySessions);
  bool pushed = length >= kHeaderSize && ReadHeader(message).code == kUpdate;
  // The message is read into a separate list, so a malformed one leaves sessionList as it was.
  SessionArray read;
  int status = 0;
  if (ParseSessionList(MessageView{message, length, Coding()}, &status, read) != kParseOk) {
    ReportMalformed(pushed, nullptr);
    if (pushed) PostHeldBack();
    return kParseMalformed;
  }
  // From here on, pointers found earlier in the old list are dangling. The new sessions are then
  // moved over rather than copied.
  DeleteElements(sessionList);
  MoveElements(read, sessionList);
  if (pushed) PostUnlessSuperseded(kNotifySessions, new SessionsUpdate(CopyList(sessionList), status), kUpdate);
  return kParseOk;
}

int Sessions::AcquireSessions(CWnd* window, SessionArray** sessions, int* status) {
  *sessions = nullptr;
  if (Acquire(window, status) != 0) return -1;
  // Taken after Acquire returns, so the list may already include a later update, but copy and
  // count belong to the same list.
  CSingleLock guard(serviceLock);
  *sessions = CopyList(sessionList);
  return sessionList.GetSize();
}

// A linear search by id. The caller holds serviceLock, because the returned pointer and index last
// only as long as the list is unchanged.
Session* Sessions::Find(int sessionID, int* index, int* status) {
  for (int i = 0; i < sessionList.GetSize(); ++i) {
    if (sessionList[i]->CompareID(sessionID)) {
      if (index) *index = i;
      return sessionList[i];
    }
  }
  FailWith(status, kStatusNoSuchSession, IDS_NO_USER);
  return nullptr;
}

int Sessions::SnapshotSql(int sessionID, char** sql, int* status) {
  // Held across the request, so that an update cannot delete the session.
  CSingleLock guard(serviceLock);
  Session* session = Find(sessionID, nullptr, status);
  if (!session) return -1;
  *sql = nullptr;
  WireWriter payload;
  BuildIdRequest(payload, sessionID);
  char* reply = nullptr;
  int length = 0;
  int result = Send(kSql, payload.Data(), payload.Size(), &reply, &length, status);
  // Stays null when the reply carries no statement, which then clears the one stored in the
  // session.
  char* statement = nullptr;
  if (result == 0 && ParseSqlReply(MessageView{reply, length, Coding()}, &statement) != kParseOk) {
    ReportMalformed(false, status);
    result = -1;
  }
  // Freed before the result is tested, so the failure path releases it too.
  delete[] reply;
  if (result != 0) return -1;
  // The session takes over the parsed text and the caller gets a separate copy, so each can free
  // its own.
  session->SetSqlStatement(statement);
  *sql = session->CopySqlStatement();
  // "SELECT 1" gives 8; both no statement and an empty one give 0, and only the pointer tells them
  // apart.
  return *sql ? static_cast<int>(strlen(*sql)) : 0;
}

int Sessions::KillSession(int sessionID, int* status) {
  // Held across the request so that index still points at this session when it is removed.
  CSingleLock guard(serviceLock);
  int index = 0;
  if (!Find(sessionID, &index, status)) return -1;
  WireWriter payload;
  BuildIdRequest(payload, sessionID);
  int result = Send(kKill, payload.Data(), payload.Size(), nullptr, nullptr, status);
  // Removed at once, without waiting for an update; when the request fails the session stays
  // listed.
  if (result == 0) {
    delete sessionList[index];
    sessionList.RemoveAt(index);
  }
  return result;
}

int Sessions::DialogToUsers(int first, int second, int count, const CStringArray* names, int* status) {
  WireWriter payload;
  // When the payload cannot be built nothing is sent and the caller gets the same status as for an
  // unknown session.
  if (!BuildDialogue(payload, Coding(), first, second, count, names)) {
    FailWith(status, kStatusNoSuchSession, IDS_NO_USER);
    return -1;
  }
  return Send(kDialogue, payload.Data(), payload.Size(), nullptr, nullptr, status);
}
