// Waits until a condition holds (checked every few milliseconds); false when
// it did not within timeoutMs.
#pragma once
#include <windows.h>

template <class Condition>
bool Eventually(Condition condition, DWORD timeoutMs = 10000) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    Sleep(5);
  }
  return true;
}
