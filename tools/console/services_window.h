// The demo console's hidden window for the monitoring services: it receives
// their notifications, prints each one as it arrives (one line: message number,
// server, record) and frees it as admagent.h says.
#pragma once
#include "agent/admagent.h"
#include "notification_window.h"

// One-line descriptions of the services' records, shared by snapshots and notifications.
CString DescribeUsers(const CStringArray* users);
CString DescribeSessions(const SessionArray* sessions);
CString DescribeAlert(const Alert* alert);

// The notification window of the monitoring services.
class ServicesWindow : public NotificationWindow {
 public:
  ServicesWindow();
};
