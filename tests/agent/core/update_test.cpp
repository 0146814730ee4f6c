// The update channel without a window: the queue, the routing table, pushed
// messages on their way to the dispatcher, heartbeats, hang-ups and the
// watchdog that stays quiet while no window wants to hear of lost servers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agent/core/dispatch.h"
#include "agent/core/process_objects.h"
#include "agent/core/transport.h"
#include "agent/core/update_codes.h"
#include "agent/core/update_queue.h"
#include "heap_usage.h"
#include "log_tail.h"
#include "update_fixture.h"

namespace {

// An update that counts its destruction.
class CountedUpdate : public AsyncUpdate {
 public:
  CountedUpdate(int code, int* destroyed) : AsyncUpdate(BuildMessage(code, "q", nullptr, 0), kHeaderSize), count(destroyed) {}
  ~CountedUpdate() override { ++*count; }
  int* count;
};

int CodeOf(AsyncUpdate* update) { return GetInt32(update->buffer); }

TEST(UpdateQueueTest, HandsOutInArrivalOrderAndSignalsWhenUpdatesArrive) {
  int destroyed = 0;
  {
    UpdateQueue queue;
    ASSERT_NE(nullptr, queue.Event());
    EXPECT_EQ(nullptr, queue.Get());
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(queue.Event(), 0));
    for (int code : {1, 2, 3}) queue.Put(new CountedUpdate(code, &destroyed));
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(queue.Event(), 0));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(queue.Event(), 0)) << "auto-reset";
    EXPECT_EQ(3, queue.Count());
    // What the services ask before posting a notification that a newer
    // update of the same kind will supersede.
    EXPECT_TRUE(queue.Holds("q", 2));
    EXPECT_FALSE(queue.Holds("q", 9));
    EXPECT_FALSE(queue.Holds("Q", 2)) << "names are exact";
    EXPECT_FALSE(queue.Holds(nullptr, 2));
    AsyncUpdate* first = queue.Get();
    AsyncUpdate* second = queue.Get();
    EXPECT_EQ(1, CodeOf(first));
    EXPECT_EQ(2, CodeOf(second));
    delete first;
    delete second;
    // Emptied and filled again: the dispatcher is woken again.
    queue.Put(new CountedUpdate(4, &destroyed));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(queue.Event(), 0)) << "3 still queued";
    AsyncUpdate* third = queue.Get();
    AsyncUpdate* fourth = queue.Get();
    EXPECT_EQ(3, CodeOf(third));
    EXPECT_EQ(4, CodeOf(fourth));
    EXPECT_EQ(nullptr, queue.Get());
    delete third;
    delete fourth;
    queue.Put(new CountedUpdate(5, &destroyed));
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(queue.Event(), 0));
    queue.Put(new CountedUpdate(6, &destroyed));
    EXPECT_EQ(4, destroyed);
  }
  EXPECT_EQ(6, destroyed) << "the updates still queued go with the queue";
}

// What the receiver takes in one wake-up goes to the queue at once: in order,
// after what waited already, with one signal when the queue was empty.
TEST(UpdateQueueTest, UpdatesPutTogetherKeepTheirOrderAndSignalOnce) {
  int destroyed = 0;
  UpdateQueue queue;
  AsyncUpdate* first[] = {new CountedUpdate(1, &destroyed), new CountedUpdate(2, &destroyed)};
  queue.Put(first, 2);
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(queue.Event(), 0));
  AsyncUpdate* second[] = {new CountedUpdate(3, &destroyed), new CountedUpdate(4, &destroyed)};
  queue.Put(second, 2);
  queue.Put(second, 0);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(queue.Event(), 0)) << "the queue held updates";
  EXPECT_EQ(4, queue.Count());
  for (int code : {1, 2, 3, 4}) {
    AsyncUpdate* update = queue.Get();
    ASSERT_NE(nullptr, update);
    EXPECT_EQ(code, CodeOf(update));
    delete update;
  }
  EXPECT_EQ(nullptr, queue.Get());
  EXPECT_EQ(4, destroyed);
}

