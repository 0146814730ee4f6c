/*
 * Fetches and keeps a server's alert setups and sends the requests that edit them. A snapshot goes
 * from SnapshotSetups through the base class to ApplyReply, which replaces the list. Changes,
 * validation and locking are separate requests that leave the list alone, so a new snapshot is
 * needed to see a change. Nothing here checks that the lock is held before a change is sent.
 */
#include "agent/services/monitoring/alert_setups.h"

#include "agent/core/wire.h"
#include "agent/services/common/cooperative_lock.h"
#include "agent/services/common/owned_lists.h"
#include "agent/services/common/parsers.h"
#include "agent/services/common/requests.h"

namespace {

enum Code { kSnapshot = 1041, kSnapshotReply = 1046, kLock = 1038, kModify = 1039, kUnlock = 1042, kValidate = 1048 };
// The status that stands for a lock held by someone else.
constexpr int kLockHeld = 6000;

}  // namespace

AlertSetups::AlertSetups(DBServer* owner) : SnapshotSource(owner, kSnapshot, kSnapshotReply) {
  CopyField(lockOwnerUser, "", sizeof lockOwnerUser);
  CopyField(lockOwnerMachine, "", sizeof lockOwnerMachine);
}

AlertSetups::~AlertSetups() { DeleteElements(setupList); }

void AlertSetups::SetData(int length, void* message) { ApplyReply(length, static_cast<const char*>(message)); }

int AlertSetups::ApplyReply(int length, const char* message) {
  // Parsed into a local list first, so that a malformed reply leaves the kept setups as they were.
  AlertSetupArray read;
  int status = 0;
  if (ParseSetupList(MessageView{message, length, CodingOf(server)}, &status, read) != kParseOk) {
    // No status is passed, because SnapshotWith sets the caller's from the result.
    ReportMalformed(false, nullptr);
    return kParseMalformed;
  }
  // Ends the life of the setups handed out by an earlier SnapshotSetups; pointers to them must not
  // be used after this.
  DeleteElements(setupList);
  MoveElements(read, setupList);
  return kParseOk;
}

int AlertSetups::SnapshotSetups(AlertSetupArray** setups, int* status) {
  *setups = nullptr;
  if (Snapshot(status) != 0) return -1;
  *setups = &setupList;
  return setupList.GetSize();
}

int AlertSetups::ModifyAlertSetup(const AlertSetup& setup, int* status) {
  WireWriter payload;
  BuildSetupChange(payload, CodingOf(server), setup);
  return SendRequest(server, kModify, payload.Data(), payload.Size(), nullptr, nullptr, status);
}

int AlertSetups::Lock(char** ownerUser, char** ownerMachine, int* status) {
  // The service's own buffers are given for the holder's names, so a later refusal can overwrite
  // them.
  return RequestCooperativeLock(server, kLock, kLockHeld, LockOwnerFields{lockOwnerUser, lockOwnerMachine}, ownerUser,
                                ownerMachine, status);
}

int AlertSetups::Unlock(int* status) { return SendRequest(server, kUnlock, nullptr, 0, nullptr, nullptr, status); }

int AlertSetups::ValidateExename(const char* program, int* status) {
  WireWriter payload;
  BuildValidateRequest(payload, CodingOf(server), program);
  return SendRequest(server, kValidate, payload.Data(), payload.Size(), nullptr, nullptr, status);
}
