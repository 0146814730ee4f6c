/*
 * Builds a server with default values and its services, and decides when a released one is
 * destroyed. Two counts govern that: refCount for the table and connect calls, pins for calls in
 * progress. Whichever of Release and Unpin brings the second of them to zero deletes the object.
 */
#include "agent/core/dbserver.h"

#include "agent/core/transport.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"
#include "agent/services/common/service_set.h"
#include "framework/cstring.h"

namespace {

void CopyLoaded(char* dest, int width, UINT id) {
  CString text;
  text.LoadString(id);
  CopyField(dest, text, width);
}

volatile LONG g_liveServers = 0;

}  // namespace

// Exchanging 0 for 0 changes nothing and gives an atomic read.
int DBServer::Live() { return InterlockedCompareExchange(&g_liveServers, 0, 0); }

DBServer::DBServer(const char* serverName, ServerConnection* serverConnection, int type)
    : alerts(nullptr),
      alertSetups(nullptr),
      backupRestore(nullptr),
      connection(serverConnection),
      engineState(nullptr),
      connectedUsers(nullptr),
      taggedStrings(0),
      sessions(nullptr),
      databases(nullptr),
      drives(nullptr),
      refCount(0),
      reports(nullptr),
      opSys(0),
      spaces(nullptr),
      clientType(type),
      pins(0),
      ownsConnection(false) {
  CopyField(serverVersion, "1.0", sizeof serverVersion);
  CopyLoaded(serverType, sizeof serverType, IDS_DEFAULT_SERVER_TYPE);
  CopyLoaded(dbmsVersion, sizeof dbmsVersion, IDS_DEFAULT_DBMS_VERSION);
  CopyField(name, serverName ? serverName : "", sizeof name);
  CopyField(serverLocale, "", sizeof serverLocale);
  CopyField(authenticatedUser, "", sizeof authenticatedUser);
  // The services are handed this server, so its fields are filled in first.
  CreateServices(*this);
  InterlockedIncrement(&g_liveServers);
}

DBServer::~DBServer() {
  DestroyServices(*this);
  if (ownsConnection) delete connection;
  InterlockedDecrement(&g_liveServers);
}

void DBServer::AdoptConnection(ServerConnection* closed) {
  connection = closed;
  ownsConnection = true;
}

int DBServer::Release() {
  // Kept in a local because the object may be gone before the return. With refCount 1 and pins 1
  // this gives 0 and deletes nothing; the later Unpin does.
  int count = --refCount;
  if (count == 0 && pins == 0) delete this;
  return count;
}

void DBServer::Unpin() {
  if (--pins == 0 && refCount == 0) delete this;
}
