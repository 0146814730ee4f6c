// The sockets of the agent: the pair of TCP connections to one server's Server
// Agent, and the process-wide listener on which Server Agents call back.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/core/winsock.h"
#include "framework/object.h"

class AGENT_API ServerConnection : public CObject {
 public:
  // Starts this object's use of Winsock (version 1.1); the name is cut to 18
  // characters. The destructor ends that use; it does not close the sockets.
  explicit ServerConnection(const char* name);
  ~ServerConnection() override;

  const char* Name() const { return serverName; }

  SOCKET updateSocket;    // accepted from the Server Agent; 0 until then
  char serverName[19];    // goes into the header of every request
  int winsockReady;       // 1 when this object's Winsock start-up succeeded
  SOCKET requestSocket;   // opened by Connect
  int heartbeatInterval;  // seconds; 999999 until the first heartbeat
  int sinceHeartbeat;     // milliseconds since the last heartbeat
};
