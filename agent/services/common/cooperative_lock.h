// The cooperative locks that a Server Agent holds for one console (engine state
// changes, alert setups): the request names the asking console, a refusal with
// the "held" status names the holder.
#pragma once
#include "agent/core/agent_api.h"

class DBServer;

// The names of the console asking for a lock: the Windows user and computer
// names, each empty (and logged) when it cannot be read.
AGENT_API void ReadConsoleIdentity(char user[19], char machine[257]);

// Where a refusal's holder names go: the service's fields, handed out through
// the two pointers (when given) only after a refusal with heldStatus.
struct LockOwnerFields {
  char* user;     // 19 bytes
  char* machine;  // 257 bytes
};

// Sends the lock request (code) and reads the holder of a refusal with
// heldStatus. The result and status are those of the transaction.
AGENT_API int RequestCooperativeLock(DBServer* server, int code, int heldStatus, LockOwnerFields owner,
                                     char** ownerUser, char** ownerMachine, int* status);
