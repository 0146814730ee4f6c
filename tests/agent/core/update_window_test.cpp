// Lost servers announced to a real window (message 1145 with a copy of the
// name): the heartbeat watchdog, the going-away message, a hang-up; a message
// for a server gone meanwhile; and console threads calling into the library
// while servers drop, go away and fall silent.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agent/core/process_objects.h"
#include "agent/core/transport.h"
#include "agent/core/update_codes.h"
#include "agent/core/update_queue.h"
#include "agent/core/update_threads.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/update_records.h"
#include "framework/wnd.h"
#include "log_tail.h"
#include "lost_server_window.h"
#include "services_model.h"
#include "update_fixture.h"
#include "window_pump.h"

namespace {

class UpdateWindowTest : public UpdateTest {
 protected:
  UpdateWindowTest() : UpdateTest("update_win") {}
};

TEST_F(UpdateWindowTest, TheWatchdogAnnouncesAServerSilentForFourIntervals) {
  LostServerWindow window;
  Connect();
  sim_.StartHeartbeats(name_, 1);
  ASSERT_TRUE(Eventually([&] {
    ClientAgent* agent = TheAgent();
    CSingleLock guard(agent->connections.Mutex());
    return agent->connections.GetSize() == 1 && agent->connections.GetAt(0)->heartbeatInterval == 1;
  }));
  ULONGLONG silentFrom = GetTickCount64();
  sim_.StopHeartbeats();
  std::string lost;
  ASSERT_TRUE(window.WaitLost(&lost, 20000));
  ULONGLONG silentFor = GetTickCount64() - silentFrom;
  EXPECT_EQ(name_, lost);
  // Four intervals of one second, not three.
  EXPECT_GT(silentFor, 3500u);
  EXPECT_FALSE(IsConnected(name_));
  EXPECT_FALSE(HasConnection(name_));
}

TEST_F(UpdateWindowTest, HeartbeatsReadLateAfterAStalledReceiverStillCount) {
  LostServerWindow window;
  Connect();
  sim_.StartHeartbeats(name_, 1);
  auto interval = [&] {
    ClientAgent* agent = TheAgent();
    CSingleLock guard(agent->connections.Mutex());
    return agent->connections.GetSize() == 1 ? agent->connections.GetAt(0)->heartbeatInterval : -1;
  };
  ASSERT_TRUE(Eventually([&] { return interval() == 1; }));
  {
    // The receiver cannot start a pass for more than four intervals, while
    // the heartbeats go on arriving.
    CSingleLock stall(TheAgent()->connections.Mutex());
    Sleep(5500);
  }
  std::string lost;
  EXPECT_FALSE(window.WaitLost(&lost, 1500)) << lost;
  EXPECT_TRUE(IsConnected(name_));
  sim_.StopHeartbeats();
}

TEST_F(UpdateWindowTest, ABusyServerWhoseHeartbeatLiesBehindMoreThanAPassReadsIsNotLostAfterAStall) {
  LostServerWindow window;
  Connect();
  std::string beat(4, '\0');
  PutInt32(&beat[0], 1);
  ASSERT_TRUE(sim_.Push(kPushHeartbeat, name_, beat));
  ASSERT_TRUE(Eventually([&] {
    ClientAgent* agent = TheAgent();
    CSingleLock guard(agent->connections.Mutex());
    return agent->connections.GetSize() == 1 && agent->connections.GetAt(0)->heartbeatInterval == 1;
  }));
  std::thread busy;
  {
    // Reading the connection is held up for more than four intervals, as when
    // every receiver waits to announce a lost server behind another server's
    // login dialog; meanwhile the server sends far more than one receive takes
    // (32 KB), then its newest heartbeat.
    ServerConnection* connection = nullptr;
    {
      CSingleLock guard(TheAgent()->connections.Mutex());
      connection = TheAgent()->connections.GetAt(0);
    }
    CSingleLock stall(ReceiveLockOf(*connection));
    busy = std::thread([&] {
      sim_.PushBurst(1004, name_, std::string(8, '\0'), 2500);  // 87,500 bytes
      sim_.Push(kPushHeartbeat, name_, beat);
    });
    Sleep(5000);
  }
  busy.join();
  std::string lost;
  EXPECT_FALSE(window.WaitLost(&lost, 1500)) << lost;
  EXPECT_TRUE(IsConnected(name_));
}

TEST_F(UpdateWindowTest, AnnouncedIntervalsAtTheEdgesOfTheWatchdogsArithmetic) {
  const struct {
    int interval;
    bool lost;  // within 1.5 s of the heartbeat
  } cases[] = {
      {0, true},         // four times nothing: lost at the next tick
      {1073742, false},  // four thousand times this passes 2^32: no wrap to 704 ms
      {-1, false},       // read as unsigned: never
  };
  LostServerWindow window;
  for (const auto& c : cases) {
    Connect();
    std::string beat(4, '\0');
    PutInt32(&beat[0], c.interval);
    ASSERT_TRUE(sim_.Push(kPushHeartbeat, name_, beat));
    std::string lost;
    EXPECT_EQ(c.lost, window.WaitLost(&lost, 1500)) << c.interval;
    EXPECT_EQ(!c.lost, IsConnected(name_)) << c.interval;
    DisconnectAll(name_);
  }
}

TEST_F(UpdateWindowTest, APushedEngineStateReachesTheSubscribedWindowThroughItsService) {
  agentsim::ServicesModel model(sim_, name_);
  cfSetClientType(1);
  Connect();
  cfSetClientType(0);
  LostServerWindow window;
  int state = 0;
  int status = 0;
  ASSERT_EQ(0, cfAcquireEngineState(name_.c_str(), window.Get(), &state, &status)) << status;
  std::string payload(8, '\0');
  PutInt32(&payload[0], 0);
  PutInt32(&payload[4], 6);
  ASSERT_TRUE(sim_.Push(1004, name_, payload));
  MSG msg;
  ASSERT_TRUE(window.WaitFor(kNotifyEngineState, &msg, 10000));
  EXPECT_EQ(name_, reinterpret_cast<const char*>(msg.wParam));
  EXPECT_EQ(6, reinterpret_cast<EngineUpdate*>(msg.lParam)->GetState());
  ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  EXPECT_EQ(0, cfCeaseEngineStateUpdates(name_.c_str(), &status)) << status;
}

TEST_F(UpdateWindowTest, AGoingAwayIsAnnouncedForEachReferenceItReleases) {
  LostServerWindow window;
  Connect();
  ConnectAgain();
  ASSERT_TRUE(sim_.GoAway(name_));
  std::string lost;
  ASSERT_TRUE(window.WaitLost(&lost, 10000));
  EXPECT_EQ(name_, lost);
  EXPECT_EQ(2, ReferencesOf(name_)) << "the other console user keeps the server";
  ASSERT_TRUE(sim_.GoAway(name_));
  ASSERT_TRUE(window.WaitLost(&lost, 10000));
  EXPECT_EQ(name_, lost);
  EXPECT_FALSE(IsConnected(name_));
  EXPECT_FALSE(HasConnection(name_));
}

TEST_F(UpdateWindowTest, AHangUpIsAnnounced) {
  LostServerWindow window;
  Connect();
  sim_.HangUp();
  std::string lost;
  ASSERT_TRUE(window.WaitLost(&lost, 10000));
  EXPECT_EQ(name_, lost);
  EXPECT_FALSE(IsConnected(name_));
}

TEST_F(UpdateWindowTest, APushForAServerDisconnectedMeanwhileIsDestroyedWithoutEffect) {
  LostServerWindow window;
  Connect();
  ClientAgent* agent = TheAgent();
  {
    // The dispatcher waits for the table while the console disconnects.
    CSingleLock table(agent->servers.Mutex());
    ASSERT_TRUE(sim_.Push(1011, name_, "first"));
    ASSERT_TRUE(sim_.GoAway(name_));
    // The dispatcher holds the first update; the going-away waits in the queue.
    ASSERT_TRUE(Eventually([&] {
      return TheUpdateQueue()->Count() == 1 && TheUpdateQueue()->Holds(name_.c_str(), kPushGoingAway);
    }));
    int status = 0;
    ASSERT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status));
  }
  ASSERT_TRUE(WaitDispatched(2));
  std::vector<Dispatched> seen = DispatchedSoFar();
  EXPECT_EQ(1011, seen[0].code);
  EXPECT_EQ(kPushGoingAway, seen[1].code);
  EXPECT_FALSE(seen[0].routed);
  EXPECT_FALSE(seen[1].routed);
  std::string lost;
  EXPECT_FALSE(window.WaitLost(&lost, 300)) << lost;
}

