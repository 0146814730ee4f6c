// The engine-state service against the simulator's model over TCP: acquire,
// pushed updates and the notifications they post, the four ways of changing the
// state, and the engine-state lock. The test thread plays the dispatcher: it
// reads each pushed message from the update connection and hands it on.
#include <gtest/gtest.h>

#include <thread>

#include "agent/core/update_queue.h"
#include "agent/services/common/cooperative_lock.h"
#include "agent/services/monitoring/engine_state.h"
#include "log_tail.h"
#include "services_fixture.h"

namespace {

class EngineStateTest : public ServiceTest {
 protected:
  EngineStateTest() : ServiceTest("svc_engine") {}

  void SetUp() override {
    ServiceTest::SetUp();
    engine_ = std::make_unique<EngineState>(server_.get());
  }
  void DispatchNext() { ServiceTest::DispatchNext(engine_.get()); }

  // Checks one notification and frees it as a console does (one the test
  // posted itself as the test made it).
  static void ExpectEngineUpdate(const MSG& msg, UINT number, const char* server, int state, int status,
                                 bool postedByTheTest = false) {
    EXPECT_EQ(number, msg.message);
    EXPECT_STREQ(server, reinterpret_cast<const char*>(msg.wParam));
    auto* record = reinterpret_cast<EngineUpdate*>(msg.lParam);
    EXPECT_EQ(state, record->GetState());
    EXPECT_EQ(status, record->GetStatus());
    if (postedByTheTest)
      FreeServiceNotification(msg.message, msg.wParam, msg.lParam);
    else
      ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  }

