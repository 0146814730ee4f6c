// The four monitoring services of one server that has no connection, subscribed
// (without a request) to a message-only window of the test thread. Messages
// are handed to them as the dispatcher would.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <string>

#include "agent/admagent.h"
#include "agent/core/dbserver.h"
#include "agent/services/monitoring/alerts.h"
#include "agent/services/monitoring/connected_users.h"
#include "agent/services/monitoring/engine_state.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/parsers.h"
#include "agent/services/monitoring/sessions.h"
#include "framework/wnd.h"
#include "services_messages.h"

class MonitoringServicesTest : public testing::Test {
 protected:
  MonitoringServicesTest(const char* serverName, AlertFormatLookup formats)
      : name_(serverName), server_(serverName, nullptr, 0), engine_(&server_), users_(&server_),
        sessions_(&server_), alerts_(&server_, formats) {
    hwnd_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    window_.Attach(hwnd_);
    for (Subscription* s : std::initializer_list<Subscription*>{&engine_, &users_, &sessions_, &alerts_})
      s->Acquire(&window_, nullptr);
  }
  ~MonitoringServicesTest() override { DestroyWindow(window_.Detach()); }

  // The whole message of that code, from this server, to the service.
  void Feed(int32_t code, const std::string& payload, Subscription& service) {
    std::string message = Message(code, payload, name_);
    service.UpdateData(static_cast<int>(message.size()), &message[0]);
  }

  std::string name_;
  DBServer server_;
  EngineState engine_;
  ConnectedUsers users_;
  Sessions sessions_;
  Alerts alerts_;
  CWnd window_;
  HWND hwnd_ = nullptr;
};
