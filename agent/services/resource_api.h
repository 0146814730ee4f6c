// The drives and databases of a server (included by admagent.h). Both are
// snapshots that the service keeps: the lists handed out are the service's own,
// valid until the next snapshot on that server, and not the caller's to free
// (a console copies what it keeps). Drives exist for client types 2 and 4,
// databases for type 1; another type gives -1 with status 7028.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/services/drive.h"
#include "framework/collections.h"

// The server machine's drives, in the Server Agent's order: the number of
// drives, or -1 with *drives null.
AGENT_EXPORT int cfSnapshotDrives(const char* name, CTypedPtrArray<CObArray, Drive*>** drives, int* status);
// The server's databases by display name (converted to the client's code set;
// a name that cannot be converted shows as "<Unknown Db n>", n counting such
// names from 1 in each snapshot): 0, or -1 with *names left as it was.
AGENT_EXPORT int cfSnapshotDatabases(const char* name, CStringArray** names, int* status);
