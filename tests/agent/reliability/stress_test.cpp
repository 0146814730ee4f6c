// A busy console: several console threads connect, subscribe, call and
// disconnect the same servers while their Server Agents push at a high rate,
// hang up, go away, fall silent (the watchdog declares them lost) and let
// replies stall, at random moments. The run is bounded in time and follows a
// fixed seed, both printed (ADMAGENT_STRESS_SECONDS and ADMAGENT_STRESS_SEED
// change them). A watchdog thread of the test ends the run with every thread's
// state when one stops making progress; at the end the process holds the
// handles and threads it held at the start.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "agent/core/update_queue.h"
#include "agent/core/update_threads.h"
#include "connect_fixture.h"
#include "console_window.h"
#include "lost_server_window.h"
#include "payload_bytes.h"
#include "peer_faults.h"
#include "process_census.h"
#include "services_model.h"
#include "transport_settings.h"

namespace {

using agentsim::Simulator;

constexpr int kServers = 3;
constexpr int kConsoles = 4;
constexpr DWORD kReplyLimitMs = 1000;
// Longer than any call may rightly take (a stalled reply, a connect waiting
// behind another, a disconnect waiting for a call in flight).
constexpr ULONGLONG kStuckMs = 10000;
const char kHost[] = "127.0.0.001";

DWORD Setting(const char* name, DWORD fallback) {
  char value[16] = "";
  DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? static_cast<DWORD>(strtoul(value, nullptr, 10)) : fallback;
}

// One server's Server Agent: a simulator with the identity and the services.
struct Peer {
  Peer(const std::string& serverName, const agentsim::ServerIdentity& identity) : name(serverName), model(sim, name) {
    identity.Install(sim);
    EXPECT_TRUE(sim.Start());
    HostsEntry entry{};
    lstrcpynA(entry.serverName, name.c_str(), sizeof entry.serverName);
    lstrcpynA(entry.host, kHost, sizeof entry.host);
    lstrcpynA(entry.service, std::to_string(sim.Port()).c_str(), sizeof entry.service);
    EXPECT_EQ(0, VdrlRegSqlHostsAdd(nullptr, &entry));
    model.SetSessions({{7, "ann", "dba", 1, "select 1"}}, false);
  }
  ~Peer() { sim.Stop(); }

  // The heartbeats again once a silence has lasted its time.
  void RestartHeartbeats() {
    if (silentUntil == 0 || GetTickCount64() < silentUntil) return;
    sim.StartHeartbeats(name, 1);
    silentUntil = 0;
  }

  std::string name;
  ULONGLONG silentUntil = 0;  // of the fault thread: when a silence ends (0: none)
  Simulator sim;
  agentsim::ServicesModel model;
};

// What one thread of the run does now, for the watchdog.
struct ThreadState {
  std::atomic<ULONGLONG> progressAt{0};
  std::atomic<const char*> doing{"starting"};
  std::atomic<int> server{-1};
  std::atomic<long> operations{0};

  void Doing(const char* what, int onServer) {
    doing = what;
    server = onServer;
  }
  void Done() {
    ++operations;
    progressAt = GetTickCount64();
    doing = "between operations";
  }
};

class StressTest : public testing::Test {
 protected:
  StressTest() : seed_(Setting("ADMAGENT_STRESS_SEED", 20261221)), seconds_(Setting("ADMAGENT_STRESS_SECONDS", 12)) {
    identity_.users["dbadmin"] = agentsim::Account{"s3cret"};
    settings_.SetDword("ReplyTimeoutMs", kReplyLimitMs);
    settings_.SetDword("CallbackTimeoutMs", kReplyLimitMs);
    for (int i = 0; i < kServers; ++i) names_.push_back("rel_stress" + std::to_string(i));
  }
  void SetUp() override {
    NetrcEntry entry{};
    lstrcpynA(entry.host, kHost, sizeof entry.host);
    lstrcpynA(entry.user, "dbadmin", sizeof entry.user);
    lstrcpynA(entry.password, "s3cret", sizeof entry.password);
    lstrcpynA(entry.flag, "p", sizeof entry.flag);
    ASSERT_EQ(0, VdrlRegNetrc(VDRLREG_NETRC_SAVE, &entry));
    cfSetClientType(1);
  }
  void TearDown() override {
    cfSetClientType(0);
    cfSetWindowForDisconnectNotification(nullptr);
    for (const std::string& name : names_) VdrlRegSqlHostsRemove(nullptr, name.c_str());
    VdrlRegNetrcRemove(kHost);
  }

