// Faults while connected: the update connection hung up in the middle of a
// message, a false length or bytes that are no message on it, a heartbeat that
// stops; a request connection that stalls or hangs up in the middle of a
// reply while pushes are being dispatched, also the request the dispatcher
// itself makes for the next critical file. The console gets 1145 or a failure
// status within the time limits, never a crash or a hang; the process holds
// what it held before, and the server can be connected again.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "backup_model.h"
#include "console_window.h"
#include "fresh_peer_fixture.h"
#include "log_tail.h"
#include "lost_server_window.h"
#include "payload_bytes.h"
#include "peer_faults.h"
#include "services_model.h"
#include "transport_settings.h"

namespace {

using agentsim::Faults;
using agentsim::Reply;
using agentsim::Request;
using agentsim::Simulator;

constexpr DWORD kReplyLimitMs = 1000;
const char kHungUp[] = "Receive fails for async socket, Winsock Error = 10054";
const char kBadLength[] = "Receive fails for async socket, Winsock Error = 10040";

std::vector<std::string> Messages(const LogTail& tail) {
  std::vector<std::string> messages;
  for (const std::string& line : tail.Lines()) messages.push_back(MessageOf(line));
  return messages;
}

class ConnectedFaultsTest : public FreshPeerTest {
 protected:
  ConnectedFaultsTest() : FreshPeerTest("rel_faults", "017700000001") {
    settings_.SetDword("ReplyTimeoutMs", kReplyLimitMs);
  }

  // Connected without a login as a console of that type.
  void ConnectAs(int clientType) {
    cfSetClientType(clientType);
    int status = -5;
    ASSERT_EQ(0, cfConnectToServer(name_.c_str(), &status, 1)) << status;
  }
  void TearDown() override {
    cfSetClientType(0);
    FreshPeerTest::TearDown();
  }

  // Pushes engine states while it lives; the dispatcher's routed pushes are
  // counted.
  class Pusher {
   public:
    Pusher(Simulator& sim, const std::string& name)
        : thread_([this, &sim, name] {
            for (int state = 0; !stop_; ++state) {
              sim.Push(1004, name, agentsim::Ints({0, state % 50}));
              Sleep(5);
            }
          }) {}
    ~Pusher() {
      stop_ = true;
      thread_.join();
    }

   private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
  };

