// Coalescing on the agent's side: a notification that a newer update of the
// same kind for the same server, already waiting to be handled, will supersede
// is not posted, while its update is applied; new and cleared alerts are always
// posted. The waiting updates are what the probe says.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "monitoring_fixture.h"
#include "services_messages.h"

namespace {

std::set<std::pair<std::string, int>> waiting;  // (server, code) said to wait

bool Probe(const char* server, int code) { return waiting.count({server, code}) != 0; }

bool NoFormats(int, CString&) { return false; }

class CoalesceTest : public MonitoringServicesTest {
 protected:
  CoalesceTest() : MonitoringServicesTest("co_srv", NoFormats) { SetNewerUpdateProbe(Probe); }
  ~CoalesceTest() override {
    SetNewerUpdateProbe(nullptr);
    waiting.clear();
    Received();
  }

  // The numbers of the notifications received, freed.
  std::vector<UINT> Received() {
    std::vector<UINT> got;
    MSG msg;
    while (PeekMessageA(&msg, hwnd_, WM_USER, WM_USER + 200, PM_REMOVE)) {
      got.push_back(msg.message);
      ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
    }
    return got;
  }
};

TEST_F(CoalesceTest, ASupersededNotificationIsNotPostedButItsUpdateIsApplied) {
  waiting = {{"co_srv", 1004}, {"co_srv", 1011}, {"co_srv", 1022}, {"co_srv", 1030}, {"co_srv", 1044}};
  Feed(1004, Bytes().Int(0).Int(42).Str(), engine_);
  Feed(1011, Bytes().Int(0).Int(1).Field("ann", 19).Str(), users_);
  Feed(1022, Bytes().Int(0).Int(1).Int(9).Field("ann", 27).Field("o", 27).Int(0).Int(0).Str(), sessions_);
  Feed(1030, Bytes().Int(0).Int(3).Int(1).Int(1).Field("", 257).Int(0).Str(), alerts_);
  Feed(1044, Bytes().Int(0).Int(3).Str(), alerts_);
  EXPECT_EQ(42, engine_.GetState());
  EXPECT_EQ(0, alerts_.Count());  // added, then cleared
  EXPECT_EQ((std::vector<UINT>{kNotifyNewAlert, kNotifyAlertCleared}), Received());
  // The session list was applied too: session 9 is found (the kill then fails
  // only for want of a connection), where an unknown one is 7020.
  int status = 0;
  EXPECT_EQ(-1, sessions_.KillSession(9, &status));
  EXPECT_EQ(7013, status);
  EXPECT_EQ(-1, sessions_.KillSession(8, &status));
  EXPECT_EQ(7020, status);
}

TEST_F(CoalesceTest, UpdatesWaitingForAnotherServerOrOfAnotherKindSupersedeNothing) {
  waiting = {{"other", 1004}, {"co_srv", 1022}};
  Feed(1004, Bytes().Int(0).Int(1).Str(), engine_);
  Feed(1011, Bytes().Int(0).Int(0).Str(), users_);
  EXPECT_EQ((std::vector<UINT>{kNotifyEngineState, kNotifyConnectedUsers}), Received());
  SetNewerUpdateProbe(nullptr);
  Feed(1022, Bytes().Int(0).Int(0).Str(), sessions_);
  EXPECT_EQ(std::vector<UINT>{kNotifySessions}, Received());
}

// On the window's own thread (where an acquire applies its snapshot), a
// waiting notification of the same kind for the same server is taken out
// before the new one is posted; a message of that number that is not the
// server's stays, in its place.
TEST_F(CoalesceTest, OnTheWindowsThreadAWaitingNotificationOfTheServerIsReplaced) {
  Feed(1004, Bytes().Int(0).Int(1).Str(), engine_);
  ASSERT_TRUE(PostMessageA(hwnd_, kNotifyEngineState, 0, 7));  // raw values, as the spaces service posts
  Feed(1004, Bytes().Int(0).Int(2).Str(), engine_);
  std::vector<int> got;  // a state, or minus the raw value
  MSG msg;
  while (PeekMessageA(&msg, hwnd_, kNotifyEngineState, kNotifyEngineState, PM_REMOVE)) {
    bool ours = IsAgentNotification(msg.message, msg.wParam, msg.lParam);
    got.push_back(ours ? reinterpret_cast<EngineUpdate*>(msg.lParam)->GetState() : -static_cast<int>(msg.lParam));
    ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  }
  EXPECT_EQ((std::vector<int>{-7, 2}), got);
}

}  // namespace
