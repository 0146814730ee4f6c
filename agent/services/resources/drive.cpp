/*
 * Builds a drive that holds its own copies of both texts in fixed arrays; copying a drive reuses
 * the same constructor.
 */
#include "agent/services/resources/drive.h"

#include "agent/core/wire.h"

Drive::Drive(const char* letter, const char* unc, int freeRoom, int totalRoom) : freeKb(freeRoom), totalKb(totalRoom) {
  CopyField(driveLetter, letter, sizeof driveLetter);
  CopyField(uncName, unc, sizeof uncName);
}

Drive::Drive(const Drive* other) : Drive(other->driveLetter, other->uncName, other->freeKb, other->totalKb) {}

Drive::~Drive() = default;
