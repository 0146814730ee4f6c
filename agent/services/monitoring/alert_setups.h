// The alert setups of a server: a snapshot that the service keeps (and hands
// out by pointer until the next one), changes, program-name validation and the
// cooperative lock of setup editing.
#pragma once
#include "agent/services/monitoring/alert_setup.h"
#include "agent/services/common/subscription.h"

class AGENT_API AlertSetups : public SnapshotSource {
 public:
  explicit AlertSetups(DBServer* owner);
  ~AlertSetups() override;

  void SetData(int length, void* message) override;
  int ApplyReply(int length, const char* message) override;

  // Snapshot, then the service's own list (not a copy; null on failure). The
  // number of setups, or -1.
  int SnapshotSetups(AlertSetupArray** setups, int* status);
  // Sends the setup (1039); the list is not changed.
  int ModifyAlertSetup(const AlertSetup& setup, int* status);
  // The lock (1038), refused with 6000 and the holder's names; unlock (1042).
  int Lock(char** ownerUser, char** ownerMachine, int* status);
  int Unlock(int* status);
  // Whether the program name is valid on the server's machine (1048).
  int ValidateExename(const char* program, int* status);

 private:
  AlertSetupArray setupList;
  char lockOwnerUser[19];
  char lockOwnerMachine[257];
};
