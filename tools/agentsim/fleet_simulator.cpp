/*
 * Runs a set of simulators, each with its own model, and drives them all from one thread. Pace
 * sets the time at which each server's next heartbeat and push are due and starts the thread if it
 * is not running; PaceLoop then keeps passing over the servers and sends what is due. The due
 * times, the silent flags and the push period are shared under mutex_, which the loop holds for a
 * whole pass.
 */
#include "fleet_simulator.h"

#include <chrono>
#include <cstdio>

#include "agent/core/update_codes.h"
#include "payload_bytes.h"

namespace agentsim {

namespace {

const double kBeatPeriodMicros = 1e6;
const int kBeatSeconds = 1;

}  // namespace

double ClockMicros() {
  // The steady clock is the performance counter here.
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Keeps the low 31 bits, so a token is never negative; it wraps to 0 after 2^31 microseconds,
// about 2147 seconds.
int32_t ClockToken(double micros) { return static_cast<int32_t>(static_cast<long long>(micros) & 0x7FFFFFFF); }

// The mask keeps the result right across one wrap: token 0x7FFFFFFF read when the clock's token is
// 4 gives 5. Spans of 2147 seconds or more come out too short by whole wraps.
double MicrosSinceToken(int32_t token, double micros) {
  return static_cast<double>((ClockToken(micros) - token) & 0x7FFFFFFF);
}

struct FleetSimulator::Server {
  // The model is built on the simulator, so simulator must stay declared before model: members are
  // built in order of declaration and destroyed in reverse.
  Server(const std::string& name) : name(name), model(simulator, name) {}
  std::string name;
  Simulator simulator;
  ServicesModel model;
  bool silent = false;
  double nextBeat = 0;  // ClockMicros when due
  double nextPush = 0;
  bool sessionsNext = false;  // the pushes alternate: engine state, then sessions
  double lastBeat = 0;
};

FleetSimulator::FleetSimulator(int servers, const std::string& prefix, int first) {
  for (int i = 0; i < servers; ++i) {
    char name[32];
    snprintf(name, sizeof name, "%s%03d", prefix.c_str(), first + i);
    servers_.push_back(std::make_unique<Server>(name));
  }
}

FleetSimulator::~FleetSimulator() { Stop(); }

bool FleetSimulator::Start() {
  for (auto& server : servers_)
    if (!server->simulator.Start()) return false;
  return true;
}

void FleetSimulator::Stop() {
  // The thread has to be gone before the simulators stop, as it pushes through them. mutex_ must
  // not be held here, because the loop needs it to finish its pass and the join would never
  // return.
  pacing_ = false;
  if (pacer_.joinable()) pacer_.join();
  for (auto& server : servers_) server->simulator.Stop();
}

std::string FleetSimulator::Name(int i) const { return servers_[static_cast<size_t>(i)]->name; }

int FleetSimulator::Port(int i) const { return servers_[static_cast<size_t>(i)]->simulator.Port(); }

void FleetSimulator::Pace(int pushPeriodMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  const double now = ClockMicros();
  const double count = static_cast<double>(servers_.size());
  pushPeriodMs_ = pushPeriodMs;
  // Each server pushes twice per period, so the turns are spread over half of it: with 1000 ms and
  // 4 servers they start at 0, 125, 250 and 375 ms.
  for (size_t i = 0; i < servers_.size(); ++i) {
    // Each server's turn in the period: the pushes of all are spread evenly.
    servers_[i]->nextPush = now + pushPeriodMs * 1000.0 / 2 * static_cast<double>(i) / count;
    // While the thread runs, a new push period leaves the heartbeats' rhythm alone.
    if (!pacing_) servers_[i]->nextBeat = now + kBeatPeriodMicros * static_cast<double>(i) / count;
  }
  if (!pacing_) {
    pacing_ = true;
    pacer_ = std::thread([this] { PaceLoop(); });
  }
}

std::vector<double> FleetSimulator::Silence(int first, int count) {
  // Taking the lock waits for a running pass to end, so the times returned are final. The result
  // is shorter than count when the range runs past the last server.
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<double> lastBeats;
  for (int i = first; i < first + count && i < Count(); ++i) {
    servers_[static_cast<size_t>(i)]->silent = true;
    lastBeats.push_back(servers_[static_cast<size_t>(i)]->lastBeat);
  }
  return lastBeats;
}

void FleetSimulator::PaceLoop() {
  while (pacing_) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto& server : servers_) {
        if (server->silent) continue;
        const double now = ClockMicros();
        if (now >= server->nextBeat) Beat(*server, now);
        if (pushPeriodMs_ > 0 && now >= server->nextPush) PushOne(*server, now);
      }
    }
    // Sleeps without the lock, which gives Pace and Silence their chance to take it.
    Sleep(1);
  }
}

void FleetSimulator::Beat(Server& server, double now) {
  server.nextBeat += kBeatPeriodMicros;
  // Beats missed during a delay are dropped, not sent in a burst: due at 10.0 s but reached at
  // 12.5 s, the next one is due at 13.5 s.
  if (server.nextBeat < now) server.nextBeat = now + kBeatPeriodMicros;
  if (server.simulator.Push(kPushHeartbeat, server.name, Ints({kBeatSeconds}))) server.lastBeat = ClockMicros();
}

void FleetSimulator::PushOne(Server& server, double now) {
  // Engine state and sessions take turns, so each comes once per period.
  const double half = pushPeriodMs_ * 1000.0 / 2;
  server.nextPush += half;
  if (server.nextPush < now) server.nextPush = now + half;
  // Reads the clock again, since now was taken before a heartbeat that may just have been sent.
  const int32_t token = ClockToken(ClockMicros());
  if (server.sessionsNext)
    server.model.SetSessions({{1, "fleet", "fleet", token, ""}}, true);
  else
    server.model.SetEngineState(token, true);
  server.sessionsNext = !server.sessionsNext;
}

}  // namespace agentsim
