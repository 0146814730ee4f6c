// How the console words a server's state: its connection, its engine state,
// sizes and alerts, from the console's string table where the texts are its own.
#pragma once
#include "model/server_model.h"

// "Connected", "Lost, reconnecting in 3 s", "Reconnecting in 8 s (attempt 4)",
// "Needs a login", "Disconnected", "Connecting".
CString LinkText(const ServerModel* model);
// The colour of the connection's badge and picker icon.
COLORREF LinkColour(Link link);
// "On-Line (5)", or "unknown" for -1.
CString EngineStateText(int state);
// "1 user", "3 users".
CString Counted(int count, const char* noun);
// "1,500,000 KB".
CString KilobytesText(long long kilobytes);
// The alert's message: the console's format of its type with its text and number.
CString AlertText(const Alert* alert);
// A time of the server (seconds since 1970) as "2026-12-20 19:00:00", local time.
CString TimeText(long seconds);
