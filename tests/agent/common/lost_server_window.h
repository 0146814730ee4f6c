// A console window on the display (of the test thread) that the agent tells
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
    EXPECT_TRUE(window_.CreateEx(0, "STATIC", "lost servers", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr));
    cfSetWindowForDisconnectNotification(&window_);
  }
  ~LostServerWindow() {
    cfSetWindowForDisconnectNotification(nullptr);
    std::string name;
    while (WaitLost(&name, 0)) {
    }
    window_.DestroyWindow();
  }

  CWnd* Get() { return &window_; }

  // Pumps the window's messages until one of that number arrives; false when
  // none came within timeoutMs.
  bool WaitFor(UINT message, MSG* got, DWORD timeoutMs) {
    return PumpUntil(window_.m_hWnd, message, got, timeoutMs, Dispatch);
  }
  // Waits for a 1145: its name (the copy is freed as the window must free it).
  bool WaitLost(std::string* name, DWORD timeoutMs) {
    MSG msg;
    if (!WaitFor(WM_DBSERVER_DISCONNECTED, &msg, timeoutMs)) return false;
    char* copy = reinterpret_cast<char*>(msg.wParam);
    *name = copy;
    EXPECT_EQ(0, msg.lParam);
    delete[] copy;
    return true;
  }

 private:
  CWnd window_;
};
