/*
 * Pumps one hidden window's messages, and sees that each notification taken off its queue is
 * released once, whether or not it was the one awaited.
 */
#include "notification_window.h"

#include <utility>

#include "agent/admagent.h"

NotificationWindow::NotificationWindow(const char* title, Rules rules) : rules_(std::move(rules)) {
  window_.CreateEx(0, "STATIC", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
}

NotificationWindow::~NotificationWindow() {
  if (!window_.m_hWnd) return;
  MSG msg;
  // Destroying a window discards its queued messages along with the pointers they carry, so the
  // queue is emptied first.
  while (PeekMessageA(&msg, window_.m_hWnd, 0, 0, PM_REMOVE))
    if (rules_.isNotification(msg.message)) rules_.release(msg);
  window_.DestroyWindow();
}

bool NotificationWindow::TakeQueued(const Expectation& expected) {
  MSG msg;
  while (PeekMessageA(&msg, window_.m_hWnd, 0, 0, PM_REMOVE)) {
    if (!rules_.isNotification(msg.message)) {
      DispatchMessageA(&msg);
      continue;
    }
    if (rules_.print) rules_.print(msg);
    bool accepted = expected(msg);
    rules_.release(msg);
    // Stops at the first accepted message; those behind it stay queued for the next wait.
    if (accepted) return true;
  }
  return false;
}

bool NotificationWindow::WaitFor(const Expectation& expected, DWORD timeoutMs) {
  if (!window_.m_hWnd) return false;
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (TakeQueued(expected)) return true;
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    // Sleeps until new input or the deadline; now is below the deadline here, so the difference
    // cannot wrap.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
  }
}

void ReleaseNotification(const MSG& msg) { ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam); }
