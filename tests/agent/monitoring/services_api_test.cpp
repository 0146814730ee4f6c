// The exported functions of the monitoring services on servers connected with
// cfConnectToServer: the services each client type creates, the status of a
// call on a service that was not created, and the calls end to end against the
// simulator's model.
#include <gtest/gtest.h>

#include "agent/admagent.h"
#include "connect_fixture.h"
#include "log_tail.h"
#include "services_model.h"

namespace {

// The host "127.1" is the loopback address under a name of this program's own,
// so that the saved logins the fixture clears are no other program's.
class ServicesApiTest : public ConnectFixture {
 protected:
  // The base class is constructed before the members, so sim_ exists when the model is given it.
  // Both must use the same server name.
  ServicesApiTest() : ConnectFixture("svc_api", "127.1"), model_(sim_, "svc_api") {}
  agentsim::ServicesModel model_;
};

// One call per service, each returning its result and status.
struct Probe {
  // A plain function pointer, so the probes may capture nothing; each one frees what it was given
  // and hands back just the result and status.
  const char* service;
  int (*call)(const char* name, int* status);
};
// The order is tied to Case::has below, which is indexed by position: a probe added or moved here
// needs the same change in every row there. The null window means that no notifications are asked
// for.
const Probe kProbes[] = {
    {"engine state", [](const char* n, int* s) { int state; return cfAcquireEngineState(n, nullptr, &state, s); }},
    {"connected users",
     [](const char* n, int* s) {
       // Null to begin with, so that after a refused call that sets nothing the delete has nothing
       // to free.
       CStringArray* users = nullptr;
       int r = cfAcquireConnectedUsers(n, nullptr, &users, s);
       delete users;
       return r;
     }},
    {"sessions",
     [](const char* n, int* s) {
       SessionArray* sessions = nullptr;
       int r = cfAcquireSessions(n, nullptr, &sessions, s);
       DeleteList(sessions);
       return r;
     }},
    {"alerts",
     [](const char* n, int* s) {
       AlertArray* alerts = nullptr;
       int r = cfAcquireAlerts(n, nullptr, &alerts, s);
       DeleteList(alerts);
       return r;
     }},
    {"alert setups", [](const char* n, int* s) { AlertSetupArray* setups; return cfSnapshotAlertSetup(n, &setups, s); }},
};

TEST_F(ServicesApiTest, EachClientTypeHasItsServicesAndTheOthersAnswer7028) {
  struct Case {
    int clientType;
    bool has[5];  // in the order of kProbes
  } cases[] = {
      {1, {true, true, true, true, true}},   {2, {false, false, false, false, false}},
      {3, {true, false, false, false, false}}, {4, {true, true, true, true, true}},
      {0, {false, false, false, false, false}},
  };
  // For client type 3, for example, probe 0 (engine state) must return 0 with an empty log, while
  // probes 1 to 4 must each return -1 with 7028 and one log line.
  for (const Case& c : cases) {
    ConnectAs(c.clientType);
    for (int i = 0; i < 5; ++i) {
      // A new tail for each call, so that the lines counted are those of this probe and not of the
      // connect or an earlier probe.
      LogTail log;
      int status = -1;
      int result = kProbes[i].call(name_.c_str(), &status);
      if (c.has[i]) {
        // For the list services the result is the number of records, so 0 here means a successful
        // call on an empty list.
        EXPECT_EQ(0, result) << c.clientType << " " << kProbes[i].service;
        EXPECT_EQ(0, status);
        EXPECT_TRUE(log.Lines().empty());
      } else {
        EXPECT_EQ(-1, result) << c.clientType << " " << kProbes[i].service;
        EXPECT_EQ(7028, status);
        std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("DBServer has no such service.", MessageOf(lines[0]));
      }
    }
    int status = 0;
    // The set of services follows from the client type given at connect, so the server is
    // disconnected before the same name is connected as the next type.
    ASSERT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status));
  }
}

TEST_F(ServicesApiTest, AServerThatIsNotConnectedIs7025) {
  for (const Probe& probe : kProbes) {
    // Starts as 0, the success value, so 7025 can only have been written by the call.
    int status = 0;
    EXPECT_EQ(-1, probe.call("svc_api_none", &status)) << probe.service;
    EXPECT_EQ(7025, status);
  }
}

