// updates.exe: the way of a pushed message from the simulator's send, through
// the receiver thread and the update queue, to its arrival in the dispatcher
// thread, on one connection made by cfConnectToServer (no login). Prints the
// median latency of single messages sent one at a time, and the messages per
// second carried when many arrive back to back.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/async_update.h"
#include "agent/core/update_threads.h"
#include "agent/core/wire.h"
#include "harness/harness.h"
#include "simulator.h"
#include "vdrlreg/vdrlreg.h"

namespace {

const char kServer[] = "bench_updates";
const int kSingles = 1000;
const int kBurst = 20000;
const int kBursts = 5;
const int kCode = 1011;  // a pushed code whose service the server does not have: routed, then dropped

// What the dispatcher thread saw: how many updates, and when the last arrived.
struct Arrivals {
  volatile LONG count = 0;
  double lastMicros = 0;
  HANDLE reached = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  volatile LONG target = 0;
};

void Arrived(void* context, const AsyncUpdate&, bool) {
  auto* arrivals = static_cast<Arrivals*>(context);
  arrivals->lastMicros = bench::nowMicros();
  if (InterlockedIncrement(&arrivals->count) == arrivals->target) SetEvent(arrivals->reached);
}

// Waits until the dispatcher has seen `total` updates in all; false after 30 s.
bool AwaitCount(Arrivals& arrivals, LONG total) {
  InterlockedExchange(&arrivals.target, total);
  while (InterlockedCompareExchange(&arrivals.count, 0, 0) < total)
    if (WaitForSingleObject(arrivals.reached, 30000) != WAIT_OBJECT_0) return false;
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool Register(int port) {
  HostsEntry entry{};
  lstrcpynA(entry.serverName, kServer, sizeof entry.serverName);
  lstrcpynA(entry.host, "127.0.0.1", sizeof entry.host);
  lstrcpynA(entry.service, std::to_string(port).c_str(), sizeof entry.service);
  return VdrlRegSqlHostsAdd(nullptr, &entry) == 0;
}

bool Run(agentsim::Simulator& sim, double* latencyUs, double* messagesPerSecond) {
  Arrivals arrivals;
  SetDispatchObserver(Arrived, &arrivals);
  LONG expected = 0;
  std::vector<double> latencies;
  bool ok = true;
  for (int i = 0; i < kSingles && ok; ++i) {
    double sent = bench::nowMicros();
    ok = sim.Push(kCode, kServer, "x") && AwaitCount(arrivals, ++expected);
    latencies.push_back(arrivals.lastMicros - sent);
  }
  std::vector<double> rates;
  for (int b = 0; b < kBursts && ok; ++b) {
    double sent = bench::nowMicros();
    expected += kBurst;
    ok = sim.PushBurst(kCode, kServer, "x", kBurst) && AwaitCount(arrivals, expected);
    rates.push_back(kBurst / ((arrivals.lastMicros - sent) / 1e6));
  }
  SetDispatchObserver(nullptr, nullptr);
  CloseHandle(arrivals.reached);
  if (!ok) return false;
  *latencyUs = Median(latencies);
  *messagesPerSecond = Median(rates);
  printf("single pushes: %d, median latency %.1f us (fastest %.1f us)\n", kSingles, *latencyUs,
         *std::min_element(latencies.begin(), latencies.end()));
  printf("bursts: %d of %d messages of %d bytes, median %.0f messages/s\n", kBursts, kBurst, kHeaderSize + 1,
         *messagesPerSecond);
  return true;
}

}  // namespace

int main() {
  agentsim::Simulator sim;
  if (!sim.Start() || !Register(sim.Port())) {
    fprintf(stderr, "updates: the simulator cannot listen\n");
    return 1;
  }
  int status = 0;
  if (cfConnectToServer(kServer, &status, 1) != 0 || !sim.WaitForSessions(1, 10000)) {
    fprintf(stderr, "updates: cannot connect (status %d)\n", status);
    VdrlRegSqlHostsRemove(nullptr, kServer);
    return 1;
  }
  double latencyUs = 0;
  double messagesPerSecond = 0;
  bool ok = Run(sim, &latencyUs, &messagesPerSecond);
  cfDisconnectFromServer(kServer, &status);
  VdrlRegSqlHostsRemove(nullptr, kServer);
  if (!ok) {
    fprintf(stderr, "updates: a pushed message did not arrive\n");
    return 1;
  }
  bench::printSummary("updates", {{"latency_us", latencyUs}, {"msgs_per_s", messagesPerSecond}});
  return 0;
}
