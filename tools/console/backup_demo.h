// The backup part of the demo console: on a connected server it runs a backup
// request and shows its progress and the utility's queue as they change, reads
// the history and the log backup settings, and copies the server's three
// critical files into a fresh temporary folder, checking their sizes. Every
// notification is printed as it arrives.
#pragma once
#include <string>

#include "backup_model.h"
#include "demo_server.h"
#include "notification_window.h"

class BackupDemo {
 public:
  // Installs the model of the backup utility on the demo server's simulator.
  explicit BackupDemo(DemoServer& server);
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
  agentsim::BackupModel model_;
  NotificationWindow window_;
};
