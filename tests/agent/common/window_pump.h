// The message pump of the tests' console windows: runs a window's messages on
// the test thread until one of a given number arrives.
#pragma once
#include <windows.h>

// Pumps the window's messages until one numbered `message` arrives, which is
// handed over in *got. Other messages from WM_USER up (the agent's
// notifications) go to other(msg); the rest are dispatched. False when none
// came within timeoutMs.
template <class Other>
bool PumpUntil(HWND window, UINT message, MSG* got, DWORD timeoutMs, Other other) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
      if (msg.message == message) {
        *got = msg;
        return true;
      }
      if (msg.message >= WM_USER)
        other(msg);
      else
        DispatchMessageA(&msg);
    }
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
  }
}

// For a window whose other messages are simply dispatched.
inline void Dispatch(const MSG& msg) { DispatchMessageA(&msg); }
