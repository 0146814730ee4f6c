// admagent.dll, the client agent of the administration console: the one header a
// console includes. Every function takes a server's name first (where it acts on
// one server) and an int* status last, and returns -1 on failure; the status
// then holds one of the agent's codes (status_codes.h) or the Server Agent's own.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/core/status_codes.h"
#include "framework/framework.h"

class CWnd;

// Client settings.
// The type of console: decides which services the servers connected afterwards
// get. Returns clientType.
AGENT_EXPORT int cfSetClientType(int clientType);
// The window told (message 1145) when a server is lost; null: nobody. Returns
// window. The message's wParam is a copy of the server's name made with new[]:
// the window frees it with delete[].
AGENT_EXPORT CWnd* cfSetWindowForDisconnectNotification(CWnd* window);

// The client log ("client.log" in the current directory).
// Writes the text of that string number (the host program's or the library's); -1
// when there is none.
AGENT_EXPORT int cfAddLogMessage(int number);
AGENT_EXPORT int cfAddLogStringMessage(const char* text);
// Writes the text of that number with value in place of its "%ld"; -1 when there is none.
AGENT_EXPORT int cfAddLogMessageWithLongArg(int number, long value);

// The server directory.
// Hands out the agent's list of the directory's server names (valid until the
// next call) and returns their number; -1 with status -1 when the directory cannot
// be read, the list then being that of the last successful call.
AGENT_EXPORT int cfSnapshotCurrentDBServers(CStringArray** names, int* status);

// Connecting and disconnecting. A server is connected once per name: a second
// cfConnectToServer for a connected name sends nothing and only counts one more
// user, and the connection closes when each cfConnectToServer has had its
// cfDisconnectFromServer.
//
// mode 0 logs in with the saved login of the server's host and, when there is
// none or it is refused, through the login dialog (cancelled: status 7043);
// mode 1 makes no login and no version handshake; mode 2 logs in with the saved
// login only (none usable: status 7041; refused: the Server Agent's status).
// Any other mode: status 7040, nothing is opened. The wait for the Server
// Agent's update connection is bounded (registry value "CallbackTimeoutMs",
// README): then status 7007. A handshake refusal gives 6042; a handshake that
// fails otherwise leaves the server connected with its default versions.
AGENT_EXPORT int cfConnectToServer(const char* name, int* status, int mode);
AGENT_EXPORT int cfDisconnectFromServer(const char* name, int* status);

// What the connection set-up learned; nothing is sent. -1 when the server is not
// connected. The texts are copied into the caller's CString.
AGENT_EXPORT int cfGetAuthenticatedUserName(const char* name, CString* user);
AGENT_EXPORT int cfGetServerVersionString(const char* name, CString* version);
// *isVersion2 is 1 when the Server Agent's version begins with "2" or above.
AGENT_EXPORT int cfGetServerVersion(const char* name, int* isVersion2, int* status);
AGENT_EXPORT int cfGetDBMSVersion(const char* name, CString* version);
AGENT_EXPORT int cfGetServerType(const char* name, CString* type);
AGENT_EXPORT int cfGetServerOpSys(const char* name, int* opSys);

// Asks the Server Agent for its machine's name. On success *machine is a new
// 258-byte buffer holding it (at most 257 characters), which the caller frees
// with delete[]; on a failed request *machine is null; for a server that is not
// connected (status 7025) *machine is left as it was.
AGENT_EXPORT int cfServerMachineName(const char* name, char** machine, int* status);

// The records of the monitoring services (sessions, alerts, alert setups) and
// the update records posted to console windows.
//
// A notification's wParam is a copy of the server's name, allocated with new[];
// its lParam is one update record, allocated with new. The receiving window owns
// both and frees them so (a record's destructor frees nothing it points to):
//
//   delete[] reinterpret_cast<char*>(wParam);
//   EngineUpdate, AlertClearUpdate:  delete record;
//   ConnectedUsersUpdate:            delete record->GetConnectedUsers(); delete record;
//   SessionsUpdate:                  DeleteList(record->GetSessionList()); delete record;
//   NewAlertUpdate:                  delete record->GetAlert(); delete record;
//
// DeleteList (below) deletes every element of a list, then the list. Lists that
// an acquire hands out (users, sessions, alerts) are the caller's the same way:
// `delete users`, `DeleteList(sessions)`, `DeleteList(alerts)`. A null record
// member (an update with a non-zero status may carry none) is safe to delete.
#include "agent/services/owned_lists.h"
#include "agent/services/update_records.h"
#include "agent/services/alert_setup.h"
