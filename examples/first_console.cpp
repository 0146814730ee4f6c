// first_console: a complete console in a few dozen lines. It connects to a
// server named in the host directory, subscribes a window to the server's
// engine state, prints the notifications that arrive, and disconnects.
//   first_console SERVER [COUNT]
// It waits for COUNT engine-state changes (3 unless given), 30 seconds at most;
// exit code 0 when they came.
#include <cstdio>
#include <cstdlib>

#include "agent/admagent.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && atoi(argv[2]) < 1)) {
    fprintf(stderr, "usage: first_console SERVER [COUNT]\n");
    return 2;
  }
  const char* server = argv[1];
  const int wanted = argc == 3 ? atoi(argv[2]) : 3;

  cfSetClientType(1);  // a console whose servers get the monitoring services
  int status = 0;
  if (cfConnectToServer(server, &status, 1) != 0) {  // mode 1: no login
    fprintf(stderr, "first_console: cannot connect to %s (status %d)\n", server, status);
    return 1;
  }
  CWnd window;  // a message-only window: the agent posts the notifications to it
  window.CreateEx(0, "STATIC", "engine state", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
  int state = 0;
  if (!window.m_hWnd || cfAcquireEngineState(server, &window, &state, &status) != 0) {
    fprintf(stderr, "first_console: cannot subscribe (status %d)\n", status);
    cfDisconnectFromServer(server, &status);
    return 1;
  }
  printf("%s: engine state %d\n", server, state);

  SetTimer(window.m_hWnd, 1, 30000, nullptr);  // gives up after 30 seconds
  int heard = 0;
  MSG msg;
  while (heard < wanted && GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != WM_TIMER) {
    if (msg.message != kNotifyEngineState) {
      DispatchMessageA(&msg);
      continue;
    }
    // wParam: a copy of the server's name; lParam: the update. Both are ours to free.
    char* name = reinterpret_cast<char*>(msg.wParam);
    EngineUpdate* update = reinterpret_cast<EngineUpdate*>(msg.lParam);
    printf("%s: engine state changed to %d (status %d)\n", name, update->GetState(), update->GetStatus());
    delete[] name;
    delete update;
    ++heard;
  }

  cfCeaseEngineStateUpdates(server, &status);
  cfDisconnectFromServer(server, &status);
  // Notifications still queued are ours too.
  while (PeekMessageA(&msg, window.m_hWnd, kNotifyEngineState, kNotifyEngineState, PM_REMOVE))
    ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  window.DestroyWindow();
  return heard == wanted ? 0 : 1;
}
