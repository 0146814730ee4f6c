// A simulator with its own identity (users, versions, machine name), named in
// the host directory under a host of the test program's own, so that saved
// logins of programs running side by side never meet.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "server_identity.h"
#include "simulator.h"
#include "vdrlreg/vdrlreg.h"

class ConnectFixture : public testing::Test {
 protected:
  ConnectFixture(std::string serverName, std::string host) : name_(std::move(serverName)), host_(std::move(host)) {
    identity_.users["dbadmin"] = agentsim::Account{"s3cret"};
  }

  void SetUp() override {
    ASSERT_TRUE(sim_.Start());
    identity_.Install(sim_);
    HostsEntry entry{};
    lstrcpynA(entry.serverName, name_.c_str(), sizeof entry.serverName);
    lstrcpynA(entry.host, host_.c_str(), sizeof entry.host);
    lstrcpynA(entry.service, std::to_string(sim_.Port()).c_str(), sizeof entry.service);
    ASSERT_EQ(0, VdrlRegSqlHostsAdd(nullptr, &entry));
    VdrlRegNetrcRemove(host_.c_str());
  }

  void TearDown() override {
    DisconnectAll();
    cfSetClientType(0);
    sim_.Stop();
    VdrlRegSqlHostsRemove(nullptr, name_.c_str());
    VdrlRegNetrcRemove(host_.c_str());
  }

  void DisconnectAll() {
    int status = 0;
    while (cfDisconnectFromServer(name_.c_str(), &status) == 0) {
    }
  }
  // Connects anew, without a login, as a console of that client type (set back
  // to 0 when the test ends).
  void ConnectAs(int clientType) {
    DisconnectAll();
    cfSetClientType(clientType);
    int status = -1;
    ASSERT_EQ(0, cfConnectToServer(name_.c_str(), &status, 1)) << status;
  }

  // Changes what the simulator says from now on.
  void Reinstall() { identity_.Install(sim_); }

  void SaveLogin(const char* user, const char* password, const char* flag) {
    NetrcEntry entry{};
    lstrcpynA(entry.host, host_.c_str(), sizeof entry.host);
    lstrcpynA(entry.user, user, sizeof entry.user);
    lstrcpynA(entry.password, password, sizeof entry.password);
    lstrcpynA(entry.flag, flag, sizeof entry.flag);
    ASSERT_EQ(0, VdrlRegNetrc(VDRLREG_NETRC_SAVE, &entry));
  }

  NetrcEntry ReadLogin() {
    NetrcEntry entry{};
    lstrcpynA(entry.host, host_.c_str(), sizeof entry.host);
    EXPECT_EQ(0, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
    return entry;
  }

  // The codes of the requests the simulator received, in order.
  std::vector<int> RequestCodes() {
    std::vector<int> codes;
    for (const agentsim::Request& request : sim_.Requests()) codes.push_back(request.code);
    return codes;
  }

  static int ServerCount() { return TheAgent()->servers.GetSize(); }
  static int ConnectionCount() { return TheAgent()->connections.GetSize(); }

  std::string name_;
  std::string host_;
  agentsim::ServerIdentity identity_;
  agentsim::Simulator sim_;
};
