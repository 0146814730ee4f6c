// A console window (message-only, on the test thread) that the agent tells
// about lost servers, for as long as it lives.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "agent/admagent.h"
#include "framework/wnd.h"
#include "window_pump.h"

class LostServerWindow {
 public:
  LostServerWindow() {
    window_.Attach(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    cfSetWindowForDisconnectNotification(&window_);
  }
  ~LostServerWindow() {
    cfSetWindowForDisconnectNotification(nullptr);
    std::string name;
    while (WaitLost(&name, 0)) {
    }
    DestroyWindow(window_.Detach());
  }
  LostServerWindow(const LostServerWindow&) = delete;
  LostServerWindow& operator=(const LostServerWindow&) = delete;

  CWnd* Get() { return &window_; }
  // Waits for a 1145 and gives its name (the copy is freed as a console frees it).
  bool WaitLost(std::string* name, DWORD timeoutMs) {
    MSG msg;
    if (!PumpUntil(window_.GetSafeHwnd(), WM_DBSERVER_DISCONNECTED, &msg, timeoutMs, Dispatch)) return false;
    char* copy = reinterpret_cast<char*>(msg.wParam);
    *name = copy;
    EXPECT_EQ(0, msg.lParam);
    delete[] copy;
    return true;
  }

 private:
  CWnd window_;
};
