// A console window of the test thread (message-only) that takes the agent's
// notifications, says in words what each carried and frees it as a console
// does. A window that subscribed to the spaces gets the raw engine states
// too, which carry nothing to free.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "agent/admagent.h"
#include "framework/wnd.h"
#include "notification_text.h"
#include "window_pump.h"

class ConsoleWindow {
 public:
  explicit ConsoleWindow(bool rawEngineStates = false) : raw_(rawEngineStates) {
    window_.Attach(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
  }
  ~ConsoleWindow() {
    Drain();
    DestroyWindow(window_.Detach());
  }
  ConsoleWindow(const ConsoleWindow&) = delete;
  ConsoleWindow& operator=(const ConsoleWindow&) = delete;

  CWnd* Get() { return &window_; }

  // Every notification until one numbered `message` has arrived, said in
  // words one after the other; "no <message>" when none came in time.
  std::string Await(UINT message, DWORD timeoutMs = 10000) {
    std::string seen;
    MSG msg;
    bool came = PumpUntil(window_.GetSafeHwnd(), message, &msg, timeoutMs,
                          [&](const MSG& other) { seen += Take(other) + "; "; });
    return seen + (came ? Take(msg) : "no " + std::to_string(message));
  }
  // The notifications waiting now, in words, taken out.
  std::string Drain() {
    std::string seen;
    MSG msg;
    while (PeekMessageA(&msg, window_.GetSafeHwnd(), WM_USER, WM_USER + 200, PM_REMOVE)) seen += Take(msg) + "; ";
    return seen;
  }

 private:
  std::string Take(const MSG& msg) {
    bool raw = raw_ && msg.message == kNotifyEngineState;
    std::string text = NotificationText(msg, raw);
    if (msg.message == WM_DBSERVER_DISCONNECTED)
      delete[] reinterpret_cast<char*>(msg.wParam);
    else if (!raw)
      ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
    return text;
  }

  CWnd window_;
  bool raw_;
};
