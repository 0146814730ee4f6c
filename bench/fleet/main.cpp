// fleet.exe: many servers connected from one console process. fleetsim.exe
// serves them, each on its own port with its own session and update
// connection, heartbeating each every second; this process connects to every
// one (no login), subscribes a hidden window of its own to each one's engine
// state and sessions, and takes the notifications as a console does.
//   fleet [--servers N] [--seconds S] [--silenced K] [--push-ms P]
//                                             (defaults 500, 60, 50, 1000)
// It measures:
// - the time to connect all servers (and, apart, to subscribe them);
// - push to window: the median and 99th percentile over S seconds with every
//   server pushing its engine state and its sessions each once every P ms; the
//   reference, earlier in the same run, is one server alone pushing every 10 ms;
// - how exactly the watchdog declares a silent server lost: K servers fall
//   silent at once, and each one's announcement is compared with its last
//   heartbeat plus four intervals (lost_err_ms: the largest difference);
// - the process's handles and private bytes before connecting, after
//   connecting, after S seconds and after disconnecting every server.
// Summary: fleet: servers= connect_s= push_p50_us= push_p99_us= lost_err_ms=
// handles_delta= ratio= (push_p99 against the reference's) and more.
#include "harness/servers.h"  // first: sizes the socket set

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "agent/admagent.h"
#include "fleet_console.h"
#include "fleet_simulator.h"
#include "harness/harness.h"
#include "process_usage.h"
#include "simulator_process.h"

namespace {

const int kReferencePeriodMs = 10;
const DWORD kReferenceMs = 10000;
// A server is lost after four heartbeat intervals of silence; fleetsim beats every second.
const int kIntervalsToLoss = 4;
const double kLossAfterMs = kIntervalsToLoss * 1000.0;

struct Options {
  int servers = 500;
  int seconds = 60;
  int silenced = 50;
  int pushMs = 1000;  // each server's engine state and sessions, each once in this period
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    long value = strtol(argv[i + 1], &end, 10);
    if (*end || value < 1) return false;
    if (strcmp(argv[i], "--servers") == 0 && value <= 2000)
      options->servers = static_cast<int>(value);
    else if (strcmp(argv[i], "--seconds") == 0 && value <= 3600)
      options->seconds = static_cast<int>(value);
    else if (strcmp(argv[i], "--silenced") == 0)
      options->silenced = static_cast<int>(value);
    else if (strcmp(argv[i], "--push-ms") == 0 && value >= 10)
      options->pushMs = static_cast<int>(value);
    else
      return false;
  }
  return options->silenced <= options->servers;
}

void PrintUsage(const char* when, const ProcessUsage& usage) {
  printf("%-28s handles %5ld   private %8.1f MB\n", when, usage.handles, usage.privateMBytes);
}

struct Latencies {
  double p50 = 0, p99 = 0;
  size_t count = 0;
};

Latencies Summarise(const char* what, const std::vector<double>& samples) {
  Latencies l{bench::percentile(samples, 0.5), bench::percentile(samples, 0.99), samples.size()};
  printf("%s: %zu pushes arrived, median %.0f us, 99th percentile %.0f us, largest %.0f us\n", what,
         l.count, l.p50, l.p99, samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()));
  return l;
}

class Fleet {
 public:
  Fleet(int servers, ServerAgents& sim, FleetConsole& console)
      : sim(sim), console(console), connected(static_cast<size_t>(servers), false) {}

  // Connects server i and subscribes its window; false with a message when either fails.
  bool Connect(int i) {
    int status = 0;
    const char* name = Name(i);
    if (cfConnectToServer(name, &status, 1) != 0) {
      fprintf(stderr, "fleet: cannot connect %s (status %d)\n", name, status);
      return false;
    }
    connected[static_cast<size_t>(i)] = true;
    return true;
  }
  bool Subscribe(int i) {
    int status = 0, state = 0;
    SessionArray* sessions = nullptr;
    const char* name = Name(i);
    if (cfAcquireEngineState(name, console.ServerWindow(i), &state, &status) != 0 ||
        cfAcquireSessions(name, console.ServerWindow(i), &sessions, &status) < 0) {
      fprintf(stderr, "fleet: cannot subscribe %s (status %d)\n", name, status);
      return false;
    }
    DeleteList(sessions);
    return true;
  }
  void Disconnect(int i) {
    int status = 0;
    if (connected[static_cast<size_t>(i)]) cfDisconnectFromServer(Name(i), &status);
    connected[static_cast<size_t>(i)] = false;
  }
  void Lost(int i) { connected[static_cast<size_t>(i)] = false; }
  const char* Name(int i) const { return sim.Servers()[static_cast<size_t>(i)].name.c_str(); }

 private:
  ServerAgents& sim;
  FleetConsole& console;
  std::vector<bool> connected;
};

// The reference: the first server alone, pushing every 10 ms; it is
// disconnected again before the fleet's measurements start.
bool MeasureReference(Fleet& fleet, ServerAgents& sim, FleetConsole& console, Latencies* reference) {
  if (!fleet.Connect(0) || !fleet.Subscribe(0)) return false;
  sim.SendAll("pace " + std::to_string(kReferencePeriodMs));
  console.Pump(500);
  console.TakeLatencies();
  console.TakeDispatchLatencies();
  console.Pump(kReferenceMs);
  sim.SendAll("pace 0");
  console.Pump(200);
  *reference = Summarise("one server, a push every 10 ms", console.TakeLatencies());
  Summarise("  its engine states to the dispatcher", console.TakeDispatchLatencies());
  fleet.Disconnect(0);
  console.Pump(200);
  return reference->count > 0;
}

