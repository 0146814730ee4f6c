// What the demo console shows of the update channel: the lost-server
// notification (message 1145) that a window of the console receives.
#pragma once
#include <string>

#include "notification_window.h"

// A hidden window that the agent tells about lost servers for as long as it lives.
class LostServerWindow {
 public:
  LostServerWindow();
  ~LostServerWindow();
  LostServerWindow(const LostServerWindow&) = delete;
  LostServerWindow& operator=(const LostServerWindow&) = delete;

  bool Created() const { return window_.Created(); }
  // Runs the window's messages until a 1145 arrives: the lost server's name
  // (the copy it carried is freed here, as a console must). False when none
  // came within timeoutMs.
  bool WaitForLostServer(std::string* name, DWORD timeoutMs);

 private:
  NotificationWindow window_;
};
