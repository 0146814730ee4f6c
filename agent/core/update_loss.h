// A server lost to the console: its Server Agent said it is going away, hung up
// the update connection, or missed four heartbeat intervals.
#pragma once
#include <windows.h>

#include "agent/core/agent_api.h"

// The window that the agent tells about lost servers (cfSetWindowForDisconnect-
// Notification); null when none is set.
AGENT_API HWND DisconnectWindow();

// Disconnects the server as one cfDisconnectFromServer would (one reference is
// released) and, when a window is given, posts it WM_DBSERVER_DISCONNECTED with a
// copy of the name (freed by the window with delete[]; freed here when the post
// fails). Only the server of the connection found lost (its serial) is
// disconnected: one that is no longer connected, or connected again since on
// another connection, is left alone and nobody is told.
AGENT_API void AnnounceLostServer(const char* name, unsigned connection, HWND window);
