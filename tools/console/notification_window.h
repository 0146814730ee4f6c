// A hidden window of the demo console that the agent posts notifications to,
// with the message pump every part of the demo waits with. Each part says which
// messages are its notifications, how to print one and how to free one; the
// window prints and frees every notification it takes, and frees those still
// queued when it goes.
#pragma once
#include <functional>

#include "framework/wnd.h"

class NotificationWindow {
 public:
  struct Rules {
    std::function<bool(UINT message)> isNotification;
    std::function<void(const MSG& msg)> print;  // may be empty: nothing is printed
    std::function<void(const MSG& msg)> release;
  };
  // Whether a notification is the one awaited; it is called after the
  // notification is printed and before it is freed.
  using Expectation = std::function<bool(const MSG& msg)>;

  NotificationWindow(const char* title, Rules rules);
  ~NotificationWindow();
  NotificationWindow(const NotificationWindow&) = delete;
  NotificationWindow& operator=(const NotificationWindow&) = delete;

  bool Created() const { return window_.m_hWnd != nullptr; }
  CWnd* Get() { return &window_; }
  // Runs the window's messages, dispatching the others and printing and freeing
  // every notification, until one that expected accepts has arrived; false when
  // none came within timeoutMs (or there is no window).
  bool WaitFor(const Expectation& expected, DWORD timeoutMs);

 private:
  // Takes the queued messages until one is accepted; true when one was.
  bool TakeQueued(const Expectation& expected);

  Rules rules_;
  CWnd window_;
};

// Frees a service notification with the agent's ReleaseServiceNotification.
void ReleaseNotification(const MSG& msg);
