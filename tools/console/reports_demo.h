// The drives, databases and reports part of the demo console: lists the server
// machine's drives (as a console of client type 2, which has them) and the
// server's databases (client type 1), asks for the four reports with a hidden
// window and prints where each report file landed and its first lines before
// deleting it, then shows the mirror status and makes the two configuration
// adjustments.
#pragma once
#include "notification_window.h"

class ReportsDemo {
 public:
  explicit ReportsDemo(const char* serverName);
  ReportsDemo(const ReportsDemo&) = delete;
  ReportsDemo& operator=(const ReportsDemo&) = delete;

  // Connects and disconnects itself; true when every step worked.
  bool Run();

 private:
  bool Connect(int clientType);
  bool Disconnect();
  bool ShowDrives();
  bool ShowDatabases(CString* firstDatabase);
  bool ShowReports(const char* database);
  // Waits for the report's notification; true when it named a written file.
  // The window prints every report that arrives, with the file's first lines,
  // and deletes the file as it frees the notification.
  bool AwaitReport(UINT message);
  bool ShowMirrorAndAdjust();

  const char* name_;
  NotificationWindow window_;
};
