// The disk drives of a server's machine: a snapshot that the service keeps.
#pragma once
#include "agent/services/resources/drive.h"
#include "agent/services/common/subscription.h"

class AGENT_API Drives : public SnapshotSource {
 public:
  explicit Drives(DBServer* owner);
  ~Drives() override;

  int ApplyReply(int length, const char* message) override;
  // The live list of the last snapshot, in the order received (the service's own).
  DriveArray& GetDriveList() { return driveList; }

 private:
  // Deletes every drive and empties the list.
  void EliminateAll();
  void SetData(int length, void* message) override;

  DriveArray driveList;
};
