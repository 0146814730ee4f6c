// Servers connected through admagent to the simulator (mode 1: no login), and a
// record of what the dispatcher thread takes from the update queue.
#pragma once
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/async_update.h"
#include "agent/core/client_agent.h"
#include "agent/core/update_threads.h"
#include "agent/core/wire.h"
#include "eventually.h"
#include "sim_fixture.h"

struct Dispatched {
  int code;
  std::string serverName;
  std::string payload;
  bool routed;
};

class UpdateTest : public SimulatorTest {
 protected:
  explicit UpdateTest(std::string serverName = "update_srv") : SimulatorTest(std::move(serverName)) {}

  void SetUp() override {
    SimulatorTest::SetUp();
    SetDispatchObserver(&UpdateTest::Record, this);
  }
  void TearDown() override {
    SetDispatchObserver(nullptr, nullptr);
    cfSetWindowForDisconnectNotification(nullptr);
    DisconnectAll(name_);
    cfSetClientType(0);
    SimulatorTest::TearDown();
  }

  // Connects without a login and waits until the simulator has the session.
  void Connect() {
    int before = sim_.OpenedSessions();
    int status = 0;
    ASSERT_EQ(0, cfConnectToServer(name_.c_str(), &status, 1)) << status;
    ASSERT_TRUE(sim_.WaitForSessions(before + 1, 10000));
  }
  // Connects as a console of that client type (set back to 0 when the test ends).
  void ConnectAs(int clientType) {
    cfSetClientType(clientType);
    Connect();
  }
  // One more console reference to a connected server (nothing is sent).
  void ConnectAgain() {
    int status = 0;
    ASSERT_EQ(0, cfConnectToServer(name_.c_str(), &status, 1)) << status;
  }

  static bool IsConnected(const std::string& name) {
    ClientAgent* agent = TheAgent();
    CSingleLock guard(agent->servers.Mutex());
    return agent->servers.Find(name.c_str()) != nullptr;
  }
  static int ReferencesOf(const std::string& name) {
    ClientAgent* agent = TheAgent();
    CSingleLock guard(agent->servers.Mutex());
    DBServer* server = agent->servers.Find(name.c_str());
    return server ? server->refCount : 0;
  }
  static bool HasConnection(const std::string& name) {
    ClientAgent* agent = TheAgent();
    CSingleLock guard(agent->connections.Mutex());
    for (int i = 0; i < agent->connections.GetSize(); ++i)
      if (name == agent->connections.GetAt(i)->Name()) return true;
    return false;
  }
  // Releases every console reference still held.
  static void DisconnectAll(const std::string& name) {
    int status = 0;
    while (IsConnected(name) && cfDisconnectFromServer(name.c_str(), &status) == 0) {
    }
  }

  bool WaitDispatched(size_t count, DWORD timeoutMs = 10000) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return dispatched_.size() >= count; });
  }
  std::vector<Dispatched> DispatchedSoFar() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dispatched_;
  }

 private:
  static void Record(void* context, const AsyncUpdate& update, bool routed) {
    auto* self = static_cast<UpdateTest*>(context);
    MessageHeader header = ReadHeader(update.buffer);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->dispatched_.push_back(Dispatched{header.code, header.serverName,
                                           std::string(update.buffer + kHeaderSize,
                                                       static_cast<size_t>(update.total - kHeaderSize)),
                                           routed});
    self->changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Dispatched> dispatched_;
};
