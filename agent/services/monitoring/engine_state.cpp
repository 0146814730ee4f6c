/*
 * Holds a server's last known engine state and sends the requests that change, lock and unlock it.
 * Pushed messages and the reply to a synchronous change both go through ApplyMessage, which
 * updates state under serviceLock, so GetState reads a whole value. The cooperative lock is
 * separate from serviceLock: it is requested from the server and only its owner names are kept
 * here.
 */
#include "agent/services/monitoring/engine_state.h"

#include "agent/services/common/cooperative_lock.h"
#include "agent/core/dbserver.h"
#include "agent/core/wire.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/parsers.h"
#include "agent/services/common/requests.h"
#include "agent/services/common/update_records.h"

namespace {

enum Code {
  kAcquire = 1000,
  kAcquireReply = 1001,
  kCease = 1002,
  kCeaseReply = 1003,
  kUpdate = 1004,
  kLock = 1006,
  kUnlock = 1008,
  kChange = 1103,
  kChangeAsync = 1118,
  kChangeResult = 1119,
};
constexpr int kLockHeld = 6028;

}  // namespace

EngineState::EngineState(DBServer* owner) : Subscription(owner, kAcquire, kAcquireReply, kCease, kCeaseReply), state(0) {
  CopyField(lockOwnerUser, "", sizeof lockOwnerUser);
  CopyField(lockOwnerMachine, "", sizeof lockOwnerMachine);
}

EngineState::~EngineState() = default;

void EngineState::UpdateData(int length, void* message) { ApplyMessage(length, static_cast<const char*>(message)); }

int EngineState::ApplyMessage(int length, const char* message) {
  CSingleLock guard(serviceLock);
  PurgePendingUpdates(kNotifyEngineState);
  int status = 0;
  // Parsed into a local that starts at the current value, so a malformed message leaves state as
  // it was.
  int newState = state;
  int code = length >= kHeaderSize ? ReadHeader(message).code : 0;
  // Both codes count as pushed for the malformed report, but each has its own notification below;
  // the reply to 1103 has neither code and posts nothing.
  bool pushed = code == kUpdate || code == kChangeResult;
  if (ParseEngineState(MessageView{message, length, Coding()}, &status, &newState) != kParseOk) {
    ReportMalformed(pushed, nullptr);
    if (code == kUpdate) PostHeldBack();
    return kParseMalformed;
  }
  state = newState;
  if (code == kUpdate) PostUnlessSuperseded(kNotifyEngineState, new EngineUpdate(state, status), kUpdate);
  if (code == kChangeResult) PostUpdate(kNotifyEngineStateChange, new EngineUpdate(state, status));
  return kParseOk;
}

int EngineState::GetState() {
  CSingleLock guard(serviceLock);
  return state;
}

int EngineState::Change(int* requested, int* status, int* async) {
  WireWriter payload;
  BuildChangeRequest(payload, *requested);
  // No reply is asked for on this path, so *requested and state are left as they are; a later 1119
  // message brings the state through ApplyMessage.
  if (server->serverVersion[0] >= '2' && async && *async == 1)
    return Send(kChangeAsync, payload.Data(), payload.Size(), nullptr, nullptr, status);
  // Tells the caller that the synchronous path ran: a flag of 1 with a version starting with '1'
  // comes back as 0.
  if (async) *async = 0;
  char* reply = nullptr;
  int length = 0;
  int result = Send(kChange, payload.Data(), payload.Size(), &reply, &length, status);
  if (result == 0) {
    // The reply is applied like any other message, so the cached state and *requested agree with
    // what the server answered, which may differ from the value asked for.
    if (ApplyMessage(length, reply) == kParseOk) {
      *requested = GetState();
    } else {
      if (status) *status = kParseMalformed;
      result = -1;
    }
  }
  // Reached on success and failure alike; deleting a null reply does nothing.
  delete[] reply;
  return result;
}

int EngineState::Lock(char** ownerUser, char** ownerMachine, int* status) {
  return RequestCooperativeLock(server, kLock, kLockHeld, LockOwnerFields{lockOwnerUser, lockOwnerMachine}, ownerUser,
                                ownerMachine, status);
}

int EngineState::Unlock(int* status) { return Send(kUnlock, nullptr, 0, nullptr, nullptr, status); }
