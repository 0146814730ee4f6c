// The drives, databases and reports of a server, and the configuration
// adjustments (included by admagent.h). Drives and databases are
// snapshots that the service keeps: the lists handed out are the service's own,
// valid until the next snapshot on that server, and not the caller's to free
// (a console copies what it keeps). Drives exist for client types 2 and 4,
// databases for type 1; another type gives -1 with status 7028.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/services/resources/drive.h"
#include "agent/services/reports/report_results.h"
#include "framework/collections.h"

class CWnd;

// The server machine's drives, in the Server Agent's order: the number of
// drives, or -1 with *drives null.
AGENT_EXPORT int cfSnapshotDrives(const char* name, CTypedPtrArray<CObArray, Drive*>** drives, int* status);
// The server's databases by display name (converted to the client's code set;
// a name that cannot be converted shows as "<Unknown Db n>", n counting such
// names from 1 in each snapshot): 0, or -1 with *names left as it was.
AGENT_EXPORT int cfSnapshotDatabases(const char* name, CStringArray** names, int* status);

// Reports (client type 1). Each request names the window that receives the
// results of every report of that server from then on (the last request
// decides) and returns 0 or -1 at once; the report comes later as a
// notification whose wParam is a 19-byte copy of the server's name (new[]) and
// lParam a result record (new): the window frees both (delete[], delete) or
// calls ReleaseServiceNotification. A record's temporary file holds the
// report's text in the client's code set and the NUL that ends it; the window
// deletes the file when done. A failed report has its status and an empty name,
// and no file; a report that arrives malformed has status 7013, and one whose
// file cannot be made 7031.
//   1133 (WM_USER + 109)  DBSchemaResult      cfRunDbSchema
//   1132 (WM_USER + 108)  FileSnapshotResult  cfSnapshotFile
//   1131 (WM_USER + 107)  ReportResult        cfSnapshotMachineInfo
//   1134 (WM_USER + 110)  ReportResult        cfSystemStatistics

// The database by display name (as cfSnapshotDatabases lists it); it is sent as
// the server named it in the last snapshot, or as given when that does not hold
// it.
AGENT_EXPORT int cfRunDbSchema(const char* name, CWnd* window, const char* database, int* status);
AGENT_EXPORT int cfSnapshotFile(const char* name, CWnd* window, int fileType, int* status);
AGENT_EXPORT int cfSnapshotMachineInfo(const char* name, CWnd* window, int* status);
AGENT_EXPORT int cfSystemStatistics(const char* name, CWnd* window, int* status);
// Asks the Server Agent to stop; reports already sent still arrive.
AGENT_EXPORT int cfCancelReports(const char* name, int* status);
// The mirror status, written into *mirrorStatus on success only.
AGENT_EXPORT int cfSnapshotMirrorStatus(const char* name, int* mirrorStatus, int* status);

// Configuration adjustments, sent through the engine-state service (client
// types 1, 3 and 4): two values each, whose meaning is the Server Agent's.
AGENT_EXPORT int cfAdjustOrvconfigBuffers(const char* name, int first, int second, int* status);
AGENT_EXPORT int cfAdjustOrvconfigLocks(const char* name, int first, int second, int* status);
