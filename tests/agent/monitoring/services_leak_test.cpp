// Thousands of notifications of every kind posted, taken from the window's
// queue and freed as admagent.h tells a console to: the heap does not grow
// with them. Also the superseded notifications that the services release
// themselves. The messages are handed to the services as the dispatcher would.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "heap_usage.h"
#include "monitoring_fixture.h"
#include "services_messages.h"

namespace {

bool Formats(int type, CString& format) {
  if (type != 2001) return false;
  format = "Log %s";
  return true;
}

class LeakTest : public MonitoringServicesTest {
 protected:
  LeakTest() : MonitoringServicesTest("leak_srv", Formats) {}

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
};

TEST_F(LeakTest, ThousandsOfNotificationsLeaveTheHeapAsItWas) {
  // Coalesced: the engine's 1124s are purged by every later engine message, the
  // 1174 included, so only the 1174 stays; one user list, one session list;
  // every alert notification: three.
  ExpectHeapSteady(6, [this](int i) { return Round(i); });
}

}  // namespace
