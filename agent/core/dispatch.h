// Where a pushed message goes: the routing of DBServer::Dispatch by message code.
#pragma once
#include "agent/core/agent_api.h"

enum class UpdateRoute {
  kNone,            // not a pushed code: dropped
  kEngineAndSpaces, // engineState, then spaces
  kConnectedUsers,
  kSessions,
  kAlerts,
  kSpaces,
  kReports,         // the reports service's result handler
  kBackupRestore,   // one handler of the backup service per code
  kGoingAway,       // the dispatcher disconnects the server (outside the table's lock) and tells the console
};

AGENT_API UpdateRoute RouteOf(int code);
