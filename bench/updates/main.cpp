// updates.exe: the way of a pushed message from the simulator's send, through
// the receiver thread and the update queue, to its arrival in the dispatcher
// thread, on one connection made by cfConnectToServer (no login). Prints the
// median latency of single messages sent one at a time, and the messages per
// second carried when many arrive back to back. As the reference, the same
// pushes go, taking turns with the agent's, from a second simulator to a
// session opened by hand, whose update connection one thread reads with
// blocking receives, cutting the bytes into whole messages with the agent's
// own message reader (no wait on many sockets, no queue, no dispatcher, no
// window).
#include "harness/servers.h"  // first: sizes the socket set

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/async_update.h"
#include "agent/core/update_threads.h"
#include "agent/core/wire.h"
#include "agent/core/wire_reader.h"
#include "harness/harness.h"
#include "simulator.h"

namespace {

const char kServer[] = "bench_updates";
const int kSingles = 1000;
const int kBurst = 20000;
const int kRounds = 5;  // the sides take turns: singles, then a burst, each round
const int kMaxPayload = 16 * 1024 * 1024;
const int kCode = 1011;  // a pushed code whose service the server does not have: routed, then dropped

// What the reading side saw: how many messages, and when the last arrived.
struct Arrivals {
  volatile LONG count = 0;
  double lastMicros = 0;
  HANDLE reached = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  volatile LONG target = 0;

  ~Arrivals() { CloseHandle(reached); }
  void Arrived() {
    lastMicros = bench::nowMicros();
    if (InterlockedIncrement(&count) == target) SetEvent(reached);
  }
};

void ArrivedInDispatcher(void* context, const AsyncUpdate&, bool) { static_cast<Arrivals*>(context)->Arrived(); }

// Waits until `total` messages have arrived in all; false after 30 s.
bool AwaitCount(Arrivals& arrivals, LONG total) {
  InterlockedExchange(&arrivals.target, total);
  while (InterlockedCompareExchange(&arrivals.count, 0, 0) < total)
    if (WaitForSingleObject(arrivals.reached, 30000) != WAIT_OBJECT_0) return false;
  return true;
}

// The pushes of one reading side and what they measured: single messages one
// at a time (latency), and bursts (messages per second).
class Path {
 public:
  Path(const char* name, agentsim::Simulator& sim) : name(name), sim(sim) {}
  Arrivals arrivals;

  bool Singles(int count) {
    for (int i = 0; i < count; ++i) {
      double sent = bench::nowMicros();
      if (!sim.Push(kCode, kServer, "x") || !AwaitCount(arrivals, ++expected)) return false;
      latencies.push_back(arrivals.lastMicros - sent);
    }
    return true;
  }
  bool Burst() {
    double sent = bench::nowMicros();
    expected += kBurst;
    if (!sim.PushBurst(kCode, kServer, "x", kBurst) || !AwaitCount(arrivals, expected)) return false;
    rates.push_back(kBurst / ((arrivals.lastMicros - sent) / 1e6));
    return true;
  }
  double LatencyUs() const { return bench::median(latencies); }
  double MessagesPerSecond() const { return bench::median(rates); }
  void Print() const {
    printf("%s: %zu single pushes, median latency %.1f us (fastest %.1f us); %zu bursts of %d messages of %d bytes, "
           "median %.0f messages/s\n",
           name, latencies.size(), LatencyUs(), *std::min_element(latencies.begin(), latencies.end()), rates.size(),
           kBurst, kHeaderSize + 1, MessagesPerSecond());
  }

 private:
  const char* name;
  agentsim::Simulator& sim;
  LONG expected = 0;
  std::vector<double> latencies;
  std::vector<double> rates;
};

// The reference's session: the request connection and the port announcement
// as a client makes them, then one thread that reads the call-back connection.
class BareSession {
 public:
  ~BareSession() {
    for (SOCKET s : {request, update})
      if (s != INVALID_SOCKET) {
        shutdown(s, SD_BOTH);
        closesocket(s);
      }
    if (reader.joinable()) reader.join();
  }

  bool Open(int simulatorPort, Arrivals& arrivals) {
    int port = 0;
    SOCKET listener = bench::ListenOnLoopback(&port);
    if (listener == INVALID_SOCKET) return false;
    request = bench::ConnectToLoopback(simulatorPort);
    std::string digits = std::to_string(port);
    if (request != INVALID_SOCKET &&
        send(request, digits.data(), static_cast<int>(digits.size()), 0) == static_cast<int>(digits.size()))
      update = accept(listener, nullptr, nullptr);
    closesocket(listener);
    if (update == INVALID_SOCKET) return false;
    BOOL on = TRUE;
    setsockopt(update, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    reader = std::thread([this, &arrivals] { Read(arrivals); });
    return true;
  }

 private:
  // Receives as the agent's receiver does, through the wire's message reader,
  // and counts (then frees) every whole message it hands out.
  void Read(Arrivals& arrivals) {
    MessageReader reader(kMaxPayload);
    for (;;) {
      int got = recv(update, reader.Space(), reader.SpaceSize(), 0);
      if (got <= 0) return;
      reader.Commit(got);
      char* message = nullptr;
      int total = 0;
      while (reader.Next(&message, &total) == MessageReader::State::kComplete) {
        delete[] message;
        arrivals.Arrived();
      }
    }
  }

  SOCKET request = INVALID_SOCKET;
  SOCKET update = INVALID_SOCKET;
  std::thread reader;
};

}  // namespace

int main() {
  // One simulator for each side, so that the two can take turns: a slow spell
  // of the machine then falls on both.
  agentsim::Simulator agentSim, bareSim;
  if (!agentSim.Start() || !bareSim.Start() || !bench::RegisterServer(kServer, agentSim.Port())) {
    fprintf(stderr, "updates: the simulator cannot listen\n");
    return 1;
  }
  Path agent("agent", agentSim), bare("bare socket loop", bareSim);
  int status = 0;
  BareSession session;
  bool ok = cfConnectToServer(kServer, &status, 1) == 0 && agentSim.WaitForSessions(1, 10000);
  if (!ok) fprintf(stderr, "updates: cannot connect (status %d)\n", status);
  ok = ok && session.Open(bareSim.Port(), bare.arrivals) && bareSim.WaitForSessions(1, 10000);
  SetDispatchObserver(ArrivedInDispatcher, &agent.arrivals);
  for (int round = 0; round < kRounds && ok; ++round)
    ok = agent.Singles(kSingles / kRounds) && bare.Singles(kSingles / kRounds) && agent.Burst() && bare.Burst();
  SetDispatchObserver(nullptr, nullptr);
  cfDisconnectFromServer(kServer, &status);
  bench::UnregisterServer(kServer);
  if (!ok) {
    fprintf(stderr, "updates: a pushed message did not arrive\n");
    return 1;
  }
  agent.Print();
  bare.Print();
  bench::printSummary("updates", {{"latency_us", agent.LatencyUs()},
                                  {"msgs_per_s", agent.MessagesPerSecond()},
                                  {"bare_latency_us", bare.LatencyUs()},
                                  {"bare_msgs_per_s", bare.MessagesPerSecond()},
                                  {"ratio_latency", agent.LatencyUs() / bare.LatencyUs()},
                                  {"ratio_throughput", agent.MessagesPerSecond() / bare.MessagesPerSecond()}});
  return 0;
}
