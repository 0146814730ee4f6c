// Connecting a server (request connection, call-back, login, version
// handshake) and disconnecting it again. Every step runs under the server
// table's lock, so a set-up is seen by other threads whole or not at all.
#pragma once
#include "agent/core/agent_api.h"

class ServerConnection;

// The third argument of cfConnectToServer.
enum ConnectMode {
  kConnectInteractive = 0,  // the saved login, else the login dialog
  kConnectNoLogin = 1,      // no login message, no version handshake
  kConnectSilent = 2,       // the saved login only
};

// Logs the connected server in by the mode: 0, or -1 with the status (the
// Server Agent's refusal, 7042 no directory entry, 7043 dialog cancelled, 7041
// no saved login usable without the dialog, or the transport's failure of the
// saved login, which ends the login without the dialog).
AGENT_EXPORT int Login(const char* name, ServerConnection* connection, int* status, int mode);

// Sends the login message with the encoded password; on success the server's
// authenticatedUser is the user. Notes in the agent whether the Server Agent
// offers the version handshake. 0, or -1 with the status.
AGENT_EXPORT int Authenticate(const char* name, const char* user, const char* password, int* status);

// Drops one console reference to the server; the last one removes it from the
// table and then, outside the table's lock, closes its connection. 0, or -1
// with status 7025 when it is not connected.
AGENT_EXPORT int Disconnect(const char* name, int* status);
// The same for a server lost on one connection (its serial): only while the
// server is connected on it; otherwise -1, and nothing is logged.
AGENT_EXPORT int DisconnectConnection(const char* name, unsigned connection, int* status);
