// A dialog or message box of any process, found by its caption once it is
// shown (that is, initialised); null when none came within timeoutMs.
#pragma once
#include <windows.h>

inline HWND WaitForDialog(const char* caption, DWORD timeoutMs = 10000) {
  for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
    HWND window = FindWindowA("#32770", caption);
    if (window && IsWindowVisible(window)) return window;
    Sleep(20);
  }
  return nullptr;
}
