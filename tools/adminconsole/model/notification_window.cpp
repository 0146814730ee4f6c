/*
 * Splits incoming messages by range: the agent's go to the handler, while the others are offered
 * to the owner's handler and then to CWnd.
 */
#include "model/notification_window.h"

NotificationWindow::NotificationWindow(const char* title, Handler handler) : handler_(std::move(handler)) {
  CreateEx(0, "STATIC", title, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

NotificationWindow::~NotificationWindow() {
  if (!m_hWnd) return;
  MSG msg;
  // Destroying the window would drop these messages, and with them the pointers to the memory they
  // carry. The bounds must match IsAgentMessage.
  while (PeekMessageA(&msg, m_hWnd, WM_USER + 100, WM_USER + 150, PM_REMOVE))
    Release(msg.message, msg.wParam, msg.lParam);
  DestroyWindow();
}

void NotificationWindow::Release(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DBSERVER_DISCONNECTED)
    delete[] reinterpret_cast<char*>(wParam);
  else
    ReleaseServiceNotification(message, wParam, lParam);
}

LRESULT NotificationWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsAgentMessage(message)) {
    if (ownHandler_ && ownHandler_(message, wParam, lParam)) return 0;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  handler_(message, wParam, lParam);
  return 0;
}
