// The agent frame: exports, the server table and connection list with their
// re-entrant locks, FindServer, pins, the client settings.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "log_tail.h"

namespace {

// Every function of the console interface, by its undecorated name.
TEST(Exports, EveryFunctionHasItsUndecoratedName) {
  HMODULE agent = GetModuleHandleA("admagent.dll");
  ASSERT_NE(nullptr, agent);
  const char* names[] = {
      "cfAcquireAlerts",
      "cfAcquireConnectedUsers",
      "cfAcquireEngineState",
      "cfAcquireSessions",
      "cfAcquireSpaces",
      "cfAcquireStorages",
      "cfAddLogMessage",
      "cfAddLogMessageWithLongArg",
      "cfAddLogStringMessage",
      "cfAddMirroring",
      "cfAddSpace",
      "cfAddStorage",
      "cfAdjustOrvconfigBuffers",
      "cfAdjustOrvconfigLocks",
      "cfBackupCriticalFiles",
      "cfCancelBar",
      "cfCancelReports",
      "cfCeaseAlertUpdates",
      "cfCeaseConnectedUserUpdates",
      "cfCeaseEngineStateUpdates",
      "cfCeaseQueueUpdates",
      "cfCeaseSessionsUpdates",
      "cfCeaseSpaceUpdates",
      "cfCeaseStorageUpdates",
      "cfChangeEngineState",
      "cfConnectToServer",
      "cfDeleteMirroring",
      "cfDeleteSpace",
      "cfDeleteStorage",
      "cfDialogToUsers",
      "cfDisconnectFromServer",
      "cfGetAuthenticatedUserName",
      "cfGetBackupHistInfo",
      "cfGetDBMSVersion",
      "cfGetServerOpSys",
      "cfGetServerType",
      "cfGetServerVersion",
      "cfGetServerVersionString",
      "cfInvokeBar",
      "cfKillSession",
      "cfLockAlertSetup",
      "cfLockEngineStateChange",
      "cfLockSpaceStorageChanges",
      "cfModifyAlertSetup",
      "cfQueryAutoLogBackup",
      "cfQueryContBkupRunning",
      "cfQueryOrvBARQueue",
      "cfQueryOrvBARQueueUpdate",
      "cfResolveClearAlert",
      "cfRunDbSchema",
      "cfServerMachineName",
      "cfSetAutoLogBackup",
      "cfSetClientType",
      "cfSetWindowForDisconnectNotification",
      "cfSnapshotAlertSetup",
      "cfSnapshotCurrentDBServers",
      "cfSnapshotDatabases",
      "cfSnapshotDrives",
      "cfSnapshotFile",
      "cfSnapshotMachineInfo",
      "cfSnapshotMirrorStatus",
      "cfSnapshotOrvanePageSize",
      "cfSnapshotSpaceDatabases",
      "cfSnapshotSql",
      "cfSystemStatistics",
      "cfUnlockAlertSetup",
      "cfUnlockEngineStateChange",
      "cfUnlockSpaceStorageChanges",
      "cfValidateExename"};
  // EXPECT rather than ASSERT, so that one run names every export that is absent.
  for (const char* name : names) EXPECT_NE(nullptr, GetProcAddress(agent, name)) << name;
}

// The agent is one object for the whole process. The empty table and list therefore also depend on
// earlier tests having taken out what they put in.
TEST(Startup, TheAgentHasItsDefaults) {
  ClientAgent* agent = TheAgent();
  ASSERT_NE(nullptr, agent);
  EXPECT_STREQ("2.0", agent->clientVersion);
  EXPECT_EQ(0, agent->handshakeAvailable);
  EXPECT_STREQ("", agent->lastUserName);
  EXPECT_STREQ("", agent->lastPassword);
  EXPECT_EQ(0, agent->servers.GetSize());
  EXPECT_EQ(0, agent->connections.GetSize());
}

TEST(ClientSettings, AreStoredAndReturned) {
  ClientAgent* agent = TheAgent();
  EXPECT_EQ(3, cfSetClientType(3));
  EXPECT_EQ(3, agent->clientType);
  EXPECT_EQ(0, cfSetClientType(0));
  // A made-up address that is only stored and compared, never followed. It has to be replaced by
  // null before anything could send a message to it.
  CWnd* window = reinterpret_cast<CWnd*>(0x1234);
  EXPECT_EQ(window, cfSetWindowForDisconnectNotification(window));
  EXPECT_EQ(window, agent->disconnectWindow);
  EXPECT_EQ(nullptr, cfSetWindowForDisconnectNotification(nullptr));
  EXPECT_EQ(nullptr, agent->disconnectWindow);
}

TEST(DBServerObject, StartsWithTheDefaultsOfAnUnshakenServer) {
  // A name of 26 letters, of which the server keeps the first 18, up to "r".
  DBServer server("abcdefghijklmnopqrstuvwxyz", nullptr, 4);
  EXPECT_STREQ("abcdefghijklmnopqr", server.name);
  EXPECT_STREQ("1.0", server.serverVersion);
  EXPECT_STREQ("TPQ", server.serverType);
  EXPECT_STREQ(" ", server.dbmsVersion);
  EXPECT_STREQ("", server.serverLocale);
  EXPECT_STREQ("", server.authenticatedUser);
  EXPECT_EQ(0, server.taggedStrings);
  // A new server belongs to nobody yet. The references come later, one from the table and one from
  // each connect.
  EXPECT_EQ(0, server.refCount);
  EXPECT_EQ(0, server.opSys);
  EXPECT_EQ(4, server.clientType);
  EXPECT_EQ(nullptr, server.connection);
}

// Puts servers into the process's table for one test and takes them out after.
class ServerTableTest : public testing::Test {
 protected:
  // The table outlives the test, so a server left in it would be found by the next one. The loop
  // always takes the first entry and ends when GetAt(0) gives null.
  void TearDown() override {
    ServerTable& table = TheAgent()->servers;
    while (DBServer* server = table.GetAt(0)) {
      // Copied because the server may be deleted by the calls below, while Remove still needs its
      // name.
      CString name = server->Name();
      // With a count of 2 this leaves 1, the table's own, which Remove then gives up. A test that
      // has already released its reference is at 1, and a further Release would take the table's.
      if (server->refCount > 1) server->Release();  // the connecting call's reference
      table.Remove(name);
    }
  }
  // Does what a connect does to the table, without any network: one reference for the caller and
  // one from Add, so 2 in all. The returned pointer stays valid while either is held.
  static DBServer* Connect(const char* name) {
    DBServer* server = new DBServer(name, nullptr, 0);
    server->AddRef();  // the connecting call's reference
    TheAgent()->servers.Add(server);
    return server;
  }
};

TEST_F(ServerTableTest, UnknownNameFailsWith7025AndExactlyOneLogLine) {
  int status = 0;
  LogTail tail;
  EXPECT_FALSE(FindServer("never connected", &status));
  EXPECT_EQ(7025, status);
  std::vector<std::string> lines = tail.Lines();
  // ASSERT, because the next line reads the first element, which an empty list does not have.
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Cannot find dbserver name.", MessageOf(lines[0]));
}

TEST_F(ServerTableTest, NamesAreComparedExactly) {
  DBServer* upper = Connect("ALPHA");
  DBServer* lower = Connect("alpha");
  // Exactly 18 letters, the longest name there can be. The same name with one letter more must not
  // be cut and then matched.
  DBServer* longest = Connect("abcdefghijklmnopqr");
  struct Case {
    const char* name;
    DBServer* expected;
  } cases[] = {
      {"ALPHA", upper},        {"alpha", lower},    {"Alpha", nullptr}, {"alph", nullptr},
      {"alphaa", nullptr},     {"", nullptr},       {"abcdefghijklmnopqr", longest},
      {"abcdefghijklmnopqrs", nullptr},  // longer than any name: no prefix match
  };
  for (const Case& c : cases) {
    int status = 0;
    // The pin lasts until the end of the round. On success the status keeps its 0, so callers need
    // to preset it.
    ServerPin pin = FindServer(c.name, &status);
    EXPECT_EQ(c.expected, pin.get()) << c.name;
    EXPECT_EQ(c.expected ? 0 : 7025, status) << c.name;
  }
  int index = -1;
  EXPECT_EQ(lower, TheAgent()->servers.Find("alpha", &index));
  // "alpha" was added second, so its index is 1. A search that fails sets the index to -1 and does
  // not leave the old one standing.
  EXPECT_EQ(1, index);
  EXPECT_EQ(nullptr, TheAgent()->servers.Find(nullptr, &index));
  EXPECT_EQ(-1, index);
}

TEST_F(ServerTableTest, TheTableHoldsOneReferenceAndEachConnectOneMore) {
  DBServer* server = Connect("counted");
  EXPECT_EQ(2, server->refCount);
  server->AddRef();  // a second connect of the same name
  // Release returns the count that is left: 3 becomes 2 here and 1 on the next line.
  EXPECT_EQ(2, server->Release());
  EXPECT_EQ(1, server->Release()) << "only the table's reference is left";
  EXPECT_EQ(server, TheAgent()->servers.Find("counted"));
  TheAgent()->servers.Remove("counted");
  EXPECT_EQ(nullptr, TheAgent()->servers.Find("counted"));
  TheAgent()->servers.Remove("counted");  // absent: nothing happens
}

TEST_F(ServerTableTest, APinnedServerOutlivesItsRemoval) {
  DBServer* server = Connect("pinned");
  int status = 0;
  ServerPin pin = FindServer("pinned", &status);
  ASSERT_EQ(server, pin.get());
  server->Release();
  // The count falls from 1 to 0, which would delete an unpinned server. Pins are not part of
  // refCount, as the 0 below shows; they only put off the deletion.
  TheAgent()->servers.Remove("pinned");  // the last reference goes while pinned
  EXPECT_EQ(nullptr, TheAgent()->servers.Find("pinned"));
  EXPECT_EQ(0, pin->refCount);
  EXPECT_STREQ("pinned", pin->name) << "the pinned server is still whole";
  // Moving hands the pin over and leaves the old one empty, so the server is let go once, when the
  // new pin ends.
  ServerPin moved = std::move(pin);
  EXPECT_FALSE(pin);
  EXPECT_EQ(server, moved.get());
}

TEST_F(ServerTableTest, LocksAreReentrantForTheirOwnerAndExcludeOthers) {
  ServerTable& table = TheAgent()->servers;
  // Atomic because the other thread writes it while this one reads it.
  std::atomic<bool> found{false};
  std::thread other;
  {
    CSingleLock held(table.Mutex());
    DBServer* server = Connect("reentrant");  // Add under the held lock
    EXPECT_EQ(server, table.Find("reentrant"));
    // The thread object is declared outside the block so that it can be joined after the lock is
    // gone. Joining inside would deadlock: the thread waits for the mutex and this one for the
    // thread.
    other = std::thread([&] {
      int status = 0;
      found = static_cast<bool>(FindServer("reentrant", &status));
    });
    // Gives the other thread time to reach the lock. If it starts late, the check below still
    // holds, so a slow machine does not fail the test.
    Sleep(100);
    EXPECT_FALSE(found) << "another thread got into the table while it was held";
  }
  other.join();
  EXPECT_TRUE(found);
}

TEST(ConnectionListObject, TakesConnectionsByNameAndDeletesTheRest) {
  ConnectionList list;
  ServerConnection* first = new ServerConnection("one");
  ServerConnection* twin = new ServerConnection("one");
  // The list owns what is added to it, and DeleteAll deletes what is still there. Take gives the
  // ownership back, which is why the two connections taken are deleted by hand.
  list.Add(first);
  list.Add(new ServerConnection("two"));
  list.Add(twin);
  EXPECT_EQ(3, list.GetSize());
  EXPECT_EQ(nullptr, list.Take("One"));
  // Names need not be unique here: connections of the same name come out in the order in which
  // they were added, and other names are passed over.
  EXPECT_EQ(first, list.Take("one")) << "the first of that name";
  EXPECT_EQ(twin, list.Take("one"));
  EXPECT_EQ(nullptr, list.Take("one"));
  EXPECT_EQ(1, list.GetSize());
  delete first;
  delete twin;
  {
    CSingleLock held(list.Mutex());
    list.Add(new ServerConnection("three"));  // re-entrant
    EXPECT_EQ(2, list.GetSize());
  }
  list.DeleteAll();
  EXPECT_EQ(0, list.GetSize());
}

TEST(ServerConnectionObject, StartsWithoutSocketsAndBeforeAnyHeartbeat) {
  ServerConnection connection("abcdefghijklmnopqrstuvwxyz");
  EXPECT_STREQ("abcdefghijklmnopqr", connection.serverName);
  EXPECT_EQ(1, connection.winsockReady);
  // No socket is held as 0 and not as INVALID_SOCKET, so code that asks whether there is one has
  // to compare with 0.
  EXPECT_EQ(0u, connection.updateSocket);
  EXPECT_EQ(999999, connection.heartbeatInterval);
  EXPECT_EQ(0, connection.sinceHeartbeat);
}

}  // namespace
