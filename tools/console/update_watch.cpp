#include "update_watch.h"

#include <cstring>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"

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

LostServerWindow::LostServerWindow() {
  if (window_.CreateEx(0, "STATIC", "lost servers", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr))
    cfSetWindowForDisconnectNotification(&window_);
}

LostServerWindow::~LostServerWindow() {
  cfSetWindowForDisconnectNotification(nullptr);
  std::string ignored;
  while (WaitForLostServer(&ignored, 0)) {
  }
  if (window_.m_hWnd) window_.DestroyWindow();
}

bool LostServerWindow::WaitForLostServer(std::string* name, DWORD timeoutMs) {
  if (!window_.m_hWnd) return false;
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, window_.m_hWnd, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_DBSERVER_DISCONNECTED) {
        char* copy = reinterpret_cast<char*>(msg.wParam);
        *name = copy;
        delete[] copy;  // the agent's copy: the window frees it with delete[]
        return true;
      }
      DispatchMessageA(&msg);
    }
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
  }
}
