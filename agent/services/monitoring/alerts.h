// The outstanding alerts of a server, watched through a subscription: every new
// and cleared alert is delivered (nothing is coalesced).
#pragma once
#include "agent/services/monitoring/alert.h"
#include "agent/services/common/parsers.h"
#include "agent/services/common/subscription.h"

class AGENT_API Alerts : public Subscription {
 public:
  // formats: how alert types find their message formats (the console's strings).
  explicit Alerts(DBServer* owner, AlertFormatLookup formats = LoadAlertFormat);
  ~Alerts() override;

  void UpdateData(int length, void* message) override;
  int ApplyMessage(int length, const char* message) override;

  // Acquire, then a deep copy of the list for the caller (null on failure).
  // The number of alerts, or -1.
  int AcquireAlerts(CWnd* window, AlertArray** alerts, int* status);
  // Drops the alert from the list (7021 when it is not there), then asks the
  // Server Agent to clear it (1040).
  int ResolveClearAlert(int alertID, int* status);
  int Count();

 private:
  int ApplySnapshot(const MessageView& view);
  int ApplyNewAlert(const MessageView& view);
  int ApplyCleared(const MessageView& view);

  AlertFormatLookup formatLookup;
  AlertArray alertList;
};
