// DBServer::Dispatch: a pushed message handed to the service it is for, on the
// dispatcher thread under the server table's lock.
#include "agent/core/dispatch.h"

#include "agent/core/async_update.h"
#include "agent/core/dbserver.h"
#include "agent/core/update_codes.h"
#include "agent/core/wire.h"
#include "agent/services/monitoring/alerts.h"
#include "agent/services/backup/backup_restore.h"
#include "agent/services/monitoring/connected_users.h"
#include "agent/services/monitoring/engine_state.h"
#include "agent/services/reports/reports.h"
#include "agent/services/monitoring/sessions.h"
#include "agent/services/storage/spaces.h"

namespace {

struct RouteEntry {
  int code;
  UpdateRoute route;
};

const RouteEntry kRoutes[] = {
    {1004, UpdateRoute::kEngineAndSpaces}, {1119, UpdateRoute::kEngineAndSpaces},
    {1011, UpdateRoute::kConnectedUsers},  {1022, UpdateRoute::kSessions},
    {1030, UpdateRoute::kAlerts},          {1044, UpdateRoute::kAlerts},
    {1066, UpdateRoute::kSpaces},          {1067, UpdateRoute::kSpaces},
    {1088, UpdateRoute::kReports},         {1090, UpdateRoute::kReports},
    {1091, UpdateRoute::kReports},         {1092, UpdateRoute::kReports},
    {1126, UpdateRoute::kBackupRestore},   {1127, UpdateRoute::kBackupRestore},
    {1138, UpdateRoute::kBackupRestore},   {kPushGoingAway, UpdateRoute::kGoingAway},
};

}  // namespace

UpdateRoute RouteOf(int code) {
  for (const RouteEntry& entry : kRoutes)
    if (entry.code == code) return entry.route;
  return UpdateRoute::kNone;
}

namespace {

// A message for a service the server does not have (a null member) is dropped.
void HandTo(Subscription* service, AsyncUpdate* update) {
  if (service) service->HandleAsyncUpdate(update);
}

// The backup service has a handler of its own for each of its pushed codes.
void HandToBackup(BackupRestore* service, int code, const AsyncUpdate& update) {
  if (!service) return;
  switch (code) {
    case 1126: service->HandleRequestProgress(update); return;
    case 1127: service->HandleQueueChanged(update); return;
    case 1138: service->HandleCriticalChunk(update); return;
    default: return;
  }
}

}  // namespace

void DBServer::Dispatch(AsyncUpdate* update) {
  if (!update || update->total < kHeaderSize) return;
  int code = GetInt32(update->buffer + kHeaderCodeOffset);
  switch (RouteOf(code)) {
    case UpdateRoute::kEngineAndSpaces:
      HandTo(engineState, update);
      HandTo(spaces, update);
      return;
    case UpdateRoute::kSpaces:
      HandTo(spaces, update);
      return;
    case UpdateRoute::kConnectedUsers:
      HandTo(connectedUsers, update);
      return;
    case UpdateRoute::kSessions:
      HandTo(sessions, update);
      return;
    case UpdateRoute::kAlerts:
      HandTo(alerts, update);
      return;
    case UpdateRoute::kReports:
      if (reports) reports->HandleAsyncUpdate(update);
      return;
    case UpdateRoute::kBackupRestore:
      HandToBackup(backupRestore, code, *update);
      return;
    default:
      // Not a pushed code of a service: dropped.
      return;
  }
}