TEST(UpdateRouteTest, EveryPushedCodeHasItsRoute) {
  const struct {
    int code;
    UpdateRoute route;
  } cases[] = {
      {1004, UpdateRoute::kEngineAndSpaces}, {1119, UpdateRoute::kEngineAndSpaces},
      {1011, UpdateRoute::kConnectedUsers},  {1022, UpdateRoute::kSessions},
      {1030, UpdateRoute::kAlerts},          {1044, UpdateRoute::kAlerts},
      {1066, UpdateRoute::kSpaces},          {1067, UpdateRoute::kSpaces},
      {1088, UpdateRoute::kReports},         {1090, UpdateRoute::kReports},
      {1091, UpdateRoute::kReports},         {1092, UpdateRoute::kReports},
      {1126, UpdateRoute::kBackupRestore},   {1127, UpdateRoute::kBackupRestore},
      {1138, UpdateRoute::kBackupRestore},   {2003, UpdateRoute::kGoingAway},
      {2007, UpdateRoute::kNone},            {1089, UpdateRoute::kNone},
      {0, UpdateRoute::kNone},               {-1, UpdateRoute::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(c.route, RouteOf(c.code)) << c.code;
}

class UpdateChannelTest : public UpdateTest {
 protected:
  // Servers of a test beyond the fixture's own: disconnected and taken out of
  // the directory when it ends.
  struct ExtraServers {
    std::vector<std::string> names;
    ~ExtraServers() {
      for (const std::string& name : names) {
        DisconnectAll(name);
        VdrlRegSqlHostsRemove(nullptr, name.c_str());
      }
    }
  };
};

TEST_F(UpdateChannelTest, PushedMessagesReachTheDispatcherInOrderAsTheirConnectionsServer) {
  Connect();
  // The header's name is the sender's word: the message belongs to the server
  // whose connection carried it.
  ASSERT_TRUE(sim_.Push(1022, "someone_else", "abc"));
  ASSERT_TRUE(sim_.Push(1004, name_, std::string(5000, 'x')));
  ASSERT_TRUE(sim_.Push(4242, "", ""));
  ASSERT_TRUE(WaitDispatched(3));
  std::vector<Dispatched> seen = DispatchedSoFar();
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(1022, seen[0].code);
  EXPECT_EQ("abc", seen[0].payload);
  EXPECT_EQ(1004, seen[1].code);
  EXPECT_EQ(std::string(5000, 'x'), seen[1].payload);
  EXPECT_EQ(4242, seen[2].code);
  for (const Dispatched& d : seen) {
    EXPECT_EQ(name_, d.serverName);
    EXPECT_TRUE(d.routed);
  }
  EXPECT_TRUE(IsConnected(name_));
}

TEST_F(UpdateChannelTest, MessagesInTinySegmentsAndManyInOneSegmentAllArrive) {
  Connect();
  agentsim::Faults pieces;
  pieces.segmentSize = 1;
  ASSERT_TRUE(sim_.Push(1011, name_, "split", pieces));
  ASSERT_TRUE(sim_.PushBurst(1030, name_, "b", 500));
  ASSERT_TRUE(WaitDispatched(501));
  std::vector<Dispatched> seen = DispatchedSoFar();
  EXPECT_EQ(1011, seen[0].code);
  EXPECT_EQ("split", seen[0].payload);
  for (size_t i = 1; i < seen.size(); ++i) ASSERT_EQ(1030, seen[i].code) << i;
}

// The connection of the server in the agent's list (under its lock, read by value).
struct HeartbeatFields {
  int interval;
  int since;
};
HeartbeatFields HeartbeatOf(const std::string& name) {
  ClientAgent* agent = TheAgent();
  CSingleLock guard(agent->connections.Mutex());
  for (int i = 0; i < agent->connections.GetSize(); ++i) {
    ServerConnection* connection = agent->connections.GetAt(i);
    if (name == connection->Name()) return HeartbeatFields{connection->heartbeatInterval, connection->sinceHeartbeat};
  }
  return HeartbeatFields{-1, -1};
}

TEST_F(UpdateChannelTest, AHeartbeatNeverReachesTheQueue) {
  Connect();
  EXPECT_EQ(999999, HeartbeatOf(name_).interval);
  std::string interval(4, '\0');
  PutInt32(&interval[0], 7);
  ASSERT_TRUE(sim_.Push(kPushHeartbeat, name_, interval));
  ASSERT_TRUE(sim_.Push(1011, name_, "after"));
  ASSERT_TRUE(WaitDispatched(1));
  EXPECT_EQ(7, HeartbeatOf(name_).interval);
  // A heartbeat too short to hold its interval is refused with a log line.
  LogTail tail;
  ASSERT_TRUE(sim_.Push(kPushHeartbeat, name_, "ab"));
  ASSERT_TRUE(sim_.Push(1011, name_, "last"));
  ASSERT_TRUE(WaitDispatched(2));
  std::vector<Dispatched> seen = DispatchedSoFar();
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ("after", seen[0].payload);
  EXPECT_EQ("last", seen[1].payload);
  EXPECT_EQ(7, HeartbeatOf(name_).interval);
  std::vector<std::string> lines = tail.Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Receive fails for async socket, Winsock Error = 10040", MessageOf(lines[0]));
  EXPECT_TRUE(IsConnected(name_));
}

TEST_F(UpdateChannelTest, AHangUpOnTheUpdateConnectionDisconnectsAtOnceEvenWithoutAWindow) {
  Connect();
  ConnectAgain();  // one reference goes at once, the other at the next tick
  LogTail tail;
  sim_.HangUp();
  // No window is set, so the watchdog never declares the server lost: only the
  // zero-byte read can disconnect it.
  ASSERT_TRUE(Eventually([&] { return !IsConnected(name_); }));
  EXPECT_FALSE(HasConnection(name_));
  std::vector<std::string> lines = tail.Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Receive fails for async socket, Winsock Error = 10054", MessageOf(lines[0]));
}

TEST_F(UpdateChannelTest, AFalseLengthOnTheUpdateConnectionIsACleanError) {
  Connect();
  LogTail tail;
  agentsim::Faults lie;
  lie.falseLength = true;
  lie.length = -5;
  ASSERT_TRUE(sim_.Push(1011, name_, "x", lie));
  ASSERT_TRUE(Eventually([&] { return !IsConnected(name_); }));
  EXPECT_FALSE(HasConnection(name_));
  std::vector<std::string> lines = tail.Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Receive fails for async socket, Winsock Error = 10040", MessageOf(lines[0]));
  EXPECT_TRUE(DispatchedSoFar().empty());
}

TEST_F(UpdateChannelTest, WithoutAWindowASilentServerStaysConnected) {
  Connect();
  sim_.StartHeartbeats(name_, 1);
  ASSERT_TRUE(Eventually([&] { return HeartbeatOf(name_).interval == 1; }));
  sim_.StopHeartbeats();
  // Well past four intervals of one second.
  ASSERT_TRUE(Eventually([&] { return HeartbeatOf(name_).since > 5000; }, 15000));
  EXPECT_TRUE(IsConnected(name_));
  EXPECT_TRUE(HasConnection(name_));
}

TEST_F(UpdateChannelTest, AGoingAwayReleasesOneReference) {
  Connect();
  ConnectAgain();  // a second console user of the same server
  EXPECT_EQ(3, ReferencesOf(name_));
  ASSERT_TRUE(sim_.GoAway(name_));
  ASSERT_TRUE(WaitDispatched(1));
  EXPECT_EQ(2, ReferencesOf(name_));
  EXPECT_TRUE(HasConnection(name_));
  ASSERT_TRUE(sim_.GoAway(name_));
  ASSERT_TRUE(WaitDispatched(2));
  EXPECT_FALSE(IsConnected(name_));
  EXPECT_FALSE(HasConnection(name_));
}


TEST_F(UpdateChannelTest, ACallInProgressKeepsItsServerWhileAGoingAwayDisconnectsIt) {
  Connect();
  HANDLE answer = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  sim_.Handle(1124, [&](const agentsim::Request&) {
    WaitForSingleObject(answer, 10000);
    return agentsim::Reply::Status(0, std::string("box\0", 4));
  });
  int result = 0;
  int status = 0;
  std::thread call([&] {
    char* machine = nullptr;
    result = cfServerMachineName(name_.c_str(), &machine, &status);
    delete[] machine;
  });
  ASSERT_TRUE(Eventually([&] { return !sim_.Requests().empty(); }));
  ASSERT_TRUE(sim_.GoAway(name_));
  // Under Wine shutting the socket down does not wake a receive blocked in
  // another thread; only the peer's closing does, and this Server Agent is busy
  // in its handler: the call keeps its request socket until it has its reply.
  Sleep(50);
  SetEvent(answer);
  ASSERT_TRUE(WaitDispatched(1));
  call.join();
  CloseHandle(answer);
  EXPECT_FALSE(IsConnected(name_));
  EXPECT_FALSE(HasConnection(name_));
  // The call ended cleanly on its pinned server: an answer, or a failure with
  // its status when the connection closed first.
  EXPECT_TRUE(result == 0 || (result == -1 && status != 0)) << result << " " << status;
}

// A connection closed while its receive is in flight is let go once that
// receive comes back cancelled: connecting and disconnecting again and again
// leaves nothing behind, each connection's pushes reach its own server, and
// another server's pushes keep coming in order meanwhile.
TEST_F(UpdateChannelTest, ConnectionsClosedWhileTheirReceivesAreInFlightAreLetGo) {
  agentsim::Simulator other;
  ASSERT_TRUE(other.Start());
  const std::string otherName = "update_other";
  ExtraServers extra{{otherName}};
  Register(otherName, "127.0.0.1", std::to_string(other.Port()));
  int status = 0;
  ASSERT_EQ(0, cfConnectToServer(otherName.c_str(), &status, 1)) << status;
  ASSERT_TRUE(other.WaitForSessions(1, 10000));
  const int kWarmUp = 5;
  const int kRounds = 20;
  auto round = [&](int i) {
    Connect();
    ASSERT_TRUE(sim_.Push(1011, name_, "mine" + std::to_string(i)));
    ASSERT_TRUE(other.Push(1011, otherName, "other" + std::to_string(i)));
    ASSERT_TRUE(WaitDispatched(2 * static_cast<size_t>(i + 1)));
    ASSERT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status)) << status;
  };
  for (int i = 0; i < kWarmUp; ++i) round(i);
  size_t before = HeapBytesInUse();
  for (int i = kWarmUp; i < kWarmUp + kRounds; ++i) round(i);
  // A connection's receive state holds an inbox of 32 KiB: 20 left behind
  // would hold 640 KiB.
  size_t limit = before + kRounds * 32768 / 4;
  EXPECT_TRUE(Eventually([&] { return HeapBytesInUse() < limit; })) << before << " -> " << HeapBytesInUse();
  int mine = 0;
  int others = 0;
  for (const Dispatched& d : DispatchedSoFar()) {
    EXPECT_TRUE(d.routed) << d.payload;
    if (d.payload.compare(0, 4, "mine") == 0) {
      EXPECT_EQ(name_, d.serverName);
      ++mine;
    } else {
      EXPECT_EQ(otherName, d.serverName);
      EXPECT_EQ("other" + std::to_string(others), d.payload) << "in order";
      ++others;
    }
  }
  EXPECT_EQ(kWarmUp + kRounds, mine);
  EXPECT_EQ(kWarmUp + kRounds, others);
  EXPECT_TRUE(IsConnected(otherName));
}