TEST_F(UpdateWindowTest, AServerLostWithARequestInFlightLeavesTheTableAtOnce) {
  const struct {
    const char* what;
    bool silent;  // falls silent (the watchdog), else goes away
  } cases[] = {{"going away", false}, {"silent", true}};
  LostServerWindow window;
  for (const auto& c : cases) {
    Connect();
    // The Server Agent answers the request only when the test lets it (at the
    // latest after 20 s); under Wine closing the request connection waits for
    // a request in flight on it.
    HANDLE answer = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    sim_.Handle(1124, [&](const agentsim::Request&) {
      WaitForSingleObject(answer, 20000);
      return agentsim::Reply::Status(0, std::string("box\0", 4));
    });
    std::atomic<bool> returned{false};
    std::thread call([&] {
      char* machine = nullptr;
      int status = 0;
      cfServerMachineName(name_.c_str(), &machine, &status);
      delete[] machine;
      returned = true;
    });
    if (c.silent) {
      sim_.StartHeartbeats(name_, 1);
      ASSERT_TRUE(Eventually([&] {
        ClientAgent* agent = TheAgent();
        CSingleLock guard(agent->connections.Mutex());
        return agent->connections.GetSize() == 1 && agent->connections.GetAt(0)->heartbeatInterval == 1;
      }));
    }
    ASSERT_TRUE(Eventually([&] {
      for (const agentsim::Request& request : sim_.Requests())
        if (request.code == 1124) return true;
      return false;
    }));
    ULONGLONG lost = GetTickCount64();
    if (c.silent)
      sim_.StopHeartbeats();
    else
      ASSERT_TRUE(sim_.GoAway(name_));
    // Asking whether the server is connected takes the table, as every call
    // and every other server's notification does: it is free while the request
    // waits.
    EXPECT_TRUE(Eventually([&] { return !IsConnected(name_); })) << c.what;
    EXPECT_LT(GetTickCount64() - lost, 10000u) << c.what << ": the table waited for the request";
    EXPECT_FALSE(returned) << c.what << ": the request was still in flight";
    std::string name;
    EXPECT_TRUE(window.WaitLost(&name, 10000)) << c.what;
    SetEvent(answer);
    call.join();
    CloseHandle(answer);
    EXPECT_FALSE(HasConnection(name_)) << c.what;
  }
}

