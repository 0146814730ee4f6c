// Spaces, storages and mirroring: the exported functions (admagent.h includes
// this header). A space is named by its display name (as a Space's GetName
// gives it), a storage by its display path.
//
// Notifications to the window given to cfAcquireSpaces:
//   1129 (kNotifySpaces): a SpacesUpdate, freed with
//        DeleteList(record->GetSpaceList()); delete record;
//        (a non-zero status comes with a copy of the unchanged list);
//   1124 (kNotifyEngineState): wParam the raw engine state, lParam the raw
//        status of an engine-state update: nothing to free
//        (ReleaseServiceNotification knows it, whatever its values, and frees
//        nothing, so the window may also be the engine-state window).
// Notifications to the window given to cfAcquireStorages:
//   1130 (kNotifyStorages): a StorageUpdate, freed with
//        DeleteList(record->GetStorageList()); delete record;
// Each notification's wParam (but that raw 1124's) is a copy of the server's
// name, freed with delete[].
//
// Every rebuild of the space list (each 1129) replaces the spaces, and with
// them their storage subscriptions: acquire storages again after it. An
// unknown space name gives -1 with 7026 ("Cannot find space name." logged,
// except for cfDeleteSpace).
#pragma once
#include "agent/core/agent_api.h"
#include "agent/services/resources/drive.h"
#include "agent/services/storage/space.h"
#include "agent/services/storage/storage.h"
#include "agent/services/storage/storage_records.h"

class CWnd;

// The list is a deep copy for the caller (DeleteList(spaces); its spaces have
// empty storage lists), null on failure; returns the number of spaces.
AGENT_EXPORT int cfAcquireSpaces(const char* name, CWnd* window, SpaceArray** spaces, int* status);
AGENT_EXPORT int cfCeaseSpaceUpdates(const char* name, int* status);
// The space's storages as a deep copy for the caller (DeleteList(storages)),
// null on failure; returns their number.
AGENT_EXPORT int cfAcquireStorages(const char* name, CWnd* window, const char* spaceName, StorageArray** storages,
                                   int* status);
AGENT_EXPORT int cfCeaseStorageUpdates(const char* name, const char* spaceName, int* status);
// Adds a space with its first storage on the drive (and its mirror on the
// mirror drive, which may be null). For a space of type 1 the storage's size
// is first rounded to the space's allocation unit (pageSize kilobytes times
// its page size multiple): up when the drives have the room (the same drive
// for both needs it twice), else down, never below one unit; the given space
// and storage take the rounded sizes.
AGENT_EXPORT int cfAddSpace(const char* name, Space* space, Storage* storage, int pageSize, Drive* drive,
                            Drive* mirrorDrive, int* status);
// The same rounding against the client-side space, then the storage is added.
AGENT_EXPORT int cfAddStorage(const char* name, const char* spaceName, Storage* storage, int pageSize, Drive* drive,
                              Drive* mirrorDrive, int* status);
// Sends each given storage's mirror path; the space's storages with the same
// display paths take them (others are passed over) and the space is mirrored.
// A null list sends nothing (-1, 7029 and a log line), as a null space or
// storage for the adds.
AGENT_EXPORT int cfAddMirroring(const char* name, const char* spaceName, StorageArray* storages, int* status);
AGENT_EXPORT int cfDeleteMirroring(const char* name, const char* spaceName, int* status);
AGENT_EXPORT int cfDeleteSpace(const char* name, const char* spaceName, int* status);
// A path not among the space's storages: -1, the status left as it was.
AGENT_EXPORT int cfDeleteStorage(const char* name, const char* spaceName, const char* path, int* status);
// Refused, the pointers get the holder's names (valid until the next refusal
// on that server); granted, both become null.
AGENT_EXPORT int cfLockSpaceStorageChanges(const char* name, char** ownerUser, char** ownerMachine, int* status);
AGENT_EXPORT int cfUnlockSpaceStorageChanges(const char* name, int* status);
// The databases of a space (all of the server's when spaceName is null or not
// a known space): the number of names, *names the service's own list (valid
// until the next such snapshot on that server), or -1 with *names null.
AGENT_EXPORT int cfSnapshotSpaceDatabases(const char* name, const char* spaceName, CStringArray** names, int* status);
// The server's page size in kilobytes.
AGENT_EXPORT int cfSnapshotOrvanePageSize(const char* name, int* pageSize, int* status);
