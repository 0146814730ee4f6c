/*
 * Keeps the names last received from a server and hands out copies of them. UpdateData passes
 * messages to ApplyMessage, which replaces userNames under serviceLock and, for code 1011, also
 * posts a notification. AcquireUsers runs Acquire first and then copies the list under the same
 * lock.
 */
#include "agent/services/monitoring/connected_users.h"

#include "agent/core/wire.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/parsers.h"
#include "agent/services/common/update_records.h"

namespace {

enum Code { kAcquire = 1013, kAcquireReply = 1010, kCease = 1014, kCeaseReply = 1012, kUpdate = 1011 };

CStringArray* CopyNames(const CStringArray& names) {
  auto* copy = new CStringArray;
  copy->Copy(names);
  return copy;
}

}  // namespace

ConnectedUsers::ConnectedUsers(DBServer* owner) : Subscription(owner, kAcquire, kAcquireReply, kCease, kCeaseReply) {}

ConnectedUsers::~ConnectedUsers() = default;

void ConnectedUsers::UpdateData(int length, void* message) { ApplyMessage(length, static_cast<const char*>(message)); }

int ConnectedUsers::ApplyMessage(int length, const char* message) {
  CSingleLock guard(serviceLock);
  // Runs before the parse, so pending notifications are purged even when this message proves
  // malformed.
  PurgePendingUpdates(kNotifyConnectedUsers);
  // The length is tested first because the header can be read only when kHeaderSize bytes are
  // there; a shorter message counts as not pushed.
  bool pushed = length >= kHeaderSize && ReadHeader(message).code == kUpdate;
  // A malformed message changes nothing: the names are read aside first.
  CStringArray read;
  int status = 0;
  if (ParseUserList(MessageView{message, length, Coding()}, &status, read) != kParseOk) {
    ReportMalformed(pushed, nullptr);
    if (pushed) PostHeldBack();
    return kParseMalformed;
  }
  userNames.Copy(read);
  // The record gets its own copy, so a later message can replace userNames while the record is
  // still in use.
  if (pushed) PostUnlessSuperseded(kNotifyConnectedUsers, new ConnectedUsersUpdate(CopyNames(userNames), status), kUpdate);
  return kParseOk;
}

int ConnectedUsers::AcquireUsers(CWnd* window, CStringArray** users, int* status) {
  *users = nullptr;
  if (Acquire(window, status) != 0) return -1;
  CSingleLock guard(serviceLock);
  *users = CopyNames(userNames);
  // Read under the same lock as the copy, so the count matches the names handed out.
  return userNames.GetSize();
}
