// Coalescing on the agent's side: a notification that a newer update of the
// same kind for the same server, already waiting to be handled, will supersede
// is not posted, while its update is applied; new and cleared alerts are always
// posted. The waiting updates are what the probe says.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <utility>

#include "agent/admagent.h"
#include "agent/core/dbserver.h"
#include "agent/services/alerts.h"
#include "agent/services/connected_users.h"
#include "agent/services/engine_state.h"
#include "agent/services/notifications.h"
#include "agent/services/sessions.h"
#include "framework/wnd.h"
#include "services_messages.h"

namespace {

std::set<std::pair<std::string, int>> waiting;  // (server, code) said to wait

bool Probe(const char* server, int code) { return waiting.count({server, code}) != 0; }

bool NoFormats(int, CString&) { return false; }

class CoalesceTest : public testing::Test {
 protected:
  CoalesceTest()
      : server_("co_srv", nullptr, 0), engine_(&server_), users_(&server_), sessions_(&server_),
        alerts_(&server_, NoFormats) {
    hwnd_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    window_.Attach(hwnd_);
    for (Subscription* s : std::initializer_list<Subscription*>{&engine_, &users_, &sessions_, &alerts_})
      s->Acquire(&window_, nullptr);
    SetNewerUpdateProbe(Probe);
  }
  ~CoalesceTest() override {
    SetNewerUpdateProbe(nullptr);
    waiting.clear();
    Received();
    DestroyWindow(window_.Detach());
  }

  void Feed(int32_t code, const std::string& payload, Subscription& service) {
    std::string message = Message(code, payload, "co_srv");
    service.UpdateData(static_cast<int>(message.size()), &message[0]);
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

  DBServer server_;
  EngineState engine_;
  ConnectedUsers users_;
  Sessions sessions_;
  Alerts alerts_;
  CWnd window_;
  HWND hwnd_ = nullptr;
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

}  // namespace
