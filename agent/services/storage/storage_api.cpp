// The exported functions of the spaces and storages services: each finds the
// server (pinned for the call) and its spaces service, then calls it.
#include "agent/services/storage/storage_api.h"

#include "agent/services/common/owned_lists.h"
#include "agent/services/common/service_call.h"
#include "agent/services/storage/spaces.h"

// The result is null from the start, so it stays null when the server is not found. The service
// writes through its out pointer without a check, so it gets a local one, and a caller that passes
// null still gets the size.
int cfAcquireSpaces(const char* name, CWnd* window, SpaceArray** spaces, int* status) {
  if (spaces) *spaces = nullptr;
  return WithService(name, status, &DBServer::spaces, [&](Spaces& service, int* st) {
    SpaceArray* copy = nullptr;
    int result = service.AcquireSpaces(window, &copy, st);
    // The list is a deep copy that needs one owner: the caller when it asked for it, else it is
    // deleted here.
    if (spaces)
      *spaces = copy;
    else
      DeleteList(copy);
    return result;
  });
}

int cfCeaseSpaceUpdates(const char* name, int* status) {
  return WithService(name, status, &DBServer::spaces, [](Spaces& service, int* st) { return service.Cease(st); });
}

// Works like cfAcquireSpaces for the storages of one space; an unknown space name leaves the list
// null.
int cfAcquireStorages(const char* name, CWnd* window, const char* spaceName, StorageArray** storages, int* status) {
  if (storages) *storages = nullptr;
  return WithService(name, status, &DBServer::spaces, [&](Spaces& service, int* st) {
    StorageArray* copy = nullptr;
    int result = service.ForASpaceAcquireStorages(spaceName, window, &copy, st);
    if (storages)
      *storages = copy;
    else
      DeleteList(copy);
    return result;
  });
}

int cfCeaseStorageUpdates(const char* name, const char* spaceName, int* status) {
  return WithService(name, status, &DBServer::spaces,
                     [&](Spaces& service, int* st) { return service.ForASpaceCeaseStorageUpdates(spaceName, st); });
}

// The rounding writes new sizes into the caller's space and storage, so read them again after the
// call. Both stay the caller's, as the service appends copies.
int cfAddSpace(const char* name, Space* space, Storage* storage, int pageSize, Drive* drive, Drive* mirrorDrive,
               int* status) {
  return WithService(name, status, &DBServer::spaces, [&](Spaces& service, int* st) {
    return service.Add(space, storage, pageSize, drive, mirrorDrive, st);
  });
}

// Here the caller's storage is rounded, and the space whose sizes follow is the service's own,
// found by name.
int cfAddStorage(const char* name, const char* spaceName, Storage* storage, int pageSize, Drive* drive,
                 Drive* mirrorDrive, int* status) {
  return WithService(name, status, &DBServer::spaces, [&](Spaces& service, int* st) {
    return service.ForASpaceAddStorage(spaceName, storage, pageSize, drive, mirrorDrive, st);
  });
}

int cfAddMirroring(const char* name, const char* spaceName, StorageArray* storages, int* status) {
  return WithService(name, status, &DBServer::spaces,
                     [&](Spaces& service, int* st) { return service.ForASpaceAddMirroring(spaceName, storages, st); });
}

int cfDeleteMirroring(const char* name, const char* spaceName, int* status) {
  return WithService(name, status, &DBServer::spaces,
                     [&](Spaces& service, int* st) { return service.ForASpaceDeleteMirroring(spaceName, st); });
}

// After a success, a pointer to this space from the live list is dead, while copies from
// cfAcquireSpaces remain valid.
int cfDeleteSpace(const char* name, const char* spaceName, int* status) {
  return WithService(name, status, &DBServer::spaces,
                     [&](Spaces& service, int* st) { return service.Delete(spaceName, st); });
}

int cfDeleteStorage(const char* name, const char* spaceName, const char* path, int* status) {
  return WithService(name, status, &DBServer::spaces,
                     [&](Spaces& service, int* st) { return service.ForASpaceDeleteStorage(spaceName, path, st); });
}

// On refusal the two pointers lead into the service's own fields: do not free them, and copy the
// names if they must outlast the service or a later refusal.
int cfLockSpaceStorageChanges(const char* name, char** ownerUser, char** ownerMachine, int* status) {
  return WithService(name, status, &DBServer::spaces,
                     [&](Spaces& service, int* st) { return service.LockSetups(ownerUser, ownerMachine, st); });
}

int cfUnlockSpaceStorageChanges(const char* name, int* status) {
  return WithService(name, status, &DBServer::spaces, [](Spaces& service, int* st) { return service.UnlockSetups(st); });
}

// Unlike the list of cfAcquireSpaces, this one belongs to the service and must not be deleted; the
// next snapshot on this server uses the same list. A null or unknown space name gives the whole
// server's databases.
int cfSnapshotSpaceDatabases(const char* name, const char* spaceName, CStringArray** names, int* status) {
  if (names) *names = nullptr;
  return WithService(name, status, &DBServer::spaces, [&](Spaces& service, int* st) {
    CStringArray* list = nullptr;
    int result = service.SnapshotSpaceDatabases(spaceName, &list, st);
    if (names) *names = list;
    return result;
  });
}

// The page size is written on success alone, so a failed call leaves the caller's value as it was.
int cfSnapshotOrvanePageSize(const char* name, int* pageSize, int* status) {
  return WithService(name, status, &DBServer::spaces,
                     [&](Spaces& service, int* st) { return service.SnapshotPageSize(pageSize, st); });
}
