// The core's messages split at every byte boundary: the login and handshake
// replies of a connect, the machine name, the heartbeat and the going-away
// message (the agent reads nothing at the call-back: the announcement is its
// own, written in one send).
#include "agent/core/transport.h"
#include "agent/core/update_codes.h"
#include "agent/core/wire.h"
#include "boundary_fixture.h"
#include "eventually.h"
#include "payload_bytes.h"

namespace {

class CoreBoundaryTest : public BoundaryTest {
 protected:
  // A connect anew: what it learnt of the server.
  std::string Reconnect() {
    DisconnectAll();
    int status = -5;
    int result = cfConnectToServer(Name(), &status, 2);
    CString user, version, type;
    cfGetAuthenticatedUserName(Name(), &user);
    cfGetServerVersionString(Name(), &version);
    cfGetServerType(Name(), &type);
    DBServer* server = TheAgent()->servers.Find(Name());
    return Result(result, status) + " user " + static_cast<const char*>(user) + " version " +
           static_cast<const char*>(version) + " type " + static_cast<const char*>(type) + " tags " +
           std::to_string(server ? server->taggedStrings : -1) + " locale " + (server ? server->serverLocale : "-");
  }

  // The heartbeat interval the receiver holds for the server's connection.
  int Interval() {
    ClientAgent* agent = TheAgent();
    CSingleLock guard(agent->connections.Mutex());
    return agent->connections.GetSize() == 1 ? agent->connections.GetAt(0)->heartbeatInterval : -1;
  }
  void SetInterval(int seconds) {
    ClientAgent* agent = TheAgent();
    CSingleLock guard(agent->connections.Mutex());
    if (agent->connections.GetSize() == 1) agent->connections.GetAt(0)->heartbeatInterval = seconds;
  }

  std::string Heartbeat() {
    SetInterval(999999);
    sim_.Push(kPushHeartbeat, name_, agentsim::Ints({7}));
    // A pushed message behind the heartbeat shows when it has been read.
    sim_.Push(1011, name_, agentsim::Ints({0, 0}));
    Eventually([&] { return Interval() == 7; }, 5000);
    return "interval " + std::to_string(Interval());
  }

  std::string GoingAway() {
    cfSetWindowForDisconnectNotification(lostWindow_.Get());
    sim_.GoAway(name_);
    std::string seen = lostWindow_.Await(WM_DBSERVER_DISCONNECTED);
    cfSetWindowForDisconnectNotification(nullptr);
    seen += " connected " + std::to_string(TheAgent()->servers.Find(Name()) != nullptr);
    ConnectedAs(clientType_);
    return seen;
  }
};

TEST_F(CoreBoundaryTest, TheCoresMessagesGiveTheSameOutcomeInAnySegments) {
  ExpectSameWhateverTheSegments({
      {"login reply", 1, false, 2005, [&] { return Reconnect(); }, "result 0 status 0 user dbadmin"},
      {"handshake reply", 1, false, 2008, [&] { return Reconnect(); }, "version 2.0 type TPQ tags 1"},
      {"machine name", 1, false, 1124,
       [&] {
         char* machine = nullptr;
         int status = -5;
         int result = cfServerMachineName(Name(), &machine, &status);
         std::string text = Result(result, status) + " machine " + (machine ? machine : "-");
         delete[] machine;
         return text;
       },
       "machine simhost"},
      {"heartbeat", 1, true, kPushHeartbeat, [&] { return Heartbeat(); }, "interval 7"},
      {"going away", 1, true, kPushGoingAway, [&] { return GoingAway(); }, "1145 lost rel_bound connected 0"},
  });
}

}  // namespace
