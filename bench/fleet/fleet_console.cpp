/*
 * Times pushed updates at two points by comparing the clock token each one carries with the
 * current clock. Dispatched records engine states as the agent routes them, under dispatchLock;
 * Take records engine states and sessions when the pump pulls them from the message queue. Take
 * also notes when each lost server is announced. Nothing reaches Take unless the owner keeps
 * calling Pump or PumpUntilLost on the thread that made the windows.
 */
#include "fleet_console.h"

#include "agent/admagent.h"
#include "agent/core/async_update.h"
#include "agent/core/update_threads.h"
#include "agent/core/wire.h"
#include "fleet_simulator.h"

namespace {

bool MakeHidden(CWnd& window, const char* title) {
  return window.CreateEx(0, "STATIC", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr) != FALSE;
}

// The clock token a push carried: the engine state, or the time of the first session.
bool TokenOf(const MSG& msg, int32_t* token) {
  if (msg.message == kNotifyEngineState) {
    const EngineUpdate* update = reinterpret_cast<const EngineUpdate*>(msg.lParam);
    if (!update || update->GetStatus() != 0) return false;
    *token = update->GetState();
    return true;
  }
  const SessionsUpdate* update = reinterpret_cast<const SessionsUpdate*>(msg.lParam);
  if (!update || update->GetStatus() != 0 || !update->GetSessionList() || update->GetSessionList()->GetSize() == 0)
    return false;
  *token = static_cast<int32_t>(update->GetSessionList()->GetAt(0)->GetTimeDate());
  return true;
}

}  // namespace

FleetConsole::FleetConsole(int servers) {
  for (int i = 0; i < servers; ++i) {
    windows.push_back(std::make_unique<CWnd>());
    MakeHidden(*windows.back(), "fleet server");
  }
  MakeHidden(lostWindow, "fleet lost servers");
  SetDispatchObserver(Dispatched, this);
}

FleetConsole::~FleetConsole() {
  SetDispatchObserver(nullptr, nullptr);
  // Drained before the windows go, because destroying a window discards the messages still posted
  // to it, and their payloads would never be released.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) Take(msg);
  for (auto& window : windows)
    if (window->m_hWnd) window->DestroyWindow();
  if (lostWindow.m_hWnd) lostWindow.DestroyWindow();
}

bool FleetConsole::Created() const {
  for (const auto& window : windows)
    if (!window->m_hWnd) return false;
  return lostWindow.m_hWnd != nullptr;
}

void FleetConsole::Take(const MSG& msg) {
  if (msg.message == kNotifyEngineState || msg.message == kNotifySessions) {
    int32_t token = 0;
    if (TokenOf(msg, &token)) latencies.push_back(agentsim::MicrosSinceToken(token, agentsim::ClockMicros()));
    // Released even when no token could be read, as with a failed status or an empty session list;
    // such a push just adds no latency.
    ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  } else if (msg.message == WM_DBSERVER_DISCONNECTED) {
    char* name = reinterpret_cast<char*>(msg.wParam);
    // Keyed by name, so a repeated announcement overwrites the time and does not raise the count
    // PumpUntilLost waits for.
    lostAt[name] = agentsim::ClockMicros();
    delete[] name;
  } else {
    DispatchMessageA(&msg);
  }
}

void FleetConsole::Dispatched(void* context, const AsyncUpdate& update, bool routed) {
  // An engine state's payload: the status, then the state that carries the token.
  if (!routed || update.total < kHeaderSize + 8 || GetInt32(update.buffer + kHeaderCodeOffset) != 1004) return;
  // The size test above guarantees eight payload bytes: the status in bytes 0 to 3 and the token
  // read here in bytes 4 to 7.
  const double micros = agentsim::MicrosSinceToken(GetInt32(update.buffer + kHeaderSize + 4), agentsim::ClockMicros());
  FleetConsole* console = static_cast<FleetConsole*>(context);
  CSingleLock guard(console->dispatchLock);
  console->dispatchLatencies.push_back(micros);
}

void FleetConsole::Pump(DWORD milliseconds) {
  ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) Take(msg);
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return;
    // Sleeps until new input arrives or the time runs out. The queue is drained before the
    // deadline is checked, so even Pump(0) handles what is already waiting.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
  }
}

bool FleetConsole::PumpUntilLost(size_t count, DWORD timeoutMs) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (lostAt.size() < count) {
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    // Pump runs its full time even if the last server is lost meanwhile, so it gets short slices:
    // with 50 ms left they are about 20, 20 and 10 ms, with the count checked between them.
    Pump(static_cast<DWORD>(deadline - now < 20 ? deadline - now : 20));
  }
  return true;
}

std::vector<double> FleetConsole::TakeDispatchLatencies() {
  std::vector<double> taken;
  CSingleLock guard(dispatchLock);
  taken.swap(dispatchLatencies);
  return taken;
}

std::vector<double> FleetConsole::TakeLatencies() {
  std::vector<double> taken;
  taken.swap(latencies);
  return taken;
}
