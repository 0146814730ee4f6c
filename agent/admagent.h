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
// The window told (message 1145) when a server is lost; null: nobody. Returns window.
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
