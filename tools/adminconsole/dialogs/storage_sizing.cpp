/*
 * Finds the whole units around the requested size by its remainder and picks the upper or lower
 * one by the drives' free space. Other space types, and a unit of zero or less, leave the request
 * unchanged.
 */
#include "dialogs/storage_sizing.h"

namespace {

const int kRoundedSpaceType = 1;

// A null drive counts as one without room.
bool HasRoom(const Drive* drive, long long kilobytes) { return drive && drive->GetFreeKb() >= kilobytes; }

bool SameDrive(const Drive* one, const Drive* other) { return lstrcmpiA(one->GetName(), other->GetName()) == 0; }

}  // namespace

StorageSize RoundedStorageSize(long long requested, int spaceType, int pageSize, int pageSizeMultiple,
                               const Drive* drive, const Drive* mirrorDrive) {
  StorageSize size;
  size.sent = requested;
  if (spaceType != kRoundedSpaceType) return size;
  size.unit = static_cast<long long>(pageSize) * pageSizeMultiple;
  if (size.unit <= 0) {
    size.unit = 0;
    return size;
  }
  const long long rest = requested % size.unit;
  if (rest == 0) return size;
  // With pages of 4 KB times 4 the unit is 16: 1000 leaves a rest of 8, so up is 1008. Without
  // room 992 is sent, but a request of 10 becomes 16 even then.
  const long long up = requested + size.unit - rest;
  const bool mirrorFits =
      !mirrorDrive || (drive && SameDrive(drive, mirrorDrive) ? HasRoom(drive, 2 * up) : HasRoom(mirrorDrive, up));
  if (HasRoom(drive, up) && mirrorFits) {
    size.sent = up;
    size.roundedUp = true;
  } else {
    size.sent = requested < size.unit ? size.unit : requested - rest;
    size.roundedUp = requested < size.unit;
    size.roundedDown = !size.roundedUp;
  }
  return size;
}
