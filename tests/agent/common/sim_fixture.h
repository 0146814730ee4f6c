// A simulator named in the host directory, and connections to it made as the
// connection set-up makes them: request connection, port announcement, accepted
// update connection.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "agent/core/process_objects.h"
#include "agent/core/transport.h"
#include "simulator.h"
#include "vdrlreg/vdrlreg.h"

class SimulatorTest : public testing::Test {
 protected:
  // Each test program names its servers with its own prefix, so that programs
  // running side by side keep to their own directory entries.
  explicit SimulatorTest(std::string serverName) : name_(std::move(serverName)) {}

  void SetUp() override {
    ASSERT_TRUE(sim_.Start());
    Register(name_, "127.0.0.1", std::to_string(sim_.Port()));
  }
  void TearDown() override {
    sim_.Stop();
    VdrlRegSqlHostsRemove(nullptr, name_.c_str());
  }

  static void Register(const std::string& server, const std::string& host, const std::string& service) {
    HostsEntry entry{};
    lstrcpynA(entry.serverName, server.c_str(), sizeof entry.serverName);
    lstrcpynA(entry.host, host.c_str(), sizeof entry.host);
    lstrcpynA(entry.service, service.c_str(), sizeof entry.service);
    ASSERT_EQ(0, VdrlRegSqlHostsAdd(nullptr, &entry));
  }

  // Connects, announces the listener's port and accepts the call-back.
  std::unique_ptr<ServerConnection> Open() {
    int before = sim_.OpenedSessions();
    auto connection = std::make_unique<ServerConnection>(name_.c_str());
    int status = 0;
    EXPECT_EQ(0, connection->Connect(&status)) << status;
    std::string port = std::to_string(TheListener()->GetPort());
    EXPECT_EQ(0, connection->SendBuffer(connection->requestSocket, port.data(), static_cast<int>(port.size()), &status));
    SOCKET update = TheListener()->Accept(&status, 10000);
    EXPECT_NE(INVALID_SOCKET, update) << status;
    connection->updateSocket = update;
    EXPECT_TRUE(sim_.WaitForSessions(before + 1, 10000));
    return connection;
  }

  std::string name_;
  agentsim::Simulator sim_;
};
