// The backup part of the demo console: on a connected server it queues a
// backup request and shows its progress and the utility's queue as the server
// runs it, reads the history and the log backup settings, and copies the
// server's three critical files into a fresh temporary folder, showing their
// sizes. Every notification is printed as it arrives.
#pragma once
#include <string>

#include "notification_window.h"

class BackupDemo {
 public:
  explicit BackupDemo(const char* serverName);
  BackupDemo(const BackupDemo&) = delete;
  BackupDemo& operator=(const BackupDemo&) = delete;

  // Runs every step on the connected server; true when each worked.
  bool Run();

 private:
  bool RunRequest();
  bool ShowHistoryAndSettings();
  bool CopyCriticalFiles();
  // Runs the window's messages, printing each backup notification, until one
  // numbered message (with that wParam, unless any) arrives; false after timeoutMs.
  bool Await(UINT message, WPARAM wParam, bool anyWParam, LPARAM* lParam);
  void PrintQueue();

  const char* name_;
  NotificationWindow window_;
};
