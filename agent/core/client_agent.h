// The process-wide agent object: the connected servers and their connections,
// the client's locale and settings, and the last dialog login.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/core/connection_list.h"
#include "agent/core/server_table.h"
#include "framework/collections.h"

class CWnd;
struct VdrlLocale;

class AGENT_API ClientAgent {
 public:
  // Reads the client locale from the registry and loads it (logging what fails),
  // and takes the client protocol version from the string table.
  ClientAgent();
  // Deletes every connection and destroys every server, whatever its count.
  ~ClientAgent();
  ClientAgent(const ClientAgent&) = delete;
  ClientAgent& operator=(const ClientAgent&) = delete;

  int handshakeAvailable;    // the server being connected offers the version handshake
  char clientLocale[33];     // registry value "CLIENT_LOCALE"; empty when absent
  VdrlLocale* localeHandle;  // the loaded client locale
  ConnectionList connections;
  ServerTable servers;
  int localeLoaded;          // 1 when clientLocale is set and the locale library took it
  char lastPassword[16];     // last successful dialog login of this process
  char lastUserName[20];
  CStringArray serverNames;  // filled by cfSnapshotCurrentDBServers
  int clientType;            // decides the services of servers created later
  char clientVersion[16];    // the client's protocol version, "2.0"
  CWnd* disconnectWindow;    // told about lost servers; null: nobody
};

// The registry key of the client's environment settings (string 60055), under
// HKEY_LOCAL_MACHINE.
AGENT_EXPORT CString EnvironmentKey();

// Reads a text value under the environment key into a buffer of that size; false
// when the key or value is missing, is not text, or does not fit.
AGENT_EXPORT bool ReadEnvironmentValue(const char* valueName, char* buffer, DWORD size);

// Loads the agent's clientLocale into its localeHandle through the locale
// library: 0 on success, else the library's error code (the codes that have a
// host text write it to the log first).
AGENT_EXPORT int LoadClientLocale(ClientAgent& agent);
