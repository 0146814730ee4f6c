// The records posted with the spaces (1129) and storages (1130) notifications.
// Like the other update records they are plain values: deleting one frees
// nothing it points to; the receiving window frees the list and its elements.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/services/storage/space.h"
#include "agent/services/storage/storage.h"

class AGENT_API SpacesUpdate {
 public:
  // Takes the list (a deep copy whose spaces have empty storage lists).
  SpacesUpdate(SpaceArray* spaces, int status);
  SpacesUpdate(const SpacesUpdate& other);
  SpacesUpdate& operator=(const SpacesUpdate& other);
  SpaceArray* GetSpaceList() const;
  int GetStatus() const;

 private:
  SpaceArray* spaces;
  int status;
};

class AGENT_API StorageUpdate {
 public:
  // A deep copy of the service's storage list and the first 32 characters of
  // the space's name.
  StorageUpdate(Storages* storages, const char* spaceName, int status);
  StorageUpdate(const StorageUpdate& other);
  StorageUpdate& operator=(const StorageUpdate& other);
  ~StorageUpdate();
  int GetStatus() const;
  StorageArray* GetStorageList() const;
  const char* GetSpaceName() const;

 private:
  int status;
  StorageArray* storages;
  char spaceName[33];
};
