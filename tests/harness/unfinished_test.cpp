// GoogleTest programs that end before GoogleTest's summary, each with exit code
// 0 under Wine: one leaves the process from inside a test, one crashes on a
// thread of its own after another thread has ended. Selected by --gtest_filter.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

DWORD WINAPI finishAtOnce(LPVOID) { return 0; }

DWORD WINAPI crash(LPVOID) {
  volatile int* nowhere = nullptr;
  return *nowhere;
}

void runToEnd(LPTHREAD_START_ROUTINE routine) {
  HANDLE thread = CreateThread(nullptr, 0, routine, nullptr, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

}  // namespace

TEST(Unfinished, LeavesTheProcessWithCodeZero) {
  runToEnd(finishAtOnce);
  ExitProcess(0);
}

TEST(Unfinished, CrashesOnAWorkerThread) {
  runToEnd(finishAtOnce);
  runToEnd(crash);
  ADD_FAILURE() << "the process outlived its crash";
}
