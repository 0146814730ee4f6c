// The window messages that the services post to console windows, and the one
// way their name copies and records are freed (by the agent when a post fails
// or a pending notification is superseded; a console may use it too).
#pragma once
#include <windows.h>

#include "agent/core/agent_api.h"

enum ServiceNotification : UINT {
  kNotifyEngineState = WM_USER + 100,       // 1124: EngineUpdate of update 1004
  kNotifyConnectedUsers = WM_USER + 101,    // 1125: ConnectedUsersUpdate
  kNotifySessions = WM_USER + 102,          // 1126: SessionsUpdate
  kNotifyNewAlert = WM_USER + 103,          // 1127: NewAlertUpdate
  kNotifyAlertCleared = WM_USER + 104,      // 1128: AlertClearUpdate
  kNotifySpaces = WM_USER + 105,            // 1129: SpacesUpdate
  kNotifyStorages = WM_USER + 106,          // 1130: StorageUpdate
  kNotifyMachineInfo = WM_USER + 107,       // 1131: ReportResult of report 1091
  kNotifyFileSnapshot = WM_USER + 108,      // 1132: FileSnapshotResult of report 1090
  kNotifyDbSchema = WM_USER + 109,          // 1133: DBSchemaResult of report 1088
  kNotifySystemStatistics = WM_USER + 110,  // 1134: ReportResult of report 1092
  kNotifyBackupProgress = WM_USER + 115,    // 1139: plain values (request progress, critical-file copy)
  kNotifyBackupQueue = WM_USER + 117,       // 1141: name copy, and the status as a plain value
  kNotifyEngineStateChange = WM_USER + 150  // 1174: EngineUpdate of update 1119
};

// Frees the name copy (wParam) and the record (lParam) of one of the
// notifications above, with the list and elements the record points to; of a
// notification that carries plain values, only what it carries allocated. The
// 1124 that the spaces service posts to its window carries the raw engine state
// and status: a 1124 is freed only when it is one that the engine-state service
// posted and has not been freed yet (its record, with the name copy it went
// with), so a raw one, whatever its values, frees nothing.
AGENT_EXPORT void ReleaseServiceNotification(UINT message, WPARAM wParam, LPARAM lParam);
// The same without that check, for a notification the agent has just made
// (not posted, or its post failed).
AGENT_API void FreeServiceNotification(UINT message, WPARAM wParam, LPARAM lParam);
// Whether a pending notification is one the services posted with a name copy
// and record: false only for a 1124 that the engine-state service did not post
// (the spaces service's raw engine state).
AGENT_API bool IsAgentNotification(UINT message, WPARAM wParam, LPARAM lParam);
// Records that the notification is about to be posted with that name copy and
// record (kept for 1124 until its record is destroyed).
AGENT_API void NotePosted(UINT message, WPARAM wParam, LPARAM lParam);
// An engine-state record is destroyed: it no longer names a notification.
AGENT_API void ForgetEngineUpdate(const void* record);

// A new 19-byte copy of a server name (new[]), cut to 18 characters and
// zero-filled, as every notification's wParam carries.
AGENT_API char* CopyServerName(const char* name);
