// A message-only window that receives the agent's notifications for one part
// of the console and hands each to a handler, which owns what the
// notification carries. Notifications still queued when the window goes are
// freed as admagent.h says.
#pragma once
#include <functional>
#include <utility>

#include "agent/admagent.h"

class NotificationWindow : public CWnd {
 public:
  using Handler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
  // Takes the window's other messages (its timers, messages of its owner's);
  // true when it handled the message.
  using OwnHandler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;

  NotificationWindow(const char* title, Handler handler);
  ~NotificationWindow() override;
  void SetOwnHandler(OwnHandler handler) { ownHandler_ = std::move(handler); }

  // Whether a message is one the agent posts to console windows.
  static bool IsAgentMessage(UINT message) { return message >= WM_USER + 100 && message <= WM_USER + 150; }
  // Frees what an agent message carries, when its handler does not want it.
  static void Release(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  Handler handler_;
  OwnHandler ownHandler_;
};