// The console disconnects and connects the same name again while the loss of
// the earlier connection is still on its way (the receiver waiting for the
// table with it noted as lost, or its going-away message queued): the new
// connection stays, and nobody is told.
class ReconnectedServerTest : public UpdateWindowTest {
 protected:
  // Under the table's lock, as a console thread in a long call holds it.
  void ReconnectWhile(const std::function<void()>& loseTheFirst) {
    CSingleLock table(TheAgent()->servers.Mutex());
    loseTheFirst();
    int status = 0;
    ASSERT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status));
    Connect();
  }
  // The loss of the first connection has been dealt with once a push on the
  // new one has been routed: the receiver and the dispatcher take them in turn.
  void ExpectTheNewConnectionKept(LostServerWindow& window) {
    size_t before = DispatchedSoFar().size();
    ASSERT_TRUE(sim_.Push(1011, name_, "new"));
    ASSERT_TRUE(Eventually([&] {
      for (const Dispatched& d : DispatchedSoFar())
        if (d.payload == "new") return true;
      return false;
    }));
    std::vector<Dispatched> seen = DispatchedSoFar();
    for (size_t i = before; i < seen.size(); ++i) EXPECT_EQ(seen[i].payload == "new", seen[i].routed) << seen[i].code;
    EXPECT_TRUE(IsConnected(name_));
    EXPECT_TRUE(HasConnection(name_));
    std::string lost;
    EXPECT_FALSE(window.WaitLost(&lost, 300)) << lost;
  }
};

TEST_F(ReconnectedServerTest, AGoingAwayOfTheEarlierConnectionStillQueued) {
  LostServerWindow window;
  Connect();
  ReconnectWhile([&] {
    ASSERT_TRUE(sim_.Push(1011, name_, "first"));  // the dispatcher takes it and waits for the table
    ASSERT_TRUE(sim_.GoAway(name_));
    ASSERT_TRUE(Eventually([&] {
      return TheUpdateQueue()->Count() == 1 && TheUpdateQueue()->Holds(name_.c_str(), kPushGoingAway);
    }));
  });
  ExpectTheNewConnectionKept(window);
}

