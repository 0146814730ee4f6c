#include "agent/core/transport.h"

#include "agent/core/wire.h"

ServerConnection::ServerConnection(const char* name)
    : updateSocket(0), winsockReady(0), requestSocket(INVALID_SOCKET), heartbeatInterval(999999), sinceHeartbeat(0) {
  WSADATA data;
  winsockReady = WSAStartup(MAKEWORD(1, 1), &data) == 0 ? 1 : 0;
  CopyField(serverName, name ? name : "", sizeof serverName);
}

ServerConnection::~ServerConnection() {
  if (winsockReady) WSACleanup();
}
