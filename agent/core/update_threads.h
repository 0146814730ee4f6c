// The two threads of the update channel. The receiver reads every update
// connection (through its completion port), keeps the heartbeat watchdog and queues the pushed messages; the
// dispatcher takes them from the queue and routes each to its server.
#pragma once
#include <windows.h>

#include "agent/core/agent_api.h"

class AsyncUpdate;

// Starts both threads at library start-up (their handles are closed at once).
// They touch nothing of the library until ReleaseUpdateThreads. 0, or the
// number of the message that explains which could not be created.
int StartUpdateThreads();
// Start-up has finished: the threads begin their work.
void ReleaseUpdateThreads();
// Shut-down: the threads stop using the process objects and end.
void StopUpdateThreads();

// The receiver's completion port, made by StartUpdateThreads; false when it
// cannot be.
bool CreateReceiverPort();
// Wakes the receiver at once, e.g. for a connection whose set-up has just
// succeeded, so that its receiving starts without waiting for the tick.
AGENT_API void WakeUpdateReceiver();

// The thread procedures (no argument).
DWORD WINAPI UpdateReceiver(LPVOID);
DWORD WINAPI UpdateDispatcher(LPVOID);
// For the procedures: waits until start-up has finished; false once shut-down
// has begun.
bool AwaitUpdateStart();
bool UpdateThreadsStopping();

// The pass length of the receiver: it waits at most this long for bytes, and
// the watchdog advances at most once per tick, by the time that really passed.
constexpr DWORD kUpdateTickMs = 200;

// Told on the dispatcher thread about every update it takes from the queue,
// after routing it (routed: its server was connected); for tests and
// benchmarks. Setting another observer (or null) waits for a call in progress.
using DispatchObserver = void (*)(void* context, const AsyncUpdate& update, bool routed);
AGENT_API void SetDispatchObserver(DispatchObserver observer, void* context);
