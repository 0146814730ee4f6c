// Pushed service messages carried by the update channel's real threads to the
// windows that subscribed: the routing by code, the agent-side coalescing of
// engine-state notifications (alerts are never coalesced), and pushes for a
// service that the client type did not create.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/core/process_objects.h"
#include "agent/core/update_queue.h"
#include "agent/services/common/notifications.h"
#include "agent/services/monitoring/session.h"
#include "agent/services/common/update_records.h"
#include "framework/wnd.h"
#include "log_tail.h"
#include "services_model.h"
#include "update_fixture.h"
#include "window_pump.h"

namespace {

using Model = agentsim::ServicesModel;

// A console window on the display, on the test thread. The notifications it
// takes are freed as a console frees them.
class ConsoleWindow {
 public:
  ConsoleWindow() { EXPECT_TRUE(window_.CreateEx(0, "STATIC", "console", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr)); }
  ~ConsoleWindow() {
    for (const MSG& msg : Pending()) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
    window_.DestroyWindow();
  }
  CWnd* Get() { return &window_; }

  // Pumps the window's messages until one numbered `message` arrives (it is
  // handed over, the others are freed). False when none came in timeoutMs.
  bool Wait(UINT message, MSG* got, DWORD timeoutMs = 10000) {
    return PumpUntil(window_.m_hWnd, message, got, timeoutMs,
                     [](const MSG& msg) { ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam); });
  }
  // The service notifications waiting in the queue, in order, taken out.
  std::vector<MSG> Pending() {
    std::vector<MSG> got;
    MSG msg;
    while (PeekMessageA(&msg, window_.m_hWnd, WM_USER, WM_USER + 200, PM_REMOVE)) got.push_back(msg);
    return got;
  }

 private:
  CWnd window_;
};

class ServicesPushTest : public UpdateTest {
 protected:
  ServicesPushTest() : UpdateTest("svc_push"), model_(sim_, name_) {}
  void SetUp() override {
    UpdateTest::SetUp();
    strcpy(TheAgent()->clientLocale, "en_us.utf8");
  }
  void AcquireEngineState(CWnd* window) {
    int state = -1, status = -1;
    ASSERT_EQ(0, cfAcquireEngineState(name_.c_str(), window, &state, &status)) << status;
  }
  // Holds the dispatcher back (it routes under the server table's lock) until
  // `waiting` pushed messages are queued behind the one it has taken.
  class HeldDispatcher {
   public:
    HeldDispatcher() : guard_(TheAgent()->servers.Mutex()) {}
    bool WaitQueued(int waiting) {
      return Eventually([&] { return TheUpdateQueue()->Count() == waiting; });
    }

   private:
    CSingleLock guard_;
  };

  Model model_;
};

std::string NameOf(const MSG& msg) { return reinterpret_cast<const char*>(msg.wParam); }

TEST_F(ServicesPushTest, APushedEngineStateReachesTheSubscribedWindowAs1124) {
  ConnectAs(1);
  ConsoleWindow window;
  AcquireEngineState(window.Get());
  model_.SetEngineState(42, true);
  MSG msg;
  ASSERT_TRUE(window.Wait(kNotifyEngineState, &msg));
  EXPECT_EQ(name_, NameOf(msg));
  auto* record = reinterpret_cast<EngineUpdate*>(msg.lParam);
  EXPECT_EQ(42, record->GetState());
  EXPECT_EQ(0, record->GetStatus());
  ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);

  // A refusal keeps the state and still tells the window.
  model_.PushEngineStatus(6001);
  ASSERT_TRUE(window.Wait(kNotifyEngineState, &msg));
  record = reinterpret_cast<EngineUpdate*>(msg.lParam);
  EXPECT_EQ(42, record->GetState());
  EXPECT_EQ(6001, record->GetStatus());
  ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
}

