// One disk drive of a server's machine, as the Drives service lists it.
#pragma once
#include "agent/core/agent_api.h"
#include "framework/collections.h"

class AGENT_API Drive : public CObject {
 public:
  // Copies the letter up to 3 characters and the UNC name up to 256 (null: empty).
  Drive(const char* driveLetter, const char* uncName, int freeKb, int totalKb);
  explicit Drive(const Drive* other);
  ~Drive() override;

  const char* GetDriveLetter() const { return driveLetter; }
  const char* GetUNCName() const { return uncName; }
  int GetFreeKb() const { return freeKb; }
  int GetTotalKb() const { return totalKb; }
  // The name drives are compared and shown by: the letter, or the UNC name
  // when the letter is empty.
  const char* GetName() const { return driveLetter[0] ? driveLetter : uncName; }

 private:
  char driveLetter[4];
  int freeKb;
  int totalKb;
  char uncName[257];
};

typedef CTypedPtrArray<CObArray, Drive*> DriveArray;
