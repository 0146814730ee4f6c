// The users connected to a server, watched through a subscription.
#pragma once
#include "agent/services/common/subscription.h"
#include "framework/collections.h"

class AGENT_API ConnectedUsers : public Subscription {
 public:
  explicit ConnectedUsers(DBServer* owner);
  ~ConnectedUsers() override;

  void UpdateData(int length, void* message) override;
  int ApplyMessage(int length, const char* message) override;

  // Acquire, then a new copy of the names for the caller (null on failure).
  // The number of names, or -1.
  int AcquireUsers(CWnd* window, CStringArray** users, int* status);

 private:
  CStringArray userNames;
};
