// What the update channel knows of a connected server's heartbeats, for a
// console that shows whether its servers are alive.
#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "agent/core/server_table.h"
#include "agent/core/transport.h"
#include "agent/core/update_threads.h"

namespace {

// A connection's interval before its first heartbeat.
const int kNoHeartbeatYet = 999999;

}  // namespace

int cfGetHeartbeat(const char* name, int* intervalSeconds, int* sinceMs, int* status) {
  int local = 0;
  ServerPin server = FindServer(name, status ? status : &local);
  if (!server) return -1;
  ClientAgent* agent = TheAgent();
  CSingleLock listed(agent->connections.Mutex());
  const ServerConnection& connection = *server->connection;
  CSingleLock guard(ReceiveLockOf(connection));
  int interval = connection.heartbeatInterval;
  ULONGLONG now = GetTickCount64();
  // Measured to the moment once a receiver has started timing the connection.
  ULONGLONG since = connection.watched && now > connection.heardAt ? now - connection.heardAt
                                                                            : static_cast<ULONGLONG>(connection.sinceHeartbeat);
  if (intervalSeconds) *intervalSeconds = interval == kNoHeartbeatYet ? 0 : interval;
  if (sinceMs) *sinceMs = since > 0x7fffffff ? 0x7fffffff : static_cast<int>(since);
  return 0;
}
