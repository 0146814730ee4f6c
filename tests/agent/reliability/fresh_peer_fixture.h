// A server whose Server Agent is a fresh simulator in every case, so that the
// process's handles and threads are counted while no simulator runs: a case
// must leave the process as it found it, and the next connect, to a healthy
// peer, must work and have its pushes dispatched.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "agent/admagent.h"
#include "agent/core/async_update.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "agent/core/update_threads.h"
#include "agent/core/wire.h"
#include "eventually.h"
#include "process_census.h"
#include "server_identity.h"
#include "simulator.h"
#include "vdrlreg/vdrlreg.h"

class FreshPeerTest : public testing::Test {
 public:
  // Puts the case's faults on its peer.
  using Prepare = std::function<void(agentsim::Simulator&)>;

 protected:
  FreshPeerTest(std::string serverName, std::string host) : name_(std::move(serverName)), host_(std::move(host)) {
    identity_.users["dbadmin"] = agentsim::Account{"s3cret"};
  }

  void SetUp() override {
    SetDispatchObserver(&FreshPeerTest::Observe, this);
    SaveLogin("dbadmin", "s3cret");
    // Wine makes some objects of its own on first use, also on the paths of a
    // failure: a failed and a healthy round first.
    std::unique_ptr<agentsim::Simulator> dying = StartPeer([](agentsim::Simulator& sim) {
      sim.SetReadFault(agentsim::ReadFault{1, 0});
    });
    int status = 0;
    EXPECT_EQ(-1, cfConnectToServer(name_.c_str(), &status, 2));
    dying.reset();
    ExpectHealthyRound("warm-up");
  }
  void TearDown() override {
    SetDispatchObserver(nullptr, nullptr);
    cfSetWindowForDisconnectNotification(nullptr);
    int status = 0;
    while (cfDisconnectFromServer(name_.c_str(), &status) == 0) {
    }
    VdrlRegSqlHostsRemove(nullptr, name_.c_str());
    VdrlRegNetrcRemove(host_.c_str());
  }

  void SaveLogin(const char* user, const char* password) {
    NetrcEntry entry{};
    lstrcpynA(entry.host, host_.c_str(), sizeof entry.host);
    lstrcpynA(entry.user, user, sizeof entry.user);
    lstrcpynA(entry.password, password, sizeof entry.password);
    lstrcpynA(entry.flag, "p", sizeof entry.flag);
    ASSERT_EQ(0, VdrlRegNetrc(VDRLREG_NETRC_SAVE, &entry));
  }

  // A started simulator with the identity's answers and then the case's
  // faults, named in the directory as the server.
  std::unique_ptr<agentsim::Simulator> StartPeer(const Prepare& prepare) {
    auto sim = std::make_unique<agentsim::Simulator>();
    identity_.Install(*sim);
    if (prepare) prepare(*sim);
    EXPECT_TRUE(sim->Start());
    HostsEntry entry{};
    lstrcpynA(entry.serverName, name_.c_str(), sizeof entry.serverName);
    lstrcpynA(entry.host, host_.c_str(), sizeof entry.host);
    lstrcpynA(entry.service, std::to_string(sim->Port()).c_str(), sizeof entry.service);
    EXPECT_EQ(0, VdrlRegSqlHostsAdd(nullptr, &entry));
    return sim;
  }

  // Runs act(peer) against a peer prepared so, between two censuses taken while
  // no simulator runs, which must be equal; then a healthy round.
  void RunCase(const std::string& label, const Prepare& prepare, const std::function<void(agentsim::Simulator&)>& act) {
    Census before = TakeCensus();
    {
      std::unique_ptr<agentsim::Simulator> peer = StartPeer(prepare);
      act(*peer);
      peer->Stop();
    }
    Census after = TakeCensus();
    EXPECT_EQ(before, after) << label << ": " << Difference(before, after);
    ExpectHealthyRound(label);
  }

  // A connect to a healthy peer works (without a login, which the cases
  // cover), a push of its reaches the dispatcher, and a disconnect leaves nothing.
  void ExpectHealthyRound(const std::string& label) {
    std::unique_ptr<agentsim::Simulator> peer = StartPeer(nullptr);
    int status = -5;
    ASSERT_EQ(0, cfConnectToServer(name_.c_str(), &status, 1)) << label << ": the next connect fails, " << status;
    int seen = routed_.load();
    ASSERT_TRUE(peer->WaitForSessions(1, 5000)) << label;
    ASSERT_TRUE(peer->Push(kHealthyPush, name_, "ok")) << label;
    EXPECT_TRUE(Eventually([&] { return routed_.load() > seen; })) << label << ": the push was not dispatched";
    EXPECT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status)) << label;
    EXPECT_EQ(0, ServerCount()) << label;
    peer->Stop();
  }

  // The updates the dispatcher has routed to their servers so far.
  int Dispatched() const { return dispatched_.load(); }
  static int ServerCount() { return TheAgent()->servers.GetSize(); }
  static int ConnectionCount() { return TheAgent()->connections.GetSize(); }
  bool IsConnected() const { return TheAgent()->servers.Find(name_.c_str()) != nullptr; }

  static constexpr int32_t kHealthyPush = 4242;

  std::string name_;
  std::string host_;
  agentsim::ServerIdentity identity_;

 private:
  static void Observe(void* context, const AsyncUpdate& update, bool routed) {
    auto* self = static_cast<FreshPeerTest*>(context);
    if (!routed) return;
    ++self->dispatched_;
    if (ReadHeader(update.buffer).code == kHealthyPush) ++self->routed_;
  }

  std::atomic<int> routed_{0};      // the healthy rounds' pushes routed
  std::atomic<int> dispatched_{0};  // every update routed to its server
};