// Silences the first servers at once and compares each one's announcement
// with its last heartbeat plus four intervals; the largest difference in ms.
bool MeasureLoss(const Options& options, Fleet& fleet, ServerAgents& sim, FleetConsole& console,
                 double* largestErrorMs) {
  const LastBeats lastBeats = sim.Silence(options.silenced);
  const bool allLost = console.PumpUntilLost(static_cast<size_t>(options.silenced), 20000);
  std::vector<double> errors;
  for (const auto& beat : lastBeats) {
    auto found = console.LostAt().find(beat.first);
    if (found == console.LostAt().end() || beat.second == 0) continue;
    errors.push_back((found->second - beat.second) / 1000.0 - kLossAfterMs);
  }
  for (int i = 0; i < options.silenced; ++i) fleet.Lost(i);
  if (!allLost || errors.size() != static_cast<size_t>(options.silenced)) {
    fprintf(stderr, "fleet: %zu of %d silent servers were declared lost\n", console.LostAt().size(), options.silenced);
    return false;
  }
  std::sort(errors.begin(), errors.end());
  *largestErrorMs = std::max(std::fabs(errors.front()), std::fabs(errors.back()));
  printf("%d silent servers declared lost, after their last heartbeat plus %d intervals by %.0f to %.0f ms "
         "(median %.0f ms)\n",
         options.silenced, kIntervalsToLoss, errors.front(), errors.back(), errors[errors.size() / 2]);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    fprintf(stderr,
            "usage: fleet [--servers N] [--seconds S] [--silenced K] [--push-ms P]   (N up to 2000, K up to N, P from "
            "10)\n");
    return 2;
  }
  ServerAgents sim;
  if (!sim.Start(options.servers)) {
    fprintf(stderr, "fleet: fleetsim.exe did not start %d servers\n", options.servers);
    return 1;
  }
  bool ok = true;
  for (const FleetServer& server : sim.Servers())
    ok = ok && bench::RegisterServer(server.name.c_str(), server.port);
  if (!ok) fprintf(stderr, "fleet: cannot name the servers in the host directory\n");
  FleetConsole console(options.servers);
  if (ok && !console.Created()) {
    fprintf(stderr, "fleet: cannot create the windows (is DISPLAY set?)\n");
    ok = false;
  }
  cfSetClientType(1);
  cfSetWindowForDisconnectNotification(console.LostWindow());
  Fleet fleet(options.servers, sim, console);

  Latencies reference;
  ok = ok && MeasureReference(fleet, sim, console, &reference);
  const ProcessUsage atStart = MeasureProcessUsage();
  PrintUsage("before connecting", atStart);

  const double connectStart = bench::nowMicros();
  for (int i = 0; i < options.servers && ok; ++i) ok = fleet.Connect(i);
  const double connectSeconds = (bench::nowMicros() - connectStart) / 1e6;
  const double subscribeStart = bench::nowMicros();
  for (int i = 0; i < options.servers && ok; ++i) ok = fleet.Subscribe(i);
  const double subscribeSeconds = (bench::nowMicros() - subscribeStart) / 1e6;
  printf("%d servers connected in %.2f s, subscribed in %.2f s\n", options.servers, connectSeconds, subscribeSeconds);
  const ProcessUsage connected = MeasureProcessUsage();
  PrintUsage("after connecting", connected);

  Latencies pushes;
  ProcessUsage afterRun;
  double lostErrorMs = 0;
  if (ok) {
    sim.SendAll("pace " + std::to_string(options.pushMs));
    console.Pump(2000);  // every server's turn has come once
    console.TakeLatencies();
    console.TakeDispatchLatencies();
    console.Pump(static_cast<DWORD>(options.seconds) * 1000);
    pushes = Summarise(("every server, engine state and sessions each every " + std::to_string(options.pushMs) + " ms")
                           .c_str(),
                       console.TakeLatencies());
    Summarise("  their engine states to the dispatcher", console.TakeDispatchLatencies());
    afterRun = MeasureProcessUsage();
    PrintUsage(("after " + std::to_string(options.seconds) + " s").c_str(), afterRun);
    ok = MeasureLoss(options, fleet, sim, console, &lostErrorMs);
  }
  sim.SendAll("pace 0");
  console.Pump(500);
  const double disconnectStart = bench::nowMicros();
  for (int i = 0; i < options.servers; ++i) fleet.Disconnect(i);
  printf("disconnected in %.2f s\n", (bench::nowMicros() - disconnectStart) / 1e6);
  console.Pump(1000);
  const ProcessUsage atEnd = MeasureProcessUsage();
  PrintUsage("after disconnecting all", atEnd);
  for (const FleetServer& server : sim.Servers()) bench::UnregisterServer(server.name.c_str());
  if (!ok) return 1;
  bench::printSummary("fleet", {{"servers", options.servers},
                                {"connect_s", connectSeconds},
                                {"subscribe_s", subscribeSeconds},
                                {"push_p50_us", pushes.p50},
                                {"push_p99_us", pushes.p99},
                                {"ref_push_p99_us", reference.p99},
                                {"lost_err_ms", lostErrorMs},
                                {"handles_delta", static_cast<double>(atEnd.handles - atStart.handles)},
                                {"private_mb_connected", connected.privateMBytes},
                                {"private_mb_run", afterRun.privateMBytes},
                                {"private_mb_end", atEnd.privateMBytes},
                                {"ratio", pushes.p99 / reference.p99}});
  return 0;
}
