/*
 * Disconnects a server found lost and posts its name to the console's window; callers leave their
 * own locks first, since the disconnect closes the connection.
 */
#include "agent/core/update_loss.h"

#include <cstring>
#include <new>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/connect.h"
#include "agent/core/process_objects.h"
#include "framework/wnd.h"

HWND DisconnectWindow() {
  ClientAgent* agent = TheAgent();
  CWnd* window = agent ? agent->disconnectWindow : nullptr;
  return window ? window->GetSafeHwnd() : nullptr;
}

void AnnounceLostServer(const char* name, unsigned connection, HWND window) {
  ClientAgent* agent = TheAgent();
  if (!agent || !name) return;
  // The copy is made first: the name may belong to the server being destroyed.
  size_t length = strlen(name);
  char* copy = new (std::nothrow) char[length + 1];
  // Without memory for the copy the server stays connected and no window is told.
  if (!copy) return;
  memcpy(copy, name, length + 1);
  int status = 0;
  // Any result but zero posts nothing and frees the copy.
  bool disconnected = DisconnectConnection(copy, connection, &status) == 0;
  if (disconnected && window &&
      PostMessageA(window, WM_DBSERVER_DISCONNECTED, reinterpret_cast<WPARAM>(copy), 0))
    return;
  delete[] copy;
}