TEST_F(ServicesPushTest, APushedSessionListReachesTheSubscribedWindowAs1126) {
  ConnectAs(4);
  ConsoleWindow window;
  SessionArray* sessions = nullptr;
  int status = -1;
  ASSERT_EQ(0, cfAcquireSessions(name_.c_str(), window.Get(), &sessions, &status)) << status;
  DeleteList(sessions);
  model_.SetSessions({{7, "alice", "dba", 1234, "select 1"}, {9, "bob", "ops", 99, ""}}, true);
  MSG msg;
  ASSERT_TRUE(window.Wait(kNotifySessions, &msg));
  EXPECT_EQ(name_, NameOf(msg));
  auto* record = reinterpret_cast<SessionsUpdate*>(msg.lParam);
  EXPECT_EQ(0, record->GetStatus());
  SessionArray* list = record->GetSessionList();
  ASSERT_EQ(2, list->GetSize());
  EXPECT_EQ(7, list->GetAt(0)->GetSessionID());
  EXPECT_STREQ("alice", list->GetAt(0)->GetUserNameA());
  EXPECT_STREQ("dba", list->GetAt(0)->GetResourceOwner());
  EXPECT_EQ(1234, list->GetAt(0)->GetTimeDate());
  EXPECT_EQ(9, list->GetAt(1)->GetSessionID());
  EXPECT_STREQ("bob", list->GetAt(1)->GetUserNameA());
  ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
}

TEST_F(ServicesPushTest, ABurstOfEngineStatesGivesFewerNotificationsWithTheNewestLast) {
  ConnectAs(1);
  ConsoleWindow window;
  AcquireEngineState(window.Get());
  const int kPushes = 20;
  {
    HeldDispatcher held;
    for (int state = 1; state <= kPushes; ++state) model_.SetEngineState(state, true);
    // One taken by the dispatcher, the others behind it.
    ASSERT_TRUE(held.WaitQueued(kPushes - 1));
  }
  ASSERT_TRUE(WaitDispatched(kPushes));
  std::vector<MSG> got = window.Pending();
  ASSERT_FALSE(got.empty());
  EXPECT_LT(got.size(), static_cast<size_t>(kPushes));
  for (const MSG& msg : got) EXPECT_EQ(kNotifyEngineState, msg.message);
  EXPECT_EQ(kPushes, reinterpret_cast<EngineUpdate*>(got.back().lParam)->GetState());
  for (const MSG& msg : got) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  // Every update was applied, whether its notification was posted or not.
  int state = -1, status = -1;
  ASSERT_EQ(0, cfAcquireEngineState(name_.c_str(), nullptr, &state, &status));
  EXPECT_EQ(kPushes, state);
}

