// The console side of the fleet benchmark: one hidden window per server that
// the server's engine state and sessions are posted to, one window for lost
// servers, and the message pump that takes every notification as a console
// would, noting how long each push took from the simulator's send to the
// window (and, for the engine states, to the agent's dispatcher thread), and
// when each lost server was announced.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/lock.h"
#include "framework/wnd.h"

class AsyncUpdate;

class FleetConsole {
 public:
  explicit FleetConsole(int servers);
  // Frees the notifications still queued and destroys the windows.
  ~FleetConsole();
  FleetConsole(const FleetConsole&) = delete;
  FleetConsole& operator=(const FleetConsole&) = delete;

  bool Created() const;
  CWnd* ServerWindow(int i) { return windows[static_cast<size_t>(i)].get(); }
  CWnd* LostWindow() { return &lostWindow; }

  // Runs the thread's messages for that long.
  void Pump(DWORD milliseconds);
  // Runs them until `count` servers in all have been announced lost, or for
  // at most timeoutMs; false on the time-out.
  bool PumpUntilLost(size_t count, DWORD timeoutMs);

  // Microseconds from send to window of the pushes taken since the last call.
  std::vector<double> TakeLatencies();
  // Microseconds from send to the dispatcher thread of the engine states
  // dispatched since the last call.
  std::vector<double> TakeDispatchLatencies();
  // The ClockMicros at which each lost server's announcement was taken.
  const std::map<std::string, double>& LostAt() const { return lostAt; }

 private:
  void Take(const MSG& msg);
  static void Dispatched(void* console, const AsyncUpdate& update, bool routed);

  std::vector<std::unique_ptr<CWnd>> windows;
  CWnd lostWindow;
  std::vector<double> latencies;
  CCriticalSectionLock dispatchLock;
  std::vector<double> dispatchLatencies;  // under dispatchLock: the dispatcher thread adds
  std::map<std::string, double> lostAt;
};
