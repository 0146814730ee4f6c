// Thousands of notifications of every kind posted, taken from the window's
// queue and freed as admagent.h tells a console to: the heap does not grow
// with them. Also the superseded notifications that the services release
// themselves. The messages are handed to the services as the dispatcher would.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "agent/admagent.h"
#include "agent/core/dbserver.h"
#include "agent/services/alerts.h"
#include "agent/services/connected_users.h"
#include "agent/services/engine_state.h"
#include "agent/services/notifications.h"
#include "agent/services/sessions.h"
#include "framework/wnd.h"
#include "heap_usage.h"
#include "services_messages.h"

namespace {

bool Formats(int type, CString& format) {
  if (type != 2001) return false;
  format = "Log %s";
  return true;
}

class LeakTest : public testing::Test {
 protected:
  LeakTest()
      : server_("leak_srv", nullptr, 0), engine_(&server_), users_(&server_), sessions_(&server_),
        alerts_(&server_, Formats) {
    hwnd_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    window_.Attach(hwnd_);
    // Subscribed without a request: the server has no connection here.
    for (Subscription* s : std::initializer_list<Subscription*>{&engine_, &users_, &sessions_, &alerts_})
      s->Acquire(&window_, nullptr);
  }
  ~LeakTest() override { DestroyWindow(window_.Detach()); }

  void Feed(int32_t code, const std::string& payload, Subscription& service) {
    std::string message = Message(code, payload, "leak_srv");
    service.UpdateData(static_cast<int>(message.size()), &message[0]);
  }

  // One round: every kind of update, two of the coalesced kinds so that one is
  // superseded, then the console frees what it received.
  int Round(int i) {
    Feed(1004, Bytes().Int(0).Int(i).Str(), engine_);
    Feed(1004, Bytes().Int(0).Int(i + 1).Str(), engine_);
    Feed(1119, Bytes().Int(0).Int(i).Str(), engine_);
    for (int twice = 0; twice < 2; ++twice) {
      Feed(1011, Bytes().Int(0).Int(2).Field("ann", 19).Field("bob", 19).Str(), users_);
      Feed(1022,
           Bytes().Int(0).Int(1).Int(i).Field("ann", 27).Field("own", 27).Int(0).Int(0).Str(), sessions_);
    }
    Feed(1030, Bytes().Int(0).Int(i).Int(2001).Int(1).Field("log", 257).Int(0).Str(), alerts_);
    Feed(1044, Bytes().Int(0).Int(i).Str(), alerts_);
    Feed(1030, Bytes().Int(5).Str(), alerts_);  // a failure: a null alert
    int received = 0;
    MSG msg;
    while (PeekMessageA(&msg, hwnd_, WM_USER, WM_USER + 200, PM_REMOVE)) {
      ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
      ++received;
    }
    return received;
  }

  DBServer server_;
  EngineState engine_;
  ConnectedUsers users_;
  Sessions sessions_;
  Alerts alerts_;
  CWnd window_;
  HWND hwnd_ = nullptr;
};

TEST_F(LeakTest, ThousandsOfNotificationsLeaveTheHeapAsItWas) {
  // Coalesced: the engine's 1124s are purged by every later engine message, the
  // 1174 included, so only the 1174 stays; one user list, one session list;
  // every alert notification: three.
  ExpectHeapSteady(6, [this](int i) { return Round(i); });
}

}  // namespace
