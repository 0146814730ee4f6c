// The spaces of a server, watched through a subscription; each space owns the
// service of its storages. Spaces and storages are added and deleted, mirrors
// set and removed, and a cooperative lock on such changes is taken through it.
//
// Locks: the Spaces lock first, then a space's Storages lock, never the other
// way. A rebuilt list replaces every Space with its Storages, so every
// operation on one space (the ForASpace operations) and the routing of its
// storage lists hold the Spaces lock for their whole length.
#pragma once
#include "agent/services/space.h"
#include "agent/services/subscription.h"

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
  int ForASpaceAddMirroring(const char* name, StorageArray* storages, int* status);
  int ForASpaceDeleteMirroring(const char* name, int* status);
  int ForASpaceDeleteStorage(const char* name, const char* path, int* status);

  // The space of that display name, or null; index (when given) its place.
  Space* FindSpace(const char* name, int* index);
  SpaceArray* CopySpaceList();
  // The live list: read it only under this service's lock.
  SpaceArray* GetSpaceList() { return &spaceList; }
  const char* GetLockOwner() const { return lockOwnerUser; }
  const char* GetMachineOwner() const { return lockOwnerMachine; }

 private:
  void UpdateData(int length, void* message) override;
  // Finds the space under the lock, which the call then runs under.
  template <class Call>
  int ForASpace(const char* name, int* status, Call call);
  void RouteStorageList(AsyncUpdate* update);
  void PostEngineState(AsyncUpdate* update);
  void EliminateAll();

  SpaceArray spaceList;
  char lockOwnerUser[19];
  char lockOwnerMachine[257];
};
