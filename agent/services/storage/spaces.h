// The spaces of a server, watched through a subscription; each space owns the
// service of its storages. Spaces and storages are added and deleted, mirrors
// set and removed, and a cooperative lock on such changes is taken through it.
//
// Locks: the Spaces lock first, then a space's Storages lock, never the other
// way. A rebuilt list replaces every Space with its Storages, so every
// operation on one space (the ForASpace operations) and the routing of its
// storage lists hold the Spaces lock for their whole length.
#pragma once
#include "agent/services/resources/databases.h"
#include "agent/services/resources/drive.h"
#include "agent/services/storage/space.h"
#include "agent/services/common/subscription.h"

class AGENT_API Spaces : public Subscription {
 public:
  explicit Spaces(DBServer* owner);
  ~Spaces() override;

  // Space lists (1066), storage lists routed to their space (1067), and the
  // engine state (1004) posted to the subscribed window as message 1124 with
  // the raw state (wParam) and status (lParam). Any other code is ignored.
  void HandleAsyncUpdate(AsyncUpdate* update) override;
  int ApplyMessage(int length, const char* message) override;

  // Acquire, then a deep copy of the list (null on failure); its size, or -1.
  int AcquireSpaces(CWnd* window, SpaceArray** spaces, int* status);
  // Rounds the storage's size (AdjustSpaceStorageSize), sends the new space
  // with it (1101) and, on success, appends copies of both. The console's
  // space and storage keep the rounded sizes, whatever the answer.
  int Add(Space* space, Storage* storage, int pageSize, Drive* drive, Drive* mirrorDrive, int* status);
  // Deletes the space of that display name (1105); an unknown name: 7026.
  int Delete(const char* name, int* status);
  // Asks for the lock on space and storage changes (1050). When refused, the
  // holder's names from the reply fill the lock owner fields; on any failure
  // the two pointers get those fields, on success null.
  int LockSetups(char** ownerUser, char** ownerMachine, int* status);
  int UnlockSetups(int* status);
  // The server's page size (1117).
  int SnapshotPageSize(int* pageSize, int* status);

  // The operations on one space's storages, by the space's display name: an
  // unknown name gives 7026 and its log line.
  int ForASpaceAcquireStorages(const char* name, CWnd* window, StorageArray** storages, int* status);
  int ForASpaceCeaseStorageUpdates(const char* name, int* status);
  // Rounds the storage's size against the client-side space, then adds it.
  int ForASpaceAddStorage(const char* name, Storage* storage, int pageSize, Drive* drive, Drive* mirrorDrive,
                          int* status);
  int ForASpaceAddMirroring(const char* name, StorageArray* storages, int* status);
  int ForASpaceDeleteMirroring(const char* name, int* status);
  int ForASpaceDeleteStorage(const char* name, const char* path, int* status);

  // The databases of the space of that display name (1070), or of the whole
  // server (1109) when the name is null or not in the list: the number of
  // names, *names the service's own list; -1 with *names null.
  int SnapshotSpaceDatabases(const char* name, CStringArray** names, int* status);

  // The space of that display name, or null; index (when given) its place.
  Space* FindSpace(const char* name, int* index);
  SpaceArray* CopySpaceList();
  // The live list: read it only under this service's lock.
  SpaceArray* GetSpaceList() { return &spaceList; }
  const char* GetLockOwner() const { return lockOwnerUser; }
  const char* GetMachineOwner() const { return lockOwnerMachine; }
  Databases* GetDatabases() { return &databases; }

 private:
  void UpdateData(int length, void* message) override;
  // Finds the space under the lock, which the call then runs under.
  template <class Call>
  int ForASpace(const char* name, int* status, Call call);
  void RouteStorageList(AsyncUpdate* update);
  void PostEngineState(AsyncUpdate* update);
  void EliminateAll();
  // Rounds a storage of a type-1 space to the space's allocation unit (page
  // size times its page size multiple): up when the drive (and the mirror
  // drive, twice over when it is the same drive) has the room, else down, but
  // never below one unit. The storage's and the space's sizes change by the
  // same amount.
  static void AdjustSpaceStorageSize(Space* space, Storage* storage, int pageSize, const Drive* drive,
                                     const Drive* mirrorDrive);

  SpaceArray spaceList;
  Databases databases;
  char lockOwnerUser[19];
  char lockOwnerMachine[257];
};
