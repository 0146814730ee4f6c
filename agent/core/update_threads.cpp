/*
 * Starts the receiver and dispatcher threads, holds them on one event until start-up releases
 * them, and tells them to stop through a flag.
 */
#include "agent/core/update_threads.h"

#include "agent/res/admagent_ids.h"

namespace {

HANDLE g_started = nullptr;  // manual-reset: set when start-up has finished or shut-down begins
volatile LONG g_stopping = 0;

bool Launch(LPTHREAD_START_ROUTINE procedure) {
  HANDLE thread = CreateThread(nullptr, 0, procedure, nullptr, 0, nullptr);
  if (!thread) return false;
  // The thread runs on without its handle, so nothing here can wait for its end.
  CloseHandle(thread);
  return true;
}

}  // namespace

int StartUpdateThreads() {
  g_started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!g_started || !CreateReceiverPort()) return IDS_NO_MEMORY_RECEIVER;
  for (int i = 0; i < kReceiverThreads; ++i)
    if (!Launch(UpdateReceiver)) return IDS_NO_MEMORY_RECEIVER;
  if (!Launch(UpdateDispatcher)) return IDS_NO_MEMORY_DISPATCHER;
  return 0;
}

void ReleaseUpdateThreads() { SetEvent(g_started); }

void StopUpdateThreads() {
  // Set first, so that a thread released by the event finds the flag and returns.
  InterlockedExchange(&g_stopping, 1);
  SetEvent(g_started);
  WakeEveryReceiver();
}

bool AwaitUpdateStart() {
  WaitForSingleObject(g_started, INFINITE);
  return !UpdateThreadsStopping();
}

bool UpdateThreadsStopping() { return InterlockedCompareExchange(&g_stopping, 0, 0) != 0; }
