// A server connected to the simulator's model of its services, as the services
// see it (a DBServer with its connection), and a window of the test thread that
// receives their notifications. The test thread plays the dispatcher: it reads
// each pushed message from the update connection and hands it to a service.
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/async_update.h"
#include "agent/core/client_agent.h"
#include "agent/core/dbserver.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/subscription.h"
#include "framework/wnd.h"
#include "services_model.h"
#include "sim_fixture.h"

// A message-only window of the test thread, as a console's window.
class TestWindow {
 public:
  TestWindow() { wnd_.Attach(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)); }
  ~TestWindow() {
    for (const MSG& msg : Drain()) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
    DestroyWindow(wnd_.Detach());
  }
  CWnd* Get() { return &wnd_; }
  // Takes every pending notification out of the queue, in order.
  std::vector<MSG> Drain() {
    std::vector<MSG> got;
    MSG msg;
    while (PeekMessageA(&msg, wnd_.GetSafeHwnd(), WM_USER, WM_USER + 200, PM_REMOVE)) got.push_back(msg);
    return got;
  }

 private:
  CWnd wnd_;
};

class ServiceTest : public SimulatorTest {
 protected:
  explicit ServiceTest(std::string serverName) : SimulatorTest(std::move(serverName)) {}

  void SetUp() override {
    SimulatorTest::SetUp();
    strcpy(TheAgent()->clientLocale, "en_us.utf8");
    connection_ = Open();
    server_ = std::make_unique<DBServer>(name_.c_str(), connection_.get(), 0);
    model_ = std::make_unique<agentsim::ServicesModel>(sim_, name_);
  }
  void TearDown() override {
    connection_->Close();
    SimulatorTest::TearDown();
  }
  // Server and model speak with tags (the server's locale being another than
  // the client's) or without.
  void UseTags(bool tags) {
    server_->taggedStrings = tags;
    model_->SetTexts(tags, "en_us.8859-1");
  }

  // Reads the next pushed message and hands it to the service.
  void DispatchNext(Subscription* service) {
    char* message = nullptr;
    int total = 0, status = 0;
    ASSERT_EQ(0, connection_->ReadMessage(connection_->updateSocket, &message, &total, &status, 60019)) << status;
    AsyncUpdate update(message, total);
    service->HandleAsyncUpdate(&update);
  }

  // Declared in this order so that services (in the tests) go before the server.
  std::unique_ptr<ServerConnection> connection_;
  std::unique_ptr<DBServer> server_;
  std::unique_ptr<agentsim::ServicesModel> model_;
  TestWindow window_;
};
