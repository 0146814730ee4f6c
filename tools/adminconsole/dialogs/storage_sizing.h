// The size a new storage is sent with, shown by the storage wizard before it
// sends: admagent rounds the storage of a space of type 1 to the space's unit
// (page size times its page size multiple), up when the drive has the room
// (the mirror drive too; the same drive twice over), else down, never below
// one unit (README, "Spaces, storages and mirroring").
#pragma once
#include "agent/admagent.h"

struct StorageSize {
  long long unit = 0;    // 0: the size is sent as it is
  long long sent = 0;    // kilobytes
  bool roundedUp = false;
  bool roundedDown = false;
};

StorageSize RoundedStorageSize(long long requested, int spaceType, int pageSize, int pageSizeMultiple,
                               const Drive* drive, const Drive* mirrorDrive);