TEST_F(ReconnectedServerTest, AHangUpOfTheEarlierConnectionNotedByTheReceiver) {
  LostServerWindow window;
  Connect();
  ReconnectWhile([&] {
    LogTail log;
    sim_.HangUp();
    // Noted as lost in the pass that logs it; announced once the table is free.
    ASSERT_TRUE(Eventually([&] {
      for (const std::string& line : log.Lines())
        if (MessageOf(line).find("Receive fails for async socket") == 0) return true;
      return false;
    }));
  });
  ExpectTheNewConnectionKept(window);
}

// Console threads connect, read, ask and disconnect while one simulator hangs
// up, one goes away again and again and one falls silent.
class UpdateStressTest : public UpdateTest {
 protected:
  UpdateStressTest() : UpdateTest("update_st0") {}
  void SetUp() override {
    UpdateTest::SetUp();
    for (int i = 1; i < 3; ++i) {
      auto sim = std::make_unique<agentsim::Simulator>();
      ASSERT_TRUE(sim->Start());
      names_.push_back("update_st" + std::to_string(i));
      Register(names_.back(), "127.0.0.1", std::to_string(sim->Port()));
      others_.push_back(std::move(sim));
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < others_.size(); ++i) {
      DisconnectAll(names_[i]);
      others_[i]->Stop();
      VdrlRegSqlHostsRemove(nullptr, names_[i].c_str());
    }
    UpdateTest::TearDown();
  }
  std::vector<std::string> names_;
  std::vector<std::unique_ptr<agentsim::Simulator>> others_;
};

TEST_F(UpdateStressTest, CallsSucceedOrFailCleanlyWhileServersAreLost) {
  LostServerWindow window;
  int serversBefore = DBServer::Live();
  int connectionsBefore = ServerConnection::Live();
  std::vector<std::string> all = {name_, names_[0], names_[1]};
  sim_.StartHeartbeats(name_, 1);
  Connect();  // held until the watchdog takes it
  std::atomic<bool> stop{false};
  std::atomic<int> calls{0};
  std::atomic<int> unclean{0};
  // Each call's status is read after the call has returned.
  auto check = [&](int result, const int& status) {
    ++calls;
    if (!(result == 0 || (result == -1 && status != 0))) ++unclean;
  };
  std::vector<std::thread> console;
  for (int t = 0; t < 4; ++t) {
    console.emplace_back([&, t] {
      for (int round = t; !stop; ++round) {
        const char* name = all[static_cast<size_t>(round) % all.size()].c_str();
        int status = 0;
        check(cfConnectToServer(name, &status, 1), status);
        CString version;
        status = 0;
        int result = cfGetServerVersionString(name, &version);
        if (result != 0 && result != -1) ++unclean;
        char* machine = nullptr;
        status = 0;
        check(cfServerMachineName(name, &machine, &status), status);
        delete[] machine;
        status = 0;
        check(cfDisconnectFromServer(name, &status), status);
      }
    });
  }
  std::thread chaos([&] {
    for (int step = 0; !stop; ++step) {
      if (step == 5) sim_.StopHeartbeats();  // the first server falls silent
      {
        // Not in the middle of a connection set-up (which holds the table): a
        // set-up whose call-back never comes would only wait for its time limit.
        CSingleLock table(TheAgent()->servers.Mutex());
        others_[0]->HangUp();
        if (step % 2) others_[1]->GoAway(names_[1]);
      }
      Sleep(200);
    }
  });
  int announced = 0;
  ULONGLONG end = GetTickCount64() + 8000;
  std::string lost;
  while (GetTickCount64() < end)
    if (window.WaitLost(&lost, static_cast<DWORD>(end - GetTickCount64()))) ++announced;
  stop = true;
  for (std::thread& t : console) t.join();
  chaos.join();
  for (const std::string& name : all) DisconnectAll(name);
  EXPECT_GT(calls.load(), 0);
  EXPECT_EQ(0, unclean.load());
  EXPECT_GT(announced, 0);
  EXPECT_EQ(0, TheAgent()->servers.GetSize()) << "no server is left behind";
  EXPECT_EQ(0, TheAgent()->connections.GetSize()) << "no connection is left behind";
  EXPECT_EQ(serversBefore, DBServer::Live()) << "every server object was destroyed";
  EXPECT_EQ(connectionsBefore, ServerConnection::Live()) << "every connection object was destroyed";
}

}  // namespace
