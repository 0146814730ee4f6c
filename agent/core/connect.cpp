#include "agent/core/connect.h"

#include <cstring>
#include <new>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/client_log.h"
#include "agent/core/process_objects.h"
#include "agent/core/status_codes.h"
#include "agent/core/transport.h"
#include "agent/core/update_threads.h"
#include "agent/res/admagent_ids.h"

namespace {

// Server names are at most 18 characters everywhere (directory, table, wire);
// a longer one would be cut and could then stand for another server.
bool NameFits(const char* name) { return name && name[0] != '\0' && strnlen(name, 19) <= 18; }

void Discard(ServerConnection* connection) {
  connection->Close();
  delete connection;
}

// The address the request connection reached: only the Server Agent there may
// open the update connection (unless the setting CheckCallbackAddress is 0).
bool PeerAddress(SOCKET socket, in_addr* address) {
  sockaddr_in peer{};
  int size = sizeof peer;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET) return false;
  *address = peer.sin_addr;
  return true;
}

// Call-backs still queued on the listener come from set-ups that stopped
// waiting for them; they are closed, so that this set-up accepts its own.
void DropStaleCallbacks(const UpdateListener& listener) {
  int status = 0;
  while (WaitReady(listener.listenSocket, 1, &status, 0) == 1) {
    SOCKET stale = accept(listener.listenSocket, nullptr, nullptr);
    if (stale == INVALID_SOCKET) return;
    closesocket(stale);
  }
}

// Tells the Server Agent the listener's port, as bare decimal digits.
bool AnnouncePort(ServerConnection& connection, int port, int* status) {
  char digits[12];
  int count = wsprintfA(digits, "%d", port);
  if (connection.SendBuffer(connection.requestSocket, digits, count, status) == 0) return true;
  int closed = closesocket(connection.requestSocket);
  connection.requestSocket = INVALID_SOCKET;
  if (closed != 0) FailWithError(status, kStatusCloseFailed, IDS_CLOSE_SOCKET_FAILED, WSAGetLastError());
  return false;
}

// Opens both connections of the server: the request connection, then the
// Server Agent's call-back on the listener. Null on failure, with the status.
ServerConnection* OpenConnection(const char* name, int* status) {
  ServerConnection* connection = new (std::nothrow) ServerConnection(name);
  if (!connection) {
    FailWith(status, -1, IDS_ALLOCATION_FAILED);
    return nullptr;
  }
  if (connection->Connect(status) != 0) {
    Discard(connection);
    return nullptr;
  }
  connection->sinceHeartbeat = 0;
  UpdateListener* listener = TheListener();
  int port = listener ? listener->GetPort() : 0;
  if (port <= 0) {
    FailWith(status, kStatusNoDynamicPort, IDS_NO_DYNAMIC_PORT);
    Discard(connection);
    return nullptr;
  }
  in_addr agentAddress{};
  bool known = connection->limits.checkCallbackAddress && PeerAddress(connection->requestSocket, &agentAddress);
  DropStaleCallbacks(*listener);
  if (!AnnouncePort(*connection, port, status)) {
    Discard(connection);
    return nullptr;
  }
  SOCKET update = listener->Accept(status, connection->limits.callbackTimeoutMs, known ? &agentAddress : nullptr);
  if (update == INVALID_SOCKET) {
    Discard(connection);
    return nullptr;
  }
  connection->updateSocket = update;
  return connection;
}

}  // namespace

int cfConnectToServer(const char* name, int* status, int mode) {
  int local = 0;
  if (!status) status = &local;
  ClientAgent* agent = TheAgent();
  if (!agent) return -1;
  if (mode < kConnectInteractive || mode > kConnectSilent) {
    FailWithError(status, kStatusBadConnectMode, IDS_BAD_CONNECT_MODE, mode);
    return -1;
  }
  if (!NameFits(name)) {
    FailWith(status, kStatusNotInDirectory, IDS_NOT_IN_HOSTS);
    return -1;
  }
  CSingleLock guard(agent->servers.Mutex());
  if (DBServer* server = agent->servers.Find(name)) {
    server->AddRef();
    return 0;
  }
  ServerConnection* connection = OpenConnection(name, status);
  if (!connection) return -1;
  DBServer* server = new (std::nothrow) DBServer(name, connection, agent->clientType);
  if (!server) {
    FailWith(status, -1, IDS_ALLOCATION_FAILED);
    Discard(connection);
    return -1;
  }
  server->AddRef();
  agent->servers.Add(server);
  agent->connections.Add(connection);
  agent->handshakeAvailable = 0;
  // From here on the one way back is Disconnect, which undoes all of the above.
  int ignored = 0;
  if (mode != kConnectNoLogin && Login(name, connection, status, mode) != 0) {
    Disconnect(name, &ignored);
    return -1;
  }
  // A handshake without a whole reply leaves a connection no request can use
  // any more: that fails the set-up like a refusal.
  if (agent->handshakeAvailable == 1 && (!server->Handshake(status) || connection->OutOfStep())) {
    Disconnect(name, &ignored);
    return -1;
  }
  {
    CSingleLock listed(agent->connections.Mutex());
    connection->setUp = 1;
  }
  WakeUpdateReceiver();  // its receiving starts now, not at the next tick
  return 0;
}

int Disconnect(const char* name, int* status) { return DisconnectConnection(name, 0, status); }

int DisconnectConnection(const char* name, unsigned connection, int* status) {
  ClientAgent* agent = TheAgent();
  if (!agent) return -1;
  ServerPin pin;
  ServerConnection* closing = nullptr;
  {
    CSingleLock guard(agent->servers.Mutex());
    DBServer* server = agent->servers.Find(name);
    bool onIt = server && (connection == 0 || (server->connection && server->connection->Serial() == connection));
    if (!onIt) {
      if (connection == 0) FailWith(status, kStatusNoSuchServer, IDS_NO_DBSERVER);
      return -1;
    }
    if (server->Release() != 1) return 0;
    // Only the table's reference is left: the server leaves the table, pinned
    // here until its connection is closed.
    pin = ServerPin(&agent->servers, server);
    closing = server->connection;
    agent->servers.Remove(server->Name());
  }
  // The connection is taken out and closed outside the table's lock, which
  // every other call and notification needs (a close that waited for a
  // request in flight would hold them all). It is taken by itself, not by
  // name: the name may be connected again meanwhile.
  if (closing && agent->connections.Remove(closing)) {
    closing->Close();
    // A call that has the server pinned may still hold the connection: the
    // server takes it over and deletes it when the last pin goes.
    CSingleLock guard(agent->servers.Mutex());
    pin->AdoptConnection(closing);
  }
  return 0;
}

int cfDisconnectFromServer(const char* name, int* status) {
  int local = 0;
  return Disconnect(name, status ? status : &local);
}
