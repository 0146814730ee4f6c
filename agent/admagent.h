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

// Posted to that window when a server is lost: its Server Agent went away, hung
// up the update connection, or missed four heartbeat intervals. The server has
// been disconnected as by one cfDisconnectFromServer. wParam: a copy of the
// server's name (char*, NUL-terminated) that the window frees with delete[];
// lParam: 0.
#define WM_DBSERVER_DISCONNECTED (WM_USER + 121)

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

// The Server Agent's heartbeats as the update channel hears them; nothing is
// sent. *intervalSeconds: the interval its last heartbeat announced, 0 before
// the first; *sinceMs: the milliseconds since that heartbeat (since the server
// was connected, before the first). While a window is set for lost servers, a
// server whose *sinceMs passes four intervals is lost. -1 with 7025 when the
// server is not connected.
AGENT_EXPORT int cfGetHeartbeat(const char* name, int* intervalSeconds, int* sinceMs, int* status);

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
// ReleaseServiceNotification(message, wParam, lParam) does all of that for any of
// the services' notifications (their numbers are in notifications.h).
// DeleteList (below) deletes every element of a list, then the list. Lists that
// an acquire hands out (users, sessions, alerts) are the caller's the same way:
// `delete users`, `DeleteList(sessions)`, `DeleteList(alerts)`. A null record
// member (an update with a non-zero status may carry none) is safe to delete.
#include "agent/services/monitoring/alert_setup.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/owned_lists.h"
#include "agent/services/common/update_records.h"

// The monitoring services. Acquire takes a snapshot and subscribes the window
// to the changes the Server Agent pushes (one window per service and server: the
// last Acquire wins); Cease ends the subscription. A function of a service that
// the server's client type did not create returns -1 with status 7028 and one
// log line ("DBServer has no such service."), touching nothing else. A null
// argument that a call needs (the state to change to, the setup to send, the
// space, storage or list to add) sends nothing: -1 with status 7029 and the log
// line "Bad parameter found in cfXxx.".
//
// Engine state: notifications 1124 (update 1004) and 1174 (the result of an
// asynchronous change, 1119), each an EngineUpdate.
AGENT_EXPORT int cfAcquireEngineState(const char* name, CWnd* window, int* state, int* status);
AGENT_EXPORT int cfCeaseEngineStateUpdates(const char* name, int* status);
// *async 1 (and a Server Agent of version 2 or later): the change is asked for
// and its result comes as notification 1174, *state left as it is. Otherwise
// *async becomes 0 and *state the new state.
AGENT_EXPORT int cfChangeEngineState(const char* name, int* state, int* status, int* async);
// Refused with 6028, the two pointers get the holder's names (valid until the
// next refusal on that server; empty when the refusal carries its status
// alone); otherwise they are left as they are.
AGENT_EXPORT int cfLockEngineStateChange(const char* name, char** ownerUser, char** ownerMachine, int* status);
AGENT_EXPORT int cfUnlockEngineStateChange(const char* name, int* status);

// Connected users (notification 1125) and sessions (1126). The acquired lists
// are the caller's: `delete users`, `DeleteList(sessions)`. They return the
// number of entries.
AGENT_EXPORT int cfAcquireConnectedUsers(const char* name, CWnd* window, CStringArray** users, int* status);
AGENT_EXPORT int cfCeaseConnectedUserUpdates(const char* name, int* status);
AGENT_EXPORT int cfAcquireSessions(const char* name, CWnd* window, SessionArray** sessions, int* status);
AGENT_EXPORT int cfCeaseSessionsUpdates(const char* name, int* status);
// The session's statement as a new copy (delete[]; null when it runs none);
// returns its length. An id not in the list: 7020, *sql untouched.
AGENT_EXPORT int cfSnapshotSql(const char* name, int sessionID, char** sql, int* status);
// On success the session leaves the list; an id not in it: 7020.
AGENT_EXPORT int cfKillSession(const char* name, int sessionID, int* status);
// Sends message 2000 to the users named by elements 1 to count of names (element
// 0 is not sent). An array shorter than count + 1 sends nothing: 7020.
AGENT_EXPORT int cfDialogToUsers(const char* name, int first, int second, int count, CStringArray* names,
                                 int* status);

// Alerts: notifications 1127 (new, NewAlertUpdate) and 1128 (cleared,
// AlertClearUpdate), every one delivered. The acquired list is the caller's
// (`DeleteList(alerts)`); the function returns its size. An alert's message
// format is the console's string of the alert's type.
AGENT_EXPORT int cfAcquireAlerts(const char* name, CWnd* window, AlertArray** alerts, int* status);
AGENT_EXPORT int cfCeaseAlertUpdates(const char* name, int* status);
// Drops the alert at once and asks the Server Agent to clear it; an id not in
// the list: 7021.
AGENT_EXPORT int cfResolveClearAlert(const char* name, int alertID, int* status);

// Alert setups. The snapshot is the service's own list, valid until the next
// snapshot on that server: not the caller's to free. Returns its size.
AGENT_EXPORT int cfSnapshotAlertSetup(const char* name, AlertSetupArray** setups, int* status);
// Sends the setup; the snapshot is not changed.
AGENT_EXPORT int cfModifyAlertSetup(const char* name, AlertSetup* setup, int* status);
// Refused with 6000, the pointers get the holder's names (as for the engine lock).
AGENT_EXPORT int cfLockAlertSetup(const char* name, char** ownerUser, char** ownerMachine, int* status);
AGENT_EXPORT int cfUnlockAlertSetup(const char* name, int* status);
// Whether the program name is valid on the server's machine: the answer is the status.
AGENT_EXPORT int cfValidateExename(const char* name, char* program, int* status);
#include "agent/services/resources/resource_api.h"
#include "agent/services/backup/backup_api.h"
#include "agent/services/storage/storage_api.h"
