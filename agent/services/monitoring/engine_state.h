// The engine state of a server: watched through a subscription, changed on
// request, and guarded by a cooperative lock that the Server Agent holds for
// one console.
#pragma once
#include "agent/services/common/subscription.h"

class AGENT_API EngineState : public Subscription {
 public:
  explicit EngineState(DBServer* owner);
  ~EngineState() override;

  void UpdateData(int length, void* message) override;
  int ApplyMessage(int length, const char* message) override;

  // The last state received (meaningful after a successful acquire or change).
  int GetState();
  // Asks for the state: asynchronously (1118) when the flag is 1 and the Server
  // Agent's version is 2 or later, else synchronously (1103, the flag set to 0,
  // the new state written back).
  int Change(int* state, int* status, int* async);
  // Asks for the lock (1006); refused with 6028, the holder's names are kept
  // and handed out.
  int Lock(char** ownerUser, char** ownerMachine, int* status);
  int Unlock(int* status);

 private:
  char lockOwnerUser[19];
  char lockOwnerMachine[257];
  int state;
};