TEST_F(ServicesPushTest, ANotificationHeldBackForAMalformedNewerUpdateIsPostedAfterAll) {
  struct Case {
    const char* kind;
    UINT message;
    int code;
    std::string malformed;  // payload of the newer update that cannot be read
    int carried;            // the valid update's state, or the length of its list
  } cases[] = {
      {"engine state", kNotifyEngineState, 1004, std::string(2, '\0'), 8},      // shorter than its status
      {"users", kNotifyConnectedUsers, 1011, std::string("\0\0\0\0\3\0\0\0", 8), 2},  // 3 names, none sent
      {"sessions", kNotifySessions, 1022, std::string("\0\0\0\0\5\0\0\0", 8), 1},     // 5 sessions, none sent
  };
  ConnectAs(1);
  ConsoleWindow window;
  AcquireEngineState(window.Get());
  CStringArray* users = nullptr;
  SessionArray* sessions = nullptr;
  int status = -1;
  ASSERT_EQ(0, cfAcquireConnectedUsers(name_.c_str(), window.Get(), &users, &status)) << status;
  delete users;
  ASSERT_EQ(0, cfAcquireSessions(name_.c_str(), window.Get(), &sessions, &status)) << status;
  DeleteList(sessions);
  size_t dispatched = 0;
  for (const Case& c : cases) {
    {
      HeldDispatcher held;
      if (c.code == 1004) model_.SetEngineState(8, true);
      if (c.code == 1011) model_.SetUsers({"ann", "bo"}, true);
      if (c.code == 1022) model_.SetSessions({{4, "ann", "o", 0, ""}}, true);
      ASSERT_TRUE(sim_.Push(c.code, name_, c.malformed));
      // A code nothing handles, last: once two wait, the malformed update
      // waits behind the valid one whether or not the dispatcher took it.
      ASSERT_TRUE(sim_.Push(4321, name_, ""));
      ASSERT_TRUE(held.WaitQueued(2)) << c.kind;
    }
    dispatched += 3;
    ASSERT_TRUE(WaitDispatched(dispatched)) << c.kind;
    // The valid update's notification, once, with what it carried.
    std::vector<MSG> got = window.Pending();
    ASSERT_EQ(1u, got.size()) << c.kind;
    EXPECT_EQ(c.message, got[0].message) << c.kind;
    EXPECT_EQ(name_, NameOf(got[0]));
    LPARAM record = got[0].lParam;
    int carried = c.code == 1004   ? reinterpret_cast<EngineUpdate*>(record)->GetState()
                  : c.code == 1011 ? reinterpret_cast<ConnectedUsersUpdate*>(record)->GetConnectedUsers()->GetSize()
                                   : reinterpret_cast<SessionsUpdate*>(record)->GetSessionList()->GetSize();
    EXPECT_EQ(c.carried, carried) << c.kind;
    ReleaseServiceNotification(got[0].message, got[0].wParam, got[0].lParam);
  }
}

TEST_F(ServicesPushTest, EveryNewAndClearedAlertOfABurstIsDelivered) {
  ConnectAs(1);
  ConsoleWindow window;
  AlertArray* alerts = nullptr;
  int status = -1;
  ASSERT_EQ(0, cfAcquireAlerts(name_.c_str(), window.Get(), &alerts, &status)) << status;
  DeleteList(alerts);
  const int kAlerts = 8;
  {
    HeldDispatcher held;
    for (int id = 1; id <= kAlerts; ++id) model_.FireAlert({id, 2001, 1, Model::Area::Text, "log", 0, 0});
    for (int id = 1; id <= kAlerts; ++id) model_.ClearAlert(id);
    ASSERT_TRUE(held.WaitQueued(2 * kAlerts - 1));
  }
  ASSERT_TRUE(WaitDispatched(2 * kAlerts));
  std::vector<MSG> got = window.Pending();
  ASSERT_EQ(static_cast<size_t>(2 * kAlerts), got.size());
  for (int i = 0; i < kAlerts; ++i) {
    ASSERT_EQ(kNotifyNewAlert, got[i].message);
    EXPECT_EQ(i + 1, reinterpret_cast<NewAlertUpdate*>(got[i].lParam)->GetAlert()->GetUniqueID());
    ASSERT_EQ(kNotifyAlertCleared, got[kAlerts + i].message);
    EXPECT_EQ(i + 1, reinterpret_cast<AlertClearUpdate*>(got[kAlerts + i].lParam)->GetAlertID());
  }
  for (const MSG& msg : got) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
}