  std::unique_ptr<EngineState> engine_;
};

TEST_F(EngineStateTest, AcquireTakesTheStateAndPostsNothingThenUpdatesPost) {
  model_->SetEngineState(5, false);
  int status = -1;
  ASSERT_EQ(0, engine_->Acquire(window_.Get(), &status));
  EXPECT_EQ(0, status);
  EXPECT_EQ(5, engine_->GetState());
  EXPECT_TRUE(window_.Drain().empty());
  model_->SetEngineState(6, true);
  DispatchNext();
  std::vector<MSG> got = window_.Drain();
  ASSERT_EQ(1u, got.size());
  ExpectEngineUpdate(got[0], kNotifyEngineState, name_.c_str(), 6, 0);
}

TEST_F(EngineStateTest, AnUpdateThatOvertakesTheAcquireReplyFindsTheWindow) {
  // The simulator holds the reply back until the update it pushed first has
  // been handled. The console calls from another thread than its window's
  // (whose queue the reply's purge then leaves alone); the test thread, the
  // window's, plays the dispatcher meanwhile.
  HANDLE handled = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  sim_.Handle(1000, [this, handled](const agentsim::Request&) {
    sim_.Push(1004, name_, std::string("\0\0\0\0\x09\0\0\0", 8));
    WaitForSingleObject(handled, 10000);
    return agentsim::Reply::Status(0, std::string("\x03\0\0\0", 4));
  });
  int status = -1;
  int result = -1;
  std::thread console([&] { result = engine_->Acquire(window_.Get(), &status); });
  DispatchNext();
  SetEvent(handled);
  console.join();
  CloseHandle(handled);
  EXPECT_EQ(0, result) << status;
  // The update was posted to the window stored before the request; the reply
  // then overwrote the copy and posted nothing.
  std::vector<MSG> got = window_.Drain();
  ASSERT_EQ(1u, got.size());
  ExpectEngineUpdate(got[0], kNotifyEngineState, name_.c_str(), 9, 0);
  EXPECT_EQ(3, engine_->GetState());
}

TEST_F(EngineStateTest, APendingNotificationOfThisServerIsSupersededOthersArePostedAgain) {
  int status = -1;
  ASSERT_EQ(0, engine_->Acquire(window_.Get(), &status));
  HWND hwnd = window_.Get()->GetSafeHwnd();
  PostMessageA(hwnd, kNotifyEngineState, reinterpret_cast<WPARAM>(CopyServerName("other1")),
               reinterpret_cast<LPARAM>(new EngineUpdate(71, 0)));
  PostMessageA(hwnd, kNotifyEngineState, reinterpret_cast<WPARAM>(CopyServerName("other2")),
               reinterpret_cast<LPARAM>(new EngineUpdate(72, 0)));
  model_->SetEngineState(1, true);
  model_->SetEngineState(2, true);
  DispatchNext();
  DispatchNext();
  std::vector<MSG> got = window_.Drain();
  ASSERT_EQ(3u, got.size());
  // Each purge posts the kept ones again, the last kept first.
  ExpectEngineUpdate(got[0], kNotifyEngineState, "other1", 71, 0, true);
  ExpectEngineUpdate(got[1], kNotifyEngineState, "other2", 72, 0, true);
  ExpectEngineUpdate(got[2], kNotifyEngineState, name_.c_str(), 2, 0);
}

// The probe of the notification held back: whether a newer update waits.
bool g_newerWaits = false;
bool NewerWaits(const char*, int) { return g_newerWaits; }

TEST_F(EngineStateTest, AnAcquireReplyOrAnotherWindowDropsTheNotificationHeldBack) {
  const struct {
    const char* what;
    bool refused;  // the acquire of another window is refused: only the window changes
  } cases[] = {{"the acquire reply", false}, {"another window", true}};
  SetNewerUpdateProbe(NewerWaits);
  for (const auto& c : cases) {
    model_->SetEngineState(5, false);
    int status = -1;
    ASSERT_EQ(0, engine_->Acquire(window_.Get(), &status)) << c.what;
    // State 6 is applied; its notification waits for the newer update said to wait.
    g_newerWaits = true;
    model_->SetEngineState(6, true);
    DispatchNext();
    g_newerWaits = false;
    ASSERT_TRUE(window_.Drain().empty()) << c.what;
    TestWindow other;
    if (c.refused) {
      sim_.Handle(1000, [](const agentsim::Request&) { return agentsim::Reply::Status(6100); });
      EXPECT_EQ(-1, engine_->Acquire(other.Get(), &status)) << c.what;
    } else {
      model_->SetEngineState(7, false);
      ASSERT_EQ(0, engine_->Acquire(window_.Get(), &status)) << c.what;
    }
    // The newer update proves malformed: the state 6 it would have superseded
    // is older than what the window has now (or for another window).
    sim_.Push(1004, name_, std::string(2, '\0'));
    DispatchNext();
    EXPECT_TRUE(window_.Drain().empty()) << c.what;
    EXPECT_TRUE(other.Drain().empty()) << c.what;
  }
  SetNewerUpdateProbe(UpdateWaits);
}

TEST_F(EngineStateTest, AfterCeaseUpdatesChangeTheStateAndPostNothing) {
  int status = -1;
  ASSERT_EQ(0, engine_->Acquire(window_.Get(), &status));
  ASSERT_EQ(0, engine_->Cease(&status));
  EXPECT_EQ(nullptr, engine_->SubscribedWindow());
  model_->SetEngineState(8, true);
  DispatchNext();
  EXPECT_EQ(8, engine_->GetState());
  EXPECT_TRUE(window_.Drain().empty());
}

TEST_F(EngineStateTest, ANonZeroStatusUpdateKeepsTheStateAndStillPosts) {
  model_->SetEngineState(4, false);
  int status = -1;
  ASSERT_EQ(0, engine_->Acquire(window_.Get(), &status));
  sim_.Push(1004, name_, std::string("\x21\0\0\0\x63\0\0\0", 8));
  DispatchNext();
  EXPECT_EQ(4, engine_->GetState());
  std::vector<MSG> got = window_.Drain();
  ASSERT_EQ(1u, got.size());
  ExpectEngineUpdate(got[0], kNotifyEngineState, name_.c_str(), 4, 0x21);
}

TEST_F(EngineStateTest, AMalformedUpdateIsLoggedAndChangesNothing) {
  int status = -1;
  ASSERT_EQ(0, engine_->Acquire(window_.Get(), &status));
  LogTail log;
  sim_.Push(1004, name_, std::string("\0\0\0\0\x07", 5));  // the state cut short
  DispatchNext();
  EXPECT_EQ(0, engine_->GetState());
  EXPECT_TRUE(window_.Drain().empty());
  std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Receive fails for async socket, Winsock Error = 10040", MessageOf(lines[0]));
}

TEST_F(EngineStateTest, TheFourWaysOfChangingTheState) {
  // The synchronous change answers with a state of its own choosing (12), so
  // that writing it back shows; the asynchronous one leaves the 11 asked for.
  sim_.Handle(1103, [](const agentsim::Request&) { return agentsim::Reply::Status(0, std::string("\x0c\0\0\0", 4)); });
  struct Case {
    const char* version;
    bool withFlag;
    int flag;
    int32_t code;     // the request sent
    int stateAfter;   // the state out-parameter afterwards
    int flagAfter;
  } cases[] = {
      {"2.0", false, 0, 1103, 12, 0},
      {"2.0", true, 0, 1103, 12, 0},
      {"1.0", true, 1, 1103, 12, 0},
      {"2.0", true, 1, 1118, 11, 1},
  };
  // Subscribed first, so that a reply that posted would be seen.
  int acquired = -1;
  ASSERT_EQ(0, engine_->Acquire(window_.Get(), &acquired)) << acquired;
  for (const Case& c : cases) {
    strcpy(server_->serverVersion, c.version);
    size_t before = sim_.Requests().size();
    int state = 11, flag = c.flag, status = -1;
    ASSERT_EQ(0, engine_->Change(&state, &status, c.withFlag ? &flag : nullptr)) << c.version << c.flag;
    std::vector<agentsim::Request> requests = sim_.Requests();
    ASSERT_EQ(before + 1, requests.size());
    EXPECT_EQ(c.code, requests.back().code);
    EXPECT_EQ(std::string("\x0b\0\0\0", 4), requests.back().payload);
    EXPECT_EQ(c.stateAfter, state) << c.version << c.flag;
    if (c.withFlag) {
      EXPECT_EQ(c.flagAfter, flag);
    }
  }
  // The synchronous replies posted nothing; the asynchronous result arrives as
  // 1119 and posts 1174.
  EXPECT_TRUE(window_.Drain().empty());
  DispatchNext();
  std::vector<MSG> got = window_.Drain();
  ASSERT_EQ(1u, got.size());
  ExpectEngineUpdate(got[0], kNotifyEngineStateChange, name_.c_str(), 11, 0);
}

TEST_F(EngineStateTest, ARefusedChangeReturnsTheServersStatus) {
  model_->RefuseChanges(6100);
  int state = 3, status = 0;
  EXPECT_EQ(-1, engine_->Change(&state, &status, nullptr));
  EXPECT_EQ(6100, status);
  EXPECT_EQ(3, state);
}

TEST_F(EngineStateTest, LockRefusalsWithAndWithoutTheHoldersNames) {
  for (bool tags : {false, true}) {
    UseTags(tags);
    model_->HoldEngineLock("op\xe9rateur", "console-7");
    char* user = nullptr;
    char* machine = nullptr;
    int status = 0;
    EXPECT_EQ(-1, engine_->Lock(&user, &machine, &status));
    EXPECT_EQ(6028, status);
    ASSERT_NE(nullptr, user);
    // Tagged, the name is converted into the client's code set; untagged it is
    // taken as sent.
    EXPECT_STREQ(tags ? "op\xc3\xa9rateur" : "op\xe9rateur", user);
    EXPECT_STREQ("console-7", machine);

    model_->RefuseEngineLock(6001);
    char* untouchedUser = reinterpret_cast<char*>(1);
    char* untouchedMachine = reinterpret_cast<char*>(2);
    EXPECT_EQ(-1, engine_->Lock(&untouchedUser, &untouchedMachine, &status));
    EXPECT_EQ(6001, status);
    EXPECT_EQ(reinterpret_cast<char*>(1), untouchedUser);
    EXPECT_EQ(reinterpret_cast<char*>(2), untouchedMachine);
    model_->RefuseEngineLock(0);

    // Free: granted to this console, whose names the model then holds.
    model_->HoldEngineLock("", "");
    EXPECT_EQ(0, engine_->Lock(&user, &machine, &status));
    char me[19] = {}, box[257] = {};
    ReadConsoleIdentity(me, box);
    EXPECT_EQ(std::string(me) + "@" + box, model_->EngineLockHolder());
    EXPECT_EQ(0, engine_->Unlock(&status));
    EXPECT_EQ("@", model_->EngineLockHolder());
  }
}

}  // namespace