  RegistryGuard settings_{HKEY_LOCAL_MACHINE, kTransportSettingsKey};
};

// The update connection's faults: each loses the server, announced at once
// (the watchdog's four intervals for the last two), with the log line of the
// update socket's failure.
TEST_F(ConnectedFaultsTest, AFaultOfTheUpdateConnectionLosesTheServerAndItsAnnouncementReachesTheConsole) {
  struct Row {
    const char* label;
    std::function<void(Simulator&, const std::string&)> fault;
    std::vector<std::string> log;
    DWORD withinMs;
  } rows[] = {
      {"the peer hangs up between messages", [](Simulator& sim, const std::string&) { sim.HangUp(); }, {kHungUp}, 3000},
      {"the peer hangs up inside a header",
       [](Simulator& sim, const std::string& name) {
         sim.Push(1004, name, agentsim::Ints({0, 5}), HangUpAfter(10));
       },
       {kHungUp},
       3000},
      {"the peer hangs up inside a payload",
       [](Simulator& sim, const std::string& name) {
         sim.Push(1004, name, agentsim::Ints({0, 5}), HangUpAfter(30));
       },
       {kHungUp},
       3000},
      {"a negative length",
       [](Simulator& sim, const std::string& name) {
         sim.Push(1004, name, agentsim::Ints({0, 5}), FalseLength(-5));
       },
       {kBadLength},
       3000},
      {"a length beyond the largest message",
       [](Simulator& sim, const std::string& name) {
         sim.Push(1004, name, agentsim::Ints({0, 5}), FalseLength(0x7FFFFFF0));
       },
       {kBadLength},
       3000},
      {"bytes that are no message",
       [](Simulator& sim, const std::string& name) { sim.Push(1004, name, "", Garbage()); },
       {kBadLength},
       3000},
      // The heartbeats behind the false length are read as its payload: the
      // stream is out of step, and the watchdog sees the silence.
      {"a length beyond the bytes sent, heartbeats going on",
       [](Simulator& sim, const std::string& name) {
         sim.Push(1004, name, agentsim::Ints({0, 5}), FalseLength(100000));
       },
       {},
       9000},
      {"the heartbeat stops", [](Simulator& sim, const std::string&) { sim.StopHeartbeats(); }, {}, 9000},
  };
  LostServerWindow window;
  for (const auto& row : rows) {
    RunCase(row.label, nullptr, [&](Simulator& sim) {
      ConnectAs(1);
      ASSERT_TRUE(sim.WaitForSessions(1, 5000));
      sim.StartHeartbeats(name_, 1);
      ASSERT_TRUE(Eventually([&] {
        CSingleLock guard(TheAgent()->connections.Mutex());
        return ConnectionCount() == 1 && TheAgent()->connections.GetAt(0)->heartbeatInterval == 1;
      })) << row.label;
      LogTail tail;
      ULONGLONG start = GetTickCount64();
      row.fault(sim, name_);
      std::string lost;
      EXPECT_TRUE(window.WaitLost(&lost, row.withinMs)) << row.label;
      EXPECT_EQ(name_, lost) << row.label;
      EXPECT_LE(GetTickCount64() - start, row.withinMs) << row.label;
      EXPECT_FALSE(IsConnected()) << row.label;
      EXPECT_EQ(0, ConnectionCount()) << row.label;
      EXPECT_EQ(row.log, Messages(tail)) << row.label;
      sim.StopHeartbeats();
    });
  }
}

// A reply that stalls, breaks off or lies about its length while pushes keep
// coming: the call fails within the reply limit with its status, the pushes
// are dispatched meanwhile, and the console can connect the server again.
TEST_F(ConnectedFaultsTest, ARequestThatFailsWhilePushesAreDispatchedFailsInTimeAndTheServerCanBeConnectedAgain) {
  struct Row {
    const char* label;
    std::function<Reply(const Request&)> reply;
    std::string line;
    bool stalls;  // the call waits out the reply limit, while pushes go on
    bool lost;    // the hang-up takes the update connection too
  } rows[] = {
      {"the reply never comes", [](const Request&) { return Reply::Silence(); },
       "Receive fails for sync socket, Winsock Error = 10060", true, false},
      {"the peer hangs up inside the reply",
       [](const Request&) {
         Reply reply = Reply::Status(0, agentsim::Ints({0}));
         reply.faults = HangUpAfter(30);
         return reply;
       },
       "Receive fails for sync socket, Winsock Error = 10054", false, true},
      {"a negative length",
       [](const Request&) {
         Reply reply = Reply::Status(0, agentsim::Ints({0}));
         reply.faults = FalseLength(-1);
         return reply;
       },
       "Receive fails for sync socket, Winsock Error = 10040", false, false},
  };
  LostServerWindow window;
  for (const auto& row : rows) {
    RunCase(row.label, nullptr, [&](Simulator& sim) {
      agentsim::ServicesModel model(sim, name_);
      ConnectAs(1);
      ASSERT_TRUE(sim.WaitForSessions(1, 5000));
      ConsoleWindow engine;
      int state = 0, status = -5;
      ASSERT_EQ(0, cfAcquireEngineState(name_.c_str(), engine.Get(), &state, &status)) << status;
      sim.Handle(1020, row.reply);
      int dispatchedBefore = Dispatched();
      LogTail tail;
      ULONGLONG start = GetTickCount64();
      SessionArray* sessions = nullptr;
      int result;
      {
        Pusher pusher(sim, name_);
        result = cfAcquireSessions(name_.c_str(), engine.Get(), &sessions, &status);
      }
      ULONGLONG took = GetTickCount64() - start;
      EXPECT_EQ(-1, result) << row.label;
      EXPECT_EQ(nullptr, sessions) << row.label;
      EXPECT_EQ(7013, status) << row.label;
      EXPECT_LE(took, kReplyLimitMs + 1000) << row.label;
      if (row.stalls) {
        EXPECT_GT(Dispatched(), dispatchedBefore + 10) << row.label << ": the pushes waited for the call";
      }
      std::vector<std::string> log = Messages(tail);
      ASSERT_FALSE(log.empty()) << row.label;
      EXPECT_EQ(row.line, log[0]) << row.label;
      if (row.lost) {
        std::string lost;
        EXPECT_TRUE(window.WaitLost(&lost, 3000)) << row.label;
      } else {
        // Out of step: later requests fail at once, until the console connects anew.
        char* machine = nullptr;
        EXPECT_EQ(-1, cfServerMachineName(name_.c_str(), &machine, &status)) << row.label;
        EXPECT_EQ(7013, status) << row.label;
        EXPECT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status)) << row.label;
      }
      EXPECT_FALSE(IsConnected()) << row.label;
      ConnectAs(1);
      char* machine = nullptr;
      EXPECT_EQ(0, cfServerMachineName(name_.c_str(), &machine, &status)) << row.label << ": " << status;
      delete[] machine;
      EXPECT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status)) << row.label;
    });
  }
}