TEST_F(ServicesApiTest, NullArgumentsAreRefusedAsBadParametersWithALogLine) {
  ConnectAs(4);  // every service these calls need
  // Valid objects for the arguments that are not under test. cfAddSpace appears twice, once
  // without the space and once without the storage, so each of its two checks is reached by
  // itself.
  Space space("sp", "", 100, 100, 1, 0, nullptr, 1);
  Storage storage("c:\\sp1", "", 100, 100);
  const struct {
    const char* call;
    int (*run)(const char* name, Space* space, Storage* storage, int* status);
  } cases[] = {
      {"cfChangeEngineState", [](const char* n, Space*, Storage*, int* s) { return cfChangeEngineState(n, nullptr, s, nullptr); }},
      {"cfModifyAlertSetup", [](const char* n, Space*, Storage*, int* s) { return cfModifyAlertSetup(n, nullptr, s); }},
      {"cfAddSpace", [](const char* n, Space*, Storage* st, int* s) { return cfAddSpace(n, nullptr, st, 1, nullptr, nullptr, s); }},
      {"cfAddSpace", [](const char* n, Space* sp, Storage*, int* s) { return cfAddSpace(n, sp, nullptr, 1, nullptr, nullptr, s); }},
      {"cfAddStorage", [](const char* n, Space*, Storage*, int* s) { return cfAddStorage(n, "sp", nullptr, 1, nullptr, nullptr, s); }},
      {"cfAddMirroring", [](const char* n, Space*, Storage*, int* s) { return cfAddMirroring(n, "sp", nullptr, s); }},
  };
  for (const auto& c : cases) {
    // Connecting has already sent requests, so the count is taken before each call and compared
    // afterwards instead of being expected to be zero.
    size_t sent = sim_.Requests().size();
    LogTail log;
    int status = 0;
    EXPECT_EQ(-1, c.run(name_.c_str(), &space, &storage, &status)) << c.call;
    EXPECT_EQ(7029, status) << c.call;
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(1u, lines.size()) << c.call;
    // The log line names the exported function that was called, so the table's text must match
    // that name exactly.
    EXPECT_EQ(std::string("Bad parameter found in ") + c.call + ".", MessageOf(lines[0]));
    EXPECT_EQ(sent, sim_.Requests().size()) << c.call << ": nothing is sent";
  }
}

TEST_F(ServicesApiTest, ALockRefusalWithItsStatusAloneIsPassedOnWithEmptyHolderNames) {
  ConnectAs(4);  // every lock
  const struct {
    const char* lock;
    int32_t code;
    int32_t held;
    int (*call)(const char* name, char** user, char** machine, int* status);
  } cases[] = {
      {"engine state", 1006, 6028, cfLockEngineStateChange},
      {"alert setup", 1038, 6000, cfLockAlertSetup},
      {"spaces", 1050, 6073, cfLockSpaceStorageChanges},
  };
  for (const auto& c : cases) {
    // Replaces the simulator's answer for this lock with a bare status, without the holder's
    // names. The handler keeps a reference into cases, which lives until the end of the test.
    sim_.Handle(c.code, [&c](const agentsim::Request&) { return agentsim::Reply::Status(c.held); });
    char* user = nullptr;
    char* machine = nullptr;
    int status = 0;
    EXPECT_EQ(-1, c.call(name_.c_str(), &user, &machine, &status)) << c.lock;
    EXPECT_EQ(c.held, status) << c.lock;
    // Even without names in the reply, both pointers must be set to empty strings, so a caller can
    // print them without a null check. Asserted first, since the comparisons below read through
    // them.
    ASSERT_NE(nullptr, user) << c.lock;
    ASSERT_NE(nullptr, machine) << c.lock;
    EXPECT_STREQ("", user) << c.lock;
    EXPECT_STREQ("", machine) << c.lock;
  }
}

TEST_F(ServicesApiTest, SessionsAndLocksEndToEnd) {
  ConnectAs(1);
  model_.SetSessions({{7, "ann", "own", 1, "select 1"}, {8, "bob", "own", 2, ""}}, false);
  SessionArray* sessions = nullptr;
  int status = -1;
  // The result is the number of sessions received, here 2, and not a plain success code.
  ASSERT_EQ(2, cfAcquireSessions(name_.c_str(), nullptr, &sessions, &status));
  EXPECT_STREQ("bob", sessions->GetAt(1)->GetUserNameA());
  DeleteList(sessions);
  char* sql = nullptr;
  // The 8 is the length of "select 1", the statement of session 7; it has nothing to do with
  // session 8. The caller owns the text and frees it with delete[].
  EXPECT_EQ(8, cfSnapshotSql(name_.c_str(), 7, &sql, &status));
  EXPECT_STREQ("select 1", sql);
  delete[] sql;
  EXPECT_EQ(0, cfKillSession(name_.c_str(), 8, &status));
  // The first kill took session 8 out of the list, so the same call now gets 7020, the status for
  // an unknown session.
  EXPECT_EQ(-1, cfKillSession(name_.c_str(), 8, &status));
  EXPECT_EQ(7020, status);

  model_.HoldEngineLock("other", "box9");
  char* user = nullptr;
  char* machine = nullptr;
  // The same 6028 as in the test above, but this time the reply carries the holder's names and
  // they reach the caller.
  EXPECT_EQ(-1, cfLockEngineStateChange(name_.c_str(), &user, &machine, &status));
  EXPECT_EQ(6028, status);
  EXPECT_STREQ("other", user);
  EXPECT_STREQ("box9", machine);
  int state = 4, async = 1;
  // The change succeeds although the lock has just been refused and is still held by another
  // console: holding the lock is a matter between consoles, not a condition of the change.
  EXPECT_EQ(0, cfChangeEngineState(name_.c_str(), &state, &status, &async));
  EXPECT_EQ(4, model_.EngineStateValue());
}

}  // namespace
