// The demo console's hidden window for the monitoring services: it receives
// their notifications, prints each one as it arrives (one line: message number,
// server, record) and frees it as admagent.h says.
#pragma once
#include <functional>

#include "agent/admagent.h"
#include "framework/wnd.h"

// One-line descriptions of the services' records, shared by snapshots and notifications.
CString DescribeUsers(const CStringArray* users);
CString DescribeSessions(const SessionArray* sessions);
CString DescribeAlert(const Alert* alert);

class ServicesWindow {
 public:
  // Whether a notification (its message and record) is the one awaited.
  using Expectation = std::function<bool(UINT message, LPARAM record)>;

  ServicesWindow();
  ~ServicesWindow();
  ServicesWindow(const ServicesWindow&) = delete;
  ServicesWindow& operator=(const ServicesWindow&) = delete;

  bool Created() const { return window_.m_hWnd != nullptr; }
  CWnd* Get() { return &window_; }
  // Runs the window's messages, printing and freeing every notification, until
  // one that expected accepts has arrived; false when none came within timeoutMs.
  bool WaitFor(const Expectation& expected, DWORD timeoutMs);

 private:
  static void Print(const MSG& msg);
  CWnd window_;
};