// The request for the next critical file goes out on the dispatcher thread
// under the server table's lock. When it stalls, every console call waits,
// but no longer than the reply limit; the copy then reports the failed
// request, and the server can be connected again.
TEST_F(ConnectedFaultsTest, AStalledRequestOfTheDispatcherHoldsTheConsoleNoLongerThanTheReplyLimit) {
  RunCase("the request for the second critical file never gets its reply", nullptr, [&](Simulator& sim) {
    agentsim::BackupModel backup(sim, name_);
    backup.SetChunkSize(100);
    backup.SetCriticalFile(1, "one.cfg", std::string(350, '1'));
    agentsim::Handler answer = sim.HandlerFor(1136);
    std::atomic<bool> secondAsked{false};
    sim.Handle(1136, [&, answer](const Request& request) {
      if (agentsim::IntAt(request.payload, 0) != 2) return answer(request);
      secondAsked = true;
      return Reply::Silence();
    });
    ConnectAs(1);
    ASSERT_TRUE(sim.WaitForSessions(1, 5000));
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string media = std::string(temp) + "rel_faults_" + std::to_string(GetCurrentProcessId()) + "_";
    ConsoleWindow copy;
    int status = -5;
    ASSERT_EQ(0, cfBackupCriticalFiles(name_.c_str(), copy.Get(), &status, media.c_str())) << status;
    ASSERT_TRUE(Eventually([&] { return secondAsked.load(); }));
    // The dispatcher waits for the reply under the table's lock: a call now
    // waits too, and then finds the request stream out of step.
    ULONGLONG start = GetTickCount64();
    char* machine = nullptr;
    EXPECT_EQ(-1, cfServerMachineName(name_.c_str(), &machine, &status));
    EXPECT_EQ(7013, status);
    EXPECT_LE(GetTickCount64() - start, kReplyLimitMs + 1000);
    // 1139 names the file and carries the failed request's status.
    unsigned file = 0, code = 0;
    std::string progress = copy.Await(kNotifyBackupProgress);
    ASSERT_EQ(2, sscanf(progress.c_str(), "1139 %u %u", &file, &code)) << progress;
    EXPECT_EQ(2u, file);
    EXPECT_EQ(7013u, code) << progress;
    EXPECT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status));
    DeleteFileA((media + "one.cfg").c_str());
  });
}

}  // namespace
