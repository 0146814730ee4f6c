/*
 * Decides which services a server object has, by its client type, and owns their creation and
 * deletion. CreateServices picks a set and Create stores each new service in its own pointer of
 * the server; DestroyServices undoes this. Services left out are not touched, and WithService
 * reports a null pointer as a missing service.
 */
#include "agent/services/common/service_set.h"

#include "agent/core/dbserver.h"
#include "agent/services/monitoring/alert_setups.h"
#include "agent/services/monitoring/alerts.h"
#include "agent/services/backup/backup_restore.h"
#include "agent/services/monitoring/connected_users.h"
#include "agent/services/resources/databases.h"
#include "agent/services/resources/drives.h"
#include "agent/services/monitoring/engine_state.h"
#include "agent/services/reports/reports.h"
#include "agent/services/monitoring/sessions.h"
#include "agent/services/storage/spaces.h"

namespace {

enum Service {
  kEngineState, kConnectedUsers, kSessions, kAlerts, kAlertSetups, kDatabases, kReports, kSpaces, kDrives, kBackupRestore
};

// The pointer is overwritten without deleting an older service, so it must not own one at this
// point. Each service is given the server's address, so the server must stay in place while they
// exist.
void Create(DBServer& server, Service service) {
  switch (service) {
    case kEngineState: server.engineState = new EngineState(&server); break;
    case kConnectedUsers: server.connectedUsers = new ConnectedUsers(&server); break;
    case kSessions: server.sessions = new Sessions(&server); break;
    case kAlerts: server.alerts = new Alerts(&server); break;
    case kAlertSetups: server.alertSetups = new AlertSetups(&server); break;
    case kDatabases: server.databases = new Databases(&server); break;
    case kReports: server.reports = new Reports(&server); break;
    case kDrives: server.drives = new Drives(&server); break;
    case kSpaces: server.spaces = new Spaces(&server); break;
    case kBackupRestore: server.backupRestore = new BackupRestore(&server); break;
  }
}

}  // namespace

// The sets overlap but differ: databases and reports exist for type 1 alone, drives for types 2
// and 4. An unknown type creates nothing.
void CreateServices(DBServer& server) {
  switch (server.clientType) {
    case 1:
      for (Service s : {kEngineState, kConnectedUsers, kSessions, kAlerts, kAlertSetups, kDatabases, kReports,
                        kBackupRestore})
        Create(server, s);
      break;
    case 2:
      for (Service s : {kSpaces, kDrives}) Create(server, s);
      break;
    case 3:
      for (Service s : {kEngineState, kBackupRestore, kSpaces}) Create(server, s);
      break;
    case 4:
      for (Service s : {kConnectedUsers, kEngineState, kAlerts, kAlertSetups, kSessions, kSpaces, kDrives, kBackupRestore})
        Create(server, s);
      break;
    default:
      break;
  }
}

// Works for every client type, since deleting a null pointer does nothing. Clearing the pointers
// makes a second call harmless and lets CreateServices run again.
void DestroyServices(DBServer& server) {
  delete server.engineState;
  delete server.connectedUsers;
  delete server.sessions;
  delete server.alerts;
  delete server.alertSetups;
  delete server.databases;
  delete server.drives;
  delete server.reports;
  delete server.spaces;
  delete server.backupRestore;
  server.engineState = nullptr;
  server.connectedUsers = nullptr;
  server.sessions = nullptr;
  server.alerts = nullptr;
  server.alertSetups = nullptr;
  server.databases = nullptr;
  server.drives = nullptr;
  server.reports = nullptr;
  server.spaces = nullptr;
  server.backupRestore = nullptr;
}