  void StartPeers() {
    for (const std::string& name : names_) {
      peers_.push_back(std::make_unique<Peer>(name, identity_));
      peers_.back()->sim.StartHeartbeats(name, 1);
    }
  }
  void DisconnectEverything() {
    int status = 0;
    for (const std::string& name : names_)
      while (cfDisconnectFromServer(name.c_str(), &status) == 0) {
      }
  }

  // One console thread's loop, on its own window, until the run ends.
  void Console(int index);
  void PushAtRandom(std::mt19937& rng);
  void InjectFault(std::mt19937& rng);
  // Ends the process with every thread's state when one has stopped.
  void Watch();
  [[noreturn]] void ReportStuck(const char* who);

  std::vector<std::string> names_;
  std::vector<std::unique_ptr<Peer>> peers_;
  agentsim::ServerIdentity identity_;
  RegistryGuard settings_{HKEY_LOCAL_MACHINE, kTransportSettingsKey};
  const DWORD seed_;
  const DWORD seconds_;

  std::atomic<bool> running_{true};   // consoles, pusher and faults go on
  std::atomic<bool> closing_{false};  // consoles may destroy their windows
  std::atomic<int> consolesIdle_{0};
  ThreadState consoles_[kConsoles];
  ThreadState pusher_, faulter_;
  std::atomic<long> connects_{0}, failures_{0}, faults_{0}, pushes_{0};
  std::atomic<bool> watching_{true};
};

void StressTest::Console(int index) {
  std::mt19937 rng(seed_ + static_cast<DWORD>(index));
  ThreadState& me = consoles_[index];
  ConsoleWindow window;
  me.Done();
  while (running_) {
    window.Drain();
    int server = static_cast<int>(rng() % kServers);
    const char* name = names_[static_cast<size_t>(server)].c_str();
    int status = 0;
    int result = 0;
    switch (rng() % 10) {
      case 0:
      case 1:
        me.Doing("cfConnectToServer", server);
        result = cfConnectToServer(name, &status, rng() % 8 == 0 ? 2 : 1);
        if (result == 0) ++connects_;
        break;
      case 2:
        me.Doing("cfDisconnectFromServer", server);
        result = cfDisconnectFromServer(name, &status);
        break;
      case 3: {
        me.Doing("cfAcquireEngineState", server);
        int state = 0;
        result = cfAcquireEngineState(name, window.Get(), &state, &status);
        break;
      }
      case 4: {
        me.Doing("cfAcquireSessions", server);
        SessionArray* sessions = nullptr;
        result = cfAcquireSessions(name, window.Get(), &sessions, &status);
        if (sessions) DeleteList(sessions);
        break;
      }
      case 5: {
        me.Doing("cfAcquireConnectedUsers", server);
        CStringArray* users = nullptr;
        result = cfAcquireConnectedUsers(name, window.Get(), &users, &status);
        delete users;
        break;
      }
      case 6: {
        me.Doing("cfServerMachineName", server);
        char* machine = nullptr;
        result = cfServerMachineName(name, &machine, &status);
        delete[] machine;
        break;
      }
      case 7: {
        me.Doing("cfChangeEngineState", server);
        int state = static_cast<int>(rng() % 9), async = 0;
        result = cfChangeEngineState(name, &state, &status, &async);
        break;
      }
      case 8: {
        me.Doing("cfSnapshotSql", server);
        char* sql = nullptr;
        result = cfSnapshotSql(name, 7, &sql, &status);
        delete[] sql;
        break;
      }
      default:
        me.Doing("cfCeaseEngineStateUpdates", server);
        result = cfCeaseEngineStateUpdates(name, &status);
        break;
    }
    // A console gives up a server whose connection broke.
    if (result != 0 && (status == 7012 || status == 7013)) {
      ++failures_;
      me.Doing("cfDisconnectFromServer after a failure", server);
      cfDisconnectFromServer(name, &status);
    }
    me.Done();
  }
  // The windows stay until no server can post to them any more.
  ++consolesIdle_;
  me.Doing("waiting for the end", -1);
  while (!closing_) {
    window.Drain();
    me.Done();
    Sleep(5);
  }
}

void StressTest::PushAtRandom(std::mt19937& rng) {
  Peer& peer = *peers_[rng() % kServers];
  pusher_.Doing("pushing", static_cast<int>(&peer - peers_[0].get()));
  switch (rng() % 3) {
    case 0: peer.model.SetEngineState(static_cast<int>(rng() % 9), true); break;
    case 1: peer.model.SetUsers({"ann", "bob", std::to_string(rng() % 100)}, true); break;
    default: peer.model.SetSessions({{7, "ann", "dba", static_cast<int32_t>(rng() % 1000), "select 1"}}, true); break;
  }
  ++pushes_;
  pusher_.Done();
}

void StressTest::InjectFault(std::mt19937& rng) {
  int server = static_cast<int>(rng() % kServers);
  Peer& peer = *peers_[static_cast<size_t>(server)];
  faulter_.Doing("injecting a fault", server);
  switch (rng() % 5) {
    case 0: peer.sim.HangUp(); break;
    case 1: peer.sim.GoAway(peer.name); break;
    case 2:
      // Silent past four intervals: the watchdog declares it lost. The
      // heartbeats come back 5 s later (RestartHeartbeats).
      if (peer.silentUntil == 0) {
        peer.sim.StopHeartbeats();
        peer.silentUntil = GetTickCount64() + 5000;
      }
      break;
    case 3: {
      // The next machine-name reply never comes.
      auto answered = std::make_shared<std::atomic<bool>>(false);
      agentsim::Handler answer = peer.sim.HandlerFor(1124);
      peer.sim.Handle(1124, [answer, answered](const agentsim::Request& request) {
        return answered->exchange(true) ? answer(request) : agentsim::Reply::Silence();
      });
      break;
    }
    default: peer.sim.Push(1004, peer.name, agentsim::Ints({0, 1}), FalseLength(-3)); break;
  }
  ++faults_;
  faulter_.Done();
}

void StressTest::Watch() {
  while (watching_) {
    Sleep(200);
    ULONGLONG now = GetTickCount64();
    for (int i = 0; i < kConsoles; ++i)
      if (now - consoles_[i].progressAt > kStuckMs) ReportStuck(("console " + std::to_string(i)).c_str());
    if (running_ && now - pusher_.progressAt > kStuckMs) ReportStuck("the pusher");
    if (running_ && now - faulter_.progressAt > kStuckMs) ReportStuck("the fault injector");
  }
}

void StressTest::ReportStuck(const char* who) {
  ULONGLONG now = GetTickCount64();
  printf("stress: %s made no progress for %llu ms, seed=%lu: deadlocked\n", who, kStuckMs,
         static_cast<unsigned long>(seed_));
  auto print = [now](const char* role, const ThreadState& state) {
    printf("  %-18s %s (server %d), idle %llu ms, %ld operations\n", role, state.doing.load(), state.server.load(),
           now - state.progressAt.load(), state.operations.load());
  };
  for (int i = 0; i < kConsoles; ++i) print(("console " + std::to_string(i)).c_str(), consoles_[i]);
  print("pusher", pusher_);
  print("fault injector", faulter_);
  UpdateQueue* queue = TheUpdateQueue();
  printf("  update queue: %d waiting; servers in the table: %d\n", queue ? queue->Count() : -1,
         TheAgent()->servers.GetSize());
  for (DWORD id : TakeOneCensus().threads) printf("  %s\n", ThreadOrigin(id).c_str());
  fflush(stdout);
  settings_.Restore();
  TerminateProcess(GetCurrentProcess(), 3);
  for (;;) Sleep(1000);
}

TEST_F(StressTest, BusyConsolesAndBadServersEndWithoutACrashADeadlockOrALeak) {
  // Wine makes some objects of its own on first use: one round of everything first.
  StartPeers();
  for (const std::string& name : names_) {
    int status = 0;
    ASSERT_EQ(0, cfConnectToServer(name.c_str(), &status, 2)) << status;
  }
  DisconnectEverything();
  peers_.clear();
  Census before = TakeCensus();

  StartPeers();
  LostServerWindow lostWindow;
  std::thread watchdog([this] { Watch(); });
  std::vector<std::thread> consoles;
  ULONGLONG start = GetTickCount64();
  pusher_.Done();
  faulter_.Done();
  for (int i = 0; i < kConsoles; ++i) consoles_[i].Done();
  for (int i = 0; i < kConsoles; ++i) consoles.emplace_back([this, i] { Console(i); });
  std::thread pusher([this] {
    std::mt19937 rng(seed_ + 100);
    while (running_) {
      for (int i = 0; i < 4; ++i) PushAtRandom(rng);
      Sleep(1);
    }
  });
  std::thread faulter([this] {
    std::mt19937 rng(seed_ + 200);
    while (running_) {
      for (int wait = 100 + static_cast<int>(rng() % 300); wait > 0 && running_; wait -= 10) {
        Sleep(10);
        for (auto& peer : peers_) peer->RestartHeartbeats();
      }
      if (running_) InjectFault(rng);
    }
  });
  long lost = 0;
  std::string name;
  while (GetTickCount64() - start < seconds_ * 1000ULL)
    if (lostWindow.WaitLost(&name, 50)) ++lost;
  running_ = false;
  pusher.join();
  faulter.join();
  while (consolesIdle_ < kConsoles)
    if (lostWindow.WaitLost(&name, 10)) ++lost;
  // Nothing may post to the consoles' windows once every server is gone.
  DisconnectEverything();
  closing_ = true;
  for (std::thread& console : consoles) console.join();
  watching_ = false;
  watchdog.join();
  while (lostWindow.WaitLost(&name, 100)) ++lost;
  long operations = 0;
  for (const ThreadState& state : consoles_) operations += state.operations;
  peers_.clear();
  Census after = TakeCensus();

  printf(
      "stress: seed=%lu seconds=%lu consoles=%d servers=%d operations=%ld connects=%ld failed_calls=%ld "
      "faults=%ld pushes=%ld lost=%ld handles=%u/%u threads=%u/%u\n",
      static_cast<unsigned long>(seed_), static_cast<unsigned long>(seconds_), kConsoles, kServers, operations,
      connects_.load(), failures_.load(), faults_.load(), pushes_.load(), lost,
      static_cast<unsigned>(before.handles.size()), static_cast<unsigned>(after.handles.size()),
      static_cast<unsigned>(before.threads.size()), static_cast<unsigned>(after.threads.size()));
  EXPECT_EQ(before, after) << Difference(before, after);
  EXPECT_EQ(0, TheAgent()->servers.GetSize());
  EXPECT_EQ(0, TheAgent()->connections.GetSize());
  EXPECT_GT(operations, 100);
  EXPECT_GT(faults_.load(), 5);
  EXPECT_GT(lost, 0) << "no server was lost: the faults did not reach the agent";
}

}  // namespace
