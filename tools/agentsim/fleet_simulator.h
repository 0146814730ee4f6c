// Many Server Agents in one process, for the fleet benchmark: each server is
// its own Simulator (its own port, and so its own session and update
// connection) with a ServicesModel. One pacing thread heartbeats every server
// once a second and pushes its engine state and its session list, each once
// per push period; the servers' turns are spread evenly over the second and
// over the period. Every push carries the clock token of its send (as the
// engine state and as the session's time), so that a console can tell how long
// it took to arrive. A silenced server sends nothing more.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services_model.h"
#include "simulator.h"

namespace agentsim {

// Microseconds of the performance counter, which every process of the machine
// reads alike, and their low 31 bits as the token a push carries.
double ClockMicros();
int32_t ClockToken(double micros);
// Microseconds from the token's send to `micros`.
double MicrosSinceToken(int32_t token, double micros);

class FleetSimulator {
 public:
  // Servers named prefix and a number of three digits or more, from first on.
  FleetSimulator(int servers, const std::string& prefix, int first);
  ~FleetSimulator();
  FleetSimulator(const FleetSimulator&) = delete;
  FleetSimulator& operator=(const FleetSimulator&) = delete;

  // Starts every server's simulator on a free port; false when one cannot listen.
  bool Start();
  void Stop();
  int Count() const { return static_cast<int>(servers_.size()); }
  std::string Name(int i) const;
  int Port(int i) const;

  // Starts pacing (heartbeats at once), or changes the push period; 0 stops the pushes.
  void Pace(int pushPeriodMs);
  // Servers first .. first + count - 1 send nothing more. Returns the
  // ClockMicros of each one's last heartbeat (0: it sent none).
  std::vector<double> Silence(int first, int count);

 private:
  struct Server;
  void PaceLoop();
  void Beat(Server& server, double now);
  void PushOne(Server& server, double now);

  std::vector<std::unique_ptr<Server>> servers_;
  std::mutex mutex_;
  int pushPeriodMs_ = 0;
  std::atomic<bool> pacing_{false};
  std::thread pacer_;
};

}  // namespace agentsim
