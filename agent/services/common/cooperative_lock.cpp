/*
 * Sends a lock request in the name of the Windows user and computer and, on a refusal, finds out
 * who holds the lock. The identity is read anew for each request, and one text coding serves both
 * to build the request and to read the holder from the reply.
 */
#include "agent/services/common/cooperative_lock.h"

#include <windows.h>

#include "agent/core/client_log.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"
#include "agent/services/common/parsers.h"
#include "agent/services/common/requests.h"
#include "agent/services/common/subscription.h"

void ReadConsoleIdentity(char user[19], char machine[257]) {
  ZeroMemory(user, kNameWidth);
  ZeroMemory(machine, kMachineWidth);
  DWORD size = kNameWidth;
  if (!GetUserNameA(user, &size)) {
    ZeroMemory(user, kNameWidth);
    LogMessage(IDS_NO_USER_NAME);
  }
  // The first call may have overwritten size, so it is set again to this buffer's capacity.
  size = kMachineWidth;
  if (!GetComputerNameA(machine, &size)) {
    ZeroMemory(machine, kMachineWidth);
    LogMessage(IDS_NO_COMPUTER_NAME);
  }
}

int RequestCooperativeLock(DBServer* server, int code, int heldStatus, LockOwnerFields owner, char** ownerUser,
                           char** ownerMachine, int* status) {
  char user[kNameWidth];
  char machine[kMachineWidth];
  ReadConsoleIdentity(user, machine);
  TextCoding coding = CodingOf(server);
  WireWriter payload;
  BuildLockRequest(payload, coding, user, machine);
  char* reply = nullptr;
  int length = 0;
  int local = 0;
  // A refusal is recognised by its status, so one is needed even when the caller passes null.
  if (!status) status = &local;
  int result = SendRequest(server, code, payload.Data(), payload.Size(), &reply, &length, status);
  if (result != 0 && *status == heldStatus) {
    if (ParseLockOwner(MessageView{reply, length, coding}, owner.user, owner.machine) != kParseOk) {
      ReportMalformed(false, status);
    } else {
      // These point into the caller's fields, not into the reply, which is deleted below.
      if (ownerUser) *ownerUser = owner.user;
      if (ownerMachine) *ownerMachine = owner.machine;
    }
  }
  delete[] reply;
  return result;
}
