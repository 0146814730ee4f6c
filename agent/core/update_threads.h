// The threads of the update channel. The receivers read every update
// connection (through one completion port), keep the heartbeat watchdog and
// queue the pushed messages; the dispatcher takes them from the queue and
// routes each to its server.
#pragma once
#include <windows.h>

#include "agent/core/agent_api.h"
#include "framework/lock.h"

class AsyncUpdate;
class ServerConnection;

// The receiver threads: under Wine every socket call is a round trip through
// the Wine server, and several threads keep several of them in flight.
constexpr int kReceiverThreads = 4;

// Starts the threads at library start-up (their handles are closed at once).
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
// Wakes a receiver at once, e.g. for a connection whose set-up has just
// succeeded, so that its receiving starts without waiting for the tick.
AGENT_API void WakeUpdateReceiver();
// Wakes every receiver (shut-down).
void WakeEveryReceiver();

// The lock of a connection's receive state and of the closing of its update
// socket: one of a fixed set, chosen by the connection's serial, that
// outlives every connection.
AGENT_API CCriticalSectionLock& ReceiveLockOf(const ServerConnection& connection);
// Closes the connection's update socket, if open, under its receive lock, and
// lets go of the receive in flight on it: no receive is started on the socket
// after, nor on a new socket that takes its number.
void CloseUpdateSocket(ServerConnection& connection);

// The thread procedures (no argument).
DWORD WINAPI UpdateReceiver(LPVOID);
DWORD WINAPI UpdateDispatcher(LPVOID);
// For the procedures: waits until start-up has finished; false once shut-down
// has begun.
bool AwaitUpdateStart();
bool UpdateThreadsStopping();

// The pass length of the receivers: each waits at most this long for bytes,
// and the watchdog advances at most once per tick, by the time that really
// passed.
constexpr DWORD kUpdateTickMs = 200;

// Told on the dispatcher thread about every update it takes from the queue,
// after routing it (routed: its server was connected); for tests and
// benchmarks. Setting another observer (or null) waits for a call in progress.
using DispatchObserver = void (*)(void* context, const AsyncUpdate& update, bool routed);
AGENT_API void SetDispatchObserver(DispatchObserver observer, void* context);
