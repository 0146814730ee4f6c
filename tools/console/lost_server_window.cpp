/*
 * Keeps a hidden window registered with the agent for lost-server messages and waits on it for
 * one.
 */
#include "lost_server_window.h"

#include "agent/admagent.h"

namespace {

bool IsLostServer(UINT message) { return message == WM_DBSERVER_DISCONNECTED; }

// The agent's copy of the lost server's name: the window frees it with delete[].
void ReleaseLostServer(const MSG& msg) { delete[] reinterpret_cast<char*>(msg.wParam); }

}  // namespace

LostServerWindow::LostServerWindow() : window_("lost servers", {IsLostServer, nullptr, ReleaseLostServer}) {
  if (window_.Created()) cfSetWindowForDisconnectNotification(window_.Get());
}

// A destructor's body runs before its members are destroyed, so the agent drops the window while
// it still exists.
LostServerWindow::~LostServerWindow() { cfSetWindowForDisconnectNotification(nullptr); }

bool LostServerWindow::WaitForLostServer(std::string* name, DWORD timeoutMs) {
  return window_.WaitFor(
      [name](const MSG& msg) {
        *name = reinterpret_cast<const char*>(msg.wParam);
        return true;
      },
      timeoutMs);
}
