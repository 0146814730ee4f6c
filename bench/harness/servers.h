// Helpers of the benchmarks that run the agent against simulators: directory
// entries for servers on 127.0.0.1, and loopback sockets.
#pragma once
#include "agent/core/winsock.h"  // first: sizes the socket set

#include <string>

#include "vdrlreg/vdrlreg.h"

namespace bench {

// Names server in the host directory as 127.0.0.1 with the port as service.
inline bool RegisterServer(const char* server, int port) {
  HostsEntry entry{};
  lstrcpynA(entry.serverName, server, sizeof entry.serverName);
  lstrcpynA(entry.host, "127.0.0.1", sizeof entry.host);
  lstrcpynA(entry.service, std::to_string(port).c_str(), sizeof entry.service);
  return VdrlRegSqlHostsAdd(nullptr, &entry) == 0;
}

inline void UnregisterServer(const char* server) { VdrlRegSqlHostsRemove(nullptr, server); }

// A socket listening on 127.0.0.1 at a free port, and the port; INVALID_SOCKET
// when there is none.
inline SOCKET ListenOnLoopback(int* port) {
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (listener != INVALID_SOCKET) closesocket(listener);
    return INVALID_SOCKET;
  }
  *port = ntohs(address.sin_port);
  return listener;
}

// A socket connected to 127.0.0.1 at port; INVALID_SOCKET when that fails.
inline SOCKET ConnectToLoopback(int port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<u_short>(port));
  if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

}  // namespace bench