TEST_F(ServicesPushTest, CoalescingKeepsToItsServerAndItsKind) {
  // A second server on a simulator of its own.
  const std::string other = "svc_push2";
  agentsim::Simulator otherSim;
  Model otherModel(otherSim, other);
  ASSERT_TRUE(otherSim.Start());
  Register(other, "127.0.0.1", std::to_string(otherSim.Port()));
  ConnectAs(1);
  int status = -1;
  ASSERT_EQ(0, cfConnectToServer(other.c_str(), &status, 1)) << status;
  ASSERT_TRUE(otherSim.WaitForSessions(1, 10000));
  ConsoleWindow window;
  AcquireEngineState(window.Get());
  int state = -1;
  ASSERT_EQ(0, cfAcquireEngineState(other.c_str(), window.Get(), &state, &status)) << status;
  SessionArray* sessions = nullptr;
  ASSERT_EQ(0, cfAcquireSessions(name_.c_str(), window.Get(), &sessions, &status)) << status;
  DeleteList(sessions);
  {
    // This server's engine state has only a session list of its own and the
    // other server's engine states behind it: it is not superseded.
    HeldDispatcher held;
    model_.SetEngineState(5, true);
    model_.SetSessions({{1, "u", "o", 0, ""}}, true);
    for (int i = 1; i <= 3; ++i) otherModel.SetEngineState(i, true);
    ASSERT_TRUE(held.WaitQueued(4));
  }
  ASSERT_TRUE(WaitDispatched(5));
  // The two servers' messages come over two connections: each server's in
  // its own order.
  std::vector<MSG> mine, others;
  for (const MSG& msg : window.Pending()) (NameOf(msg) == name_ ? mine : others).push_back(msg);
  ASSERT_EQ(2u, mine.size());
  EXPECT_EQ(kNotifyEngineState, mine[0].message);
  EXPECT_EQ(5, reinterpret_cast<EngineUpdate*>(mine[0].lParam)->GetState());
  EXPECT_EQ(kNotifySessions, mine[1].message);
  // The other server's burst was coalesced on its own, its newest last.
  ASSERT_FALSE(others.empty());
  EXPECT_LT(others.size(), 3u);
  for (const MSG& msg : others) EXPECT_EQ(kNotifyEngineState, msg.message);
  EXPECT_EQ(3, reinterpret_cast<EngineUpdate*>(others.back().lParam)->GetState());
  for (const std::vector<MSG>* list : {&mine, &others})
    for (const MSG& msg : *list) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  DisconnectAll(other);
  otherSim.Stop();
  VdrlRegSqlHostsRemove(nullptr, other.c_str());
}

TEST_F(ServicesPushTest, APushForAServiceTheClientTypeLacksIsDroppedWithoutEffect) {
  // Client type 3 has the engine state only.
  ConnectAs(3);
  ConsoleWindow window;
  AcquireEngineState(window.Get());
  LogTail log;
  model_.SetUsers({"alice"}, true);
  model_.SetSessions({{1, "alice", "dba", 0, "select 1"}}, true);
  model_.FireAlert({3, 2001, 1, Model::Area::Text, "log", 0, 0});
  model_.ClearAlert(3);
  model_.SetEngineState(11, true);
  MSG msg;
  ASSERT_TRUE(window.Wait(kNotifyEngineState, &msg));
  EXPECT_EQ(11, reinterpret_cast<EngineUpdate*>(msg.lParam)->GetState());
  ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  std::vector<Dispatched> dispatched = DispatchedSoFar();
  ASSERT_EQ(5u, dispatched.size());
  const int kCodes[] = {1011, 1022, 1030, 1044, 1004};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(kCodes[i], dispatched[i].code);
    EXPECT_TRUE(dispatched[i].routed);
  }
  EXPECT_TRUE(window.Pending().empty());
  EXPECT_TRUE(log.Lines().empty()) << log.Added();
  EXPECT_TRUE(IsConnected(name_));
}

TEST_F(ServicesPushTest, AServerWithNoServicesDropsEveryPush) {
  ConnectAs(2);
  LogTail log;
  model_.SetEngineState(3, true);
  model_.SetUsers({"bob"}, true);
  ASSERT_TRUE(WaitDispatched(2));
  for (const Dispatched& d : DispatchedSoFar()) EXPECT_TRUE(d.routed);
  EXPECT_TRUE(log.Lines().empty()) << log.Added();
  EXPECT_TRUE(IsConnected(name_));
}

}  // namespace
