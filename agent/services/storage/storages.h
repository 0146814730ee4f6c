// The storages of one space, watched through a subscription of their own that
// names the space; storages are added, deleted and mirrored through it. The
// Spaces service owns each space, and with it its Storages, and routes the
// pushed storage lists (1067) to it: the Spaces lock is always taken first.
#pragma once
#include "agent/services/storage/storage.h"
#include "agent/services/common/subscription.h"

class Space;
class WireWriter;

class AGENT_API Storages : public Subscription {
 public:
  explicit Storages(DBServer* owner);
  ~Storages() override;

  // Sends 1057 with the space's original name; only on success is the window
  // stored and the reply applied (a failed acquire leaves the window as it was).
  int Acquire(CWnd* window, int* status) override;
  // Forgets the window, then sends 1058 with the space's original name.
  int Cease(int* status) override;
  int ApplyMessage(int length, const char* message) override;

  // Acquire, then a deep copy of the list (null on failure); its size, or -1.
  int AcquireStorages(CWnd* window, StorageArray** storages, int* status);
  // Sends the new storage (1102); on success a copy joins the list.
  int Add(Storage* storage, int* status);
  // Sends the mirror paths of the given storages (1100); on success the
  // storages of the list with the same display paths take them (others are
  // passed over) and the space is mirrored. A null list sends nothing (-1).
  int AddMirroring(StorageArray* storages, int* status);
  // Sends 1104; on success no storage has a mirror path and the space is not
  // mirrored.
  int DeleteMirroring(int* status);
  // The storage of that display path is deleted (1106), under the lock for the
  // whole request. A path not in the list: -1, the status left as it was.
  int Delete(const char* path, int* status);

  // The storage of that display path, or null; index (when given) its place.
  Storage* FindStorage(const char* path, int* index);
  StorageArray* CopyStorageList();
  // The live list: read it only under this service's lock.
  StorageArray* GetStorageList() { return &storageList; }
  Space* GetSpace() const { return space; }
  void SetSpace(Space* owner) { space = owner; }
  // Appends a copy of the storage, as after a successful add.
  void AppendCopy(const Storage* storage);

 private:
  void UpdateData(int length, void* message) override;
  // The space's original name, original-tagged: the payload of 1057, 1058, 1104.
  void BuildSpaceName(WireWriter& out) const;
  void EliminateAll();

  StorageArray storageList;
  Space* space;
};
