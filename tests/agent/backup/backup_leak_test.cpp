// Thousands of backup notifications posted by the service's handlers, taken
// from the window's queue and freed as a console frees them: the 1141 name
// copies are freed and the 1139 plain values are not taken for pointers, so
// the heap does not grow. The messages are handed over as the dispatcher would.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "agent/admagent.h"
#include "agent/core/async_update.h"
#include "agent/core/dbserver.h"
#include "agent/services/backup/backup_restore.h"
#include "agent/services/common/notifications.h"
#include "framework/wnd.h"
#include "heap_usage.h"
#include "services_messages.h"

namespace {

class BackupLeakTest : public testing::Test {
 protected:
  BackupLeakTest() : server_("bkp_leak", nullptr, 0), backups_(&server_) {
    hwnd_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    window_.Attach(hwnd_);
    // The windows are registered although the requests fail: the server has no connection.
    int status = 0;
    backups_.QueryQueue(&window_, &status, nullptr);
    BarRequest request("bkp_leak", 1, "db", "", "", 0, 0, 0);
    backups_.Invoke(request, &window_, &status);
  }
  ~BackupLeakTest() override { DestroyWindow(window_.Detach()); }

  static AsyncUpdate* Update(int32_t code, const std::string& payload) {
    std::string message = Message(code, payload, "bkp_leak");
    char* buffer = new char[message.size()];
    memcpy(buffer, message.data(), message.size());
    return new AsyncUpdate(buffer, static_cast<int>(message.size()));
  }

  // One round: a queue change, a refused one, two progress reports and a chunk
  // while no copy runs; then the console frees what it received.
  int Round(int i) {
    const std::string queue =
        Bytes().Int(0).Int(2).Int(i).Int(1).Int(2).Int(3).Int(4).Raw(std::string("a\0b\0", 4))
            .Int(i + 1).Int(1).Int(2).Int(3).Int(4).Raw(std::string("cc\0\0", 4)).Str();
    AsyncUpdate* updates[] = {Update(1127, queue), Update(1127, Bytes().Int(6001).Str()),
                              Update(1126, Bytes().Int(4).Int(i).Str()), Update(1126, Bytes().Int(0).Int(0).Str()),
                              Update(1138, Bytes().Int(0).Field("f", 260).Int(1).Int(1).Int(1).Raw("z").Str())};
    backups_.HandleQueueChanged(*updates[0]);
    backups_.HandleQueueChanged(*updates[1]);
    backups_.HandleRequestProgress(*updates[2]);
    backups_.HandleRequestProgress(*updates[3]);
    backups_.HandleCriticalChunk(*updates[4]);
    for (AsyncUpdate* update : updates) delete update;
    int received = 0;
    MSG msg;
    while (PeekMessageA(&msg, hwnd_, WM_USER, WM_USER + 200, PM_REMOVE)) {
      ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
      ++received;
    }
    BarQueue copy;
    backups_.CopyQueue(&copy);
    return copy.GetSize() == 2 ? received : -1;
  }

  DBServer server_;
  BackupRestore backups_;
  CWnd window_;
  HWND hwnd_ = nullptr;
};

TEST_F(BackupLeakTest, ThousandsOfNotificationsLeaveTheHeapAsItWas) {
  // Two 1141 (the refusal keeps the queue of two) and two 1139.
  ExpectHeapSteady(4, [this](int i) { return Round(i); });
}

}  // namespace
