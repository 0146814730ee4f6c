// Crashes after one of its threads has ended: under Wine such a program exits
// with code 0, and only the harness's reading of Wine's report shows the crash.
#include <windows.h>

#include <cstdio>

namespace {
DWORD WINAPI finishAtOnce(LPVOID) { return 0; }
}  // namespace

int main() {
  HANDLE thread = CreateThread(nullptr, 0, finishAtOnce, nullptr, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  std::puts("the thread has ended; reading address 0");
  std::fflush(stdout);
  volatile int* nowhere = nullptr;
  return *nowhere;
}
