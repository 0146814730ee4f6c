/*
 * Gives two views of a server connection: HeartbeatState reads the heartbeat figures from the
 * agent's list of connections, and LostServerWindow registers a window with the agent and waits
 * for the message that a server is gone.
 */
#include "update_watch.h"

#include <cstring>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"

// Returns false and leaves both outputs untouched when there is no agent or no connection has this
// name. The comparison is exact, letter case included.
bool HeartbeatState(const char* serverName, int* intervalSeconds, int* sinceMs) {
  ClientAgent* agent = TheAgent();
  if (!agent) return false;
  CSingleLock guard(agent->connections.Mutex());
  for (int i = 0; i < agent->connections.GetSize(); ++i) {
    ServerConnection* connection = agent->connections.GetAt(i);
    if (strcmp(connection->Name(), serverName) != 0) continue;
    *intervalSeconds = connection->heartbeatInterval;
    *sinceMs = connection->sinceHeartbeat;
    return true;
  }
  return false;
}

namespace {

bool IsLostServer(UINT message) { return message == WM_DBSERVER_DISCONNECTED; }

// The agent's copy of the lost server's name: the window frees it with delete[].
void ReleaseLostServer(const MSG& msg) { delete[] reinterpret_cast<char*>(msg.wParam); }

}  // namespace

LostServerWindow::LostServerWindow() : window_("lost servers", {IsLostServer, nullptr, ReleaseLostServer}) {
  if (window_.Created()) cfSetWindowForDisconnectNotification(window_.Get());
}

// Runs before the member window_ is destroyed, so the agent is not left holding the handle of a
// dead window.
LostServerWindow::~LostServerWindow() { cfSetWindowForDisconnectNotification(nullptr); }

bool LostServerWindow::WaitForLostServer(std::string* name, DWORD timeoutMs) {
  // The name is copied inside the test because its buffer belongs to the message and is freed by
  // ReleaseLostServer. On a timeout *name keeps its old value.
  return window_.WaitFor(
      [name](const MSG& msg) {
        *name = reinterpret_cast<const char*>(msg.wParam);
        return true;
      },
      timeoutMs);
}