// Several servers push at once, each far more than one receive takes: every
// server's messages reach the dispatcher in the order they were sent,
// whichever receiver thread read them.
TEST_F(UpdateChannelTest, EachServersPushesKeepTheirOrderWhileSeveralArriveAtOnce) {
  const int kServers = 4;
  const int kMessages = 1500;
  std::vector<std::unique_ptr<agentsim::Simulator>> sims;
  ExtraServers extra;
  std::vector<std::string>& names = extra.names;
  for (int s = 0; s < kServers; ++s) {
    sims.push_back(std::make_unique<agentsim::Simulator>());
    ASSERT_TRUE(sims.back()->Start());
    names.push_back("update_order" + std::to_string(s));
    Register(names.back(), "127.0.0.1", std::to_string(sims.back()->Port()));
    int status = 0;
    ASSERT_EQ(0, cfConnectToServer(names.back().c_str(), &status, 1)) << status;
    ASSERT_TRUE(sims.back()->WaitForSessions(1, 10000));
  }
  std::vector<std::thread> senders;
  for (int s = 0; s < kServers; ++s)
    senders.emplace_back([&, s] {
      for (int i = 0; i < kMessages; ++i) sims[s]->Push(1011, names[s], std::to_string(i) + std::string(60, '.'));
    });
  for (std::thread& sender : senders) sender.join();
  ASSERT_TRUE(WaitDispatched(static_cast<size_t>(kServers * kMessages), 30000)) << DispatchedSoFar().size();
  std::vector<int> next(kServers, 0);
  for (const Dispatched& d : DispatchedSoFar()) {
    int s = static_cast<int>(std::find(names.begin(), names.end(), d.serverName) - names.begin());
    ASSERT_LT(s, kServers) << d.serverName;
    ASSERT_EQ(std::to_string(next[s]) + std::string(60, '.'), d.payload) << d.serverName;
    ++next[s];
  }
}

// More servers than a socket set holds by default (64): every update connection
// is read.
TEST_F(UpdateChannelTest, TheUpdateConnectionsOf250ServersAreAllRead) {
  const int kServers = 250;
  ExtraServers extra;
  std::vector<std::string>& names = extra.names;
  for (int i = 0; i < kServers; ++i) {
    names.push_back("update_many" + std::to_string(i));
    Register(names.back(), "127.0.0.1", std::to_string(sim_.Port()));
    int status = 0;
    ASSERT_EQ(0, cfConnectToServer(names.back().c_str(), &status, 1)) << names.back() << " " << status;
  }
  ASSERT_TRUE(sim_.WaitForSessions(kServers, 20000));
  sim_.StartHeartbeats("update_many", 7);
  auto heard = [&] {
    int count = 0;
    for (const std::string& name : names) count += HeartbeatOf(name).interval == 7 ? 1 : 0;
    return count;
  };
  EXPECT_TRUE(Eventually([&] { return heard() == kServers; }, 20000)) << heard() << " of " << kServers;
  sim_.StopHeartbeats();
}

}  // namespace
