// One connected database server: what the connection set-up learned about it,
// its connection to the Server Agent and its service objects.
#pragma once
#include "agent/core/agent_api.h"

class Alerts;
class AsyncUpdate;
class AlertSetups;
class BackupRestore;
class ConnectedUsers;
class Databases;
class Drives;
class EngineState;
class Reports;
class ServerConnection;
class Sessions;
class Spaces;

class AGENT_API DBServer {
 public:
  // Every field at its initial value; the name is cut to 18 characters.
  DBServer(const char* name, ServerConnection* connection, int clientType);
  // Destroys the service objects; the connection belongs to the connection list
  // (unless the server took it over at its disconnection).
  ~DBServer();
  DBServer(const DBServer&) = delete;
  DBServer& operator=(const DBServer&) = delete;

  const char* Name() const { return name; }
  // Server objects alive in the process (a leak shows in tests).
  static int Live();

  // References held by the table and by each connect call not yet undone. The
  // callers hold the server table's lock. Release destroys the server when the
  // last reference goes, unless a pin holds it (then the last pin does).
  void AddRef() { ++refCount; }
  int Release();
  void Pin() { ++pins; }
  void Unpin();

  // The version handshake (message 2008): takes over the Server Agent's versions,
  // locale, tagged-strings flag, operating system and server type. False only
  // when the Server Agent refuses this client (status 6042); any other failure
  // leaves the defaults and the failure's status, and gives true.
  bool Handshake(int* status);
  // Disconnection: the server takes over its closed connection, which it deletes
  // when it is destroyed, so that a call that has it pinned never finds it freed.
  void AdoptConnection(ServerConnection* closed);
  // Routes a pushed message to its service (the caller keeps the update). Runs
  // on the dispatcher thread under the table's lock. A going-away message is
  // not handled here: the dispatcher disconnects the server after leaving the
  // table's lock.
  void Dispatch(AsyncUpdate* update);

  char serverVersion[16];
  Alerts* alerts;
  AlertSetups* alertSetups;
  BackupRestore* backupRestore;
  ServerConnection* connection;  // not owned
  EngineState* engineState;
  ConnectedUsers* connectedUsers;
  char serverType[16];
  char dbmsVersion[16];
  unsigned char taggedStrings;
  Sessions* sessions;
  Databases* databases;
  Drives* drives;
  char name[19];
  int refCount;
  Reports* reports;
  char serverLocale[33];
  int opSys;
  Spaces* spaces;
  int clientType;
  char authenticatedUser[19];

 private:
  int pins;  // calls that use the server right now
  bool ownsConnection;  // set by AdoptConnection
};
