// Connecting, logging in without a dialog, the version handshake, disconnecting
// and the getters, against the simulator over loopback TCP.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "agent/core/server_table.h"
#include "agent/core/transport.h"
#include "agent/core/wire.h"
#include "connect_fixture.h"
#include "log_tail.h"

namespace {

using agentsim::Account;
using agentsim::Reply;
using agentsim::Request;

// Two tests write values under this key before they connect and delete them afterwards, so the
// settings don't reach later tests. Opening it with KEY_ALL_ACCESS under HKEY_LOCAL_MACHINE
// normally needs administrator rights.
const char kSettingsKey[] = "SOFTWARE\\Vendrel\\Orvane\\CurrentVersion\\Admagent";

class ConnectTest : public ConnectFixture {
 protected:
  ConnectTest() : ConnectFixture("connect_srv", "localhost") {}

  // Presets the status to -5, so that a 0 or an error number seen after the call was written by
  // the call and not left over from before.
  int Connect(int mode, int* status) {
    *status = -5;
    return cfConnectToServer(name_.c_str(), status, mode);
  }

  // Hands out the bare table pointer, without a pin. It is good only until the server's last
  // disconnect, so ask again after a disconnect; null means the name is not in the table.
  DBServer* Server() { return TheAgent()->servers.Find(name_.c_str()); }

  // Keeps the order of the lines and drops none, so that one comparison with a list checks the
  // wording, the order and that nothing else was logged.
  static std::vector<std::string> Messages(const LogTail& tail) {
    std::vector<std::string> messages;
    for (const std::string& line : tail.Lines()) messages.push_back(MessageOf(line));
    return messages;
  }

  // The set-up left nothing behind: no server, no connection, and the simulator
  // saw its request connection closed.
  void ExpectNothingLeft() {
    EXPECT_EQ(nullptr, Server());
    EXPECT_EQ(0, ServerCount());
    EXPECT_EQ(0, ConnectionCount());
    // The count 1 suits a test that opened a single request connection. A test with several
    // set-ups has to count the ended sessions itself, as the refused logins do.
    EXPECT_TRUE(sim_.WaitForEndedSessions(1, 10000)) << "the request connection stays open";
  }
};

TEST(ConnectExports, HaveTheirUndecoratedNames) {
  // GetModuleHandle finds the DLL only if the process has already loaded it. GetProcAddress
  // compares names exactly, so an export with a decorated name would come back as null.
  HMODULE agent = GetModuleHandleA("admagent.dll");
  ASSERT_NE(nullptr, agent);
  for (const char* name : {"cfConnectToServer", "cfDisconnectFromServer", "cfGetAuthenticatedUserName",
                           "cfGetServerVersionString", "cfGetServerVersion", "cfGetDBMSVersion", "cfGetServerType",
                           "cfGetServerOpSys", "cfServerMachineName"})
    EXPECT_NE(nullptr, GetProcAddress(agent, name)) << name;
}

TEST_F(ConnectTest, ModeOneConnectsWithoutLoginAndKeepsTheDefaults) {
  int status = 0;
  ASSERT_EQ(0, Connect(1, &status));
  // The announcement is the agent's own listener port in decimal text. The server calls back to
  // that port, and the call-back becomes the update connection.
  EXPECT_EQ(std::to_string(TheListener()->GetPort()), sim_.LastAnnouncement());
  EXPECT_TRUE(RequestCodes().empty()) << "mode 1 sends no login and no handshake";
  DBServer* server = Server();
  ASSERT_NE(nullptr, server);
  // One reference belongs to the table and one to this connect.
  EXPECT_EQ(2, server->refCount);
  EXPECT_EQ(0, server->taggedStrings);
  EXPECT_EQ(1, ConnectionCount());
  CString text;
  EXPECT_EQ(0, cfGetServerVersionString(name_.c_str(), &text));
  EXPECT_STREQ("1.0", text);
  EXPECT_EQ(0, cfGetServerType(name_.c_str(), &text));
  EXPECT_STREQ("TPQ", text);
  EXPECT_EQ(0, cfGetDBMSVersion(name_.c_str(), &text));
  // The default DBMS version is a single space, while the default user name is an empty string;
  // the two must not be mixed up when testing for "not known".
  EXPECT_STREQ(" ", text);
  EXPECT_EQ(0, cfGetAuthenticatedUserName(name_.c_str(), &text));
  EXPECT_STREQ("", text);
  // Starts at -1 so that the 0 below is seen to be written. The default version "1.0" gives 0; the
  // handshake test gets 1 from "2.1".
  int isVersion2 = -1;
  EXPECT_EQ(0, cfGetServerVersion(name_.c_str(), &isVersion2, &status));
  EXPECT_EQ(0, isVersion2);
}

TEST_F(ConnectTest, ASecondConnectSendsNothingAndEachDisconnectDropsOneUser) {
  SaveLogin("dbadmin", "s3cret", "p");
  int status = 0;
  ASSERT_EQ(0, Connect(2, &status));
  // Taken after the first connect, so it already includes the login. An unchanged count after the
  // second connect means that only the reference count went up.
  size_t requests = sim_.Requests().size();
  ASSERT_EQ(0, Connect(2, &status));
  EXPECT_EQ(requests, sim_.Requests().size());
  EXPECT_EQ(1, sim_.OpenedSessions());
  EXPECT_EQ(3, Server()->refCount);

  EXPECT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status));
  ASSERT_NE(nullptr, Server()) << "still connected for the other user";
  EXPECT_EQ(1, ConnectionCount());
  // The count went from 3 to 2 with the first disconnect. This one gives up the last user's
  // reference, and the server must then leave the table although the table still held its own.
  EXPECT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status));
  ExpectNothingLeft();

  // Opened only now, so that it holds just the line of the disconnect that finds no server.
  LogTail tail;
  status = 0;
  EXPECT_EQ(-1, cfDisconnectFromServer(name_.c_str(), &status));
  EXPECT_EQ(7025, status);
  EXPECT_EQ(std::vector<std::string>{"Cannot find dbserver name."}, Messages(tail));
}

TEST_F(ConnectTest, ConnectsFromSeveralThreadsAtOnceMakeOneServer) {
  const int kThreads = 6;
  std::vector<int> results(kThreads, -5);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      int status = 0;
      // Each thread writes only its own element of a vector that is already at full size, so no
      // lock is needed. The index is captured by value because the loop changes it while the
      // threads run.
      results[i] = cfConnectToServer(name_.c_str(), &status, 1);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(std::vector<int>(kThreads, 0), results);
  EXPECT_EQ(1, ServerCount());
  EXPECT_EQ(1, ConnectionCount());
  // One session for six calls: a thread that arrives during the first set-up must end up sharing
  // its result instead of starting a second one.
  EXPECT_EQ(1, sim_.OpenedSessions());
  ASSERT_NE(nullptr, Server());
  // Six connects and the table's own reference make 7.
  EXPECT_EQ(kThreads + 1, Server()->refCount);
}

TEST_F(ConnectTest, ASilentLoginAndTheHandshakeTellTheServersIdentity) {
  identity_.agentVersion = "2.1";
  identity_.dbmsVersion = "9.40.FC2";
  identity_.taggedStrings = true;
  identity_.locale = "en_us.utf8";
  identity_.opSys = 5;
  identity_.serverType = "XPS";
  Reinstall();
  SaveLogin("dbadmin", "s3cret", "p");
  int status = 0;
  ASSERT_EQ(0, Connect(2, &status)) << status;
  EXPECT_EQ(0, status);
  std::vector<Request> requests = sim_.Requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ(2005, requests[0].code);
  // The login request has a fixed size, whatever the length of the name: the user name stands at
  // the front, ended by a zero, and the last byte, 75, is zero too.
  ASSERT_EQ(76u, requests[0].payload.size());
  EXPECT_STREQ("dbadmin", requests[0].payload.c_str());
  // find searches all 76 bytes, including those behind embedded zeros, so a clear password in a
  // later field would be seen as well.
  EXPECT_EQ(std::string::npos, requests[0].payload.find("s3cret")) << "the password never goes in clear";
  EXPECT_EQ('\0', requests[0].payload[75]);
  EXPECT_EQ(2008, requests[1].code);
  // The layout checked here: the client version as text from offset 0, the locale flag as a 32-bit
  // integer at 16 and the locale name from 20, which leaves 33 bytes for the name and its zero.
  ASSERT_EQ(53u, requests[1].payload.size());
  EXPECT_STREQ("2.0", requests[1].payload.c_str());
  EXPECT_EQ(TheAgent()->localeLoaded, GetInt32(requests[1].payload.data() + 16));
  EXPECT_STREQ(TheAgent()->clientLocale, requests[1].payload.c_str() + 20);

  CString text;
  EXPECT_EQ(0, cfGetServerVersionString(name_.c_str(), &text));
  EXPECT_STREQ("2.1", text);
  EXPECT_EQ(0, cfGetDBMSVersion(name_.c_str(), &text));
  EXPECT_STREQ("9.40.FC2", text);
  EXPECT_EQ(0, cfGetServerType(name_.c_str(), &text));
  EXPECT_STREQ("XPS", text);
  EXPECT_EQ(0, cfGetAuthenticatedUserName(name_.c_str(), &text));
  EXPECT_STREQ("dbadmin", text);
  int opSys = 0;
  EXPECT_EQ(0, cfGetServerOpSys(name_.c_str(), &opSys));
  EXPECT_EQ(5, opSys);
  int isVersion2 = -1;
  EXPECT_EQ(0, cfGetServerVersion(name_.c_str(), &isVersion2, &status));
  EXPECT_EQ(1, isVersion2);
  EXPECT_EQ(1, Server()->taggedStrings);
  EXPECT_STREQ("en_us.utf8", Server()->serverLocale);
}

TEST_F(ConnectTest, WithoutThe9999FlagNoHandshakeIsMade) {
  SaveLogin("dbadmin", "s3cret", "p");
  // Three ways of not offering the handshake. In the last one the bytes 0f 27 are the low half of
  // 9999 (0x270F) in little-endian order: two bytes of a four-byte field must not pass for the
  // flag.
  struct Case {
    const char* what;
    std::string data;  // after the reply's status
  } cases[] = {{"flag off", std::string(4, '\0')}, {"reply without the flag's field", ""}, {"a short field", "\x0f\x27"}};
  for (const Case& c : cases) {
    sim_.Handle(2005, [&](const Request&) { return Reply::Status(0, c.data); });
    // The simulator's list grows over all the rounds, so each round compares only the codes that
    // come after this position.
    size_t before = sim_.Requests().size();
    int status = 0;
    ASSERT_EQ(0, Connect(2, &status)) << c.what;
    std::vector<int> codes = RequestCodes();
    EXPECT_EQ(std::vector<int>{2005}, std::vector<int>(codes.begin() + static_cast<long>(before), codes.end())) << c.what;
    EXPECT_STREQ("1.0", Server()->serverVersion) << c.what;
    EXPECT_STREQ("dbadmin", Server()->authenticatedUser) << c.what;
    // Without this the next round would find the server connected, add a reference and send no
    // login at all.
    EXPECT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status));
  }
}

TEST_F(ConnectTest, ARefusedSilentLoginFailsWithTheServersStatusAndLeavesNothing) {
  // These two accounts are refused although the password is right: the account's own status, 60046
  // or 60048, must reach the caller unchanged. A wrong password and an unknown user both give
  // 60047.
  identity_.users["operator"] = Account{"op", 60046};
  identity_.users["olduser"] = Account{"old", 60048};
  Reinstall();
  struct Case {
    const char* user;
    const char* password;
    int status;
  } cases[] = {{"dbadmin", "wrong", 60047}, {"nobody", "s3cret", 60047}, {"operator", "op", 60046}, {"olduser", "old", 60048}};
  // The simulator counts ended sessions over the whole test, so the expected number rises by one
  // with each refused login, from 1 to 4.
  int ended = 0;
  for (const Case& c : cases) {
    SaveLogin(c.user, c.password, "p");
    int status = 0;
    EXPECT_EQ(-1, Connect(2, &status)) << c.user;
    EXPECT_EQ(c.status, status) << c.user;
    EXPECT_EQ(nullptr, Server()) << c.user;
    EXPECT_EQ(0, ConnectionCount()) << c.user;
    EXPECT_TRUE(sim_.WaitForEndedSessions(++ended, 10000)) << c.user;
  }
}

TEST_F(ConnectTest, ModeTwoWithoutAUsableSavedLoginSaysSoAndSendsNoLogin) {
  struct Case {
    const char* flag;  // null: nothing saved
  } cases[] = {{nullptr}, {"y"}, {"Y"}};
  for (const Case& c : cases) {
    // Clears the entry of the round before, so that the null case really has nothing saved.
    VdrlRegNetrcRemove(host_.c_str());
    if (c.flag) SaveLogin("dbadmin", "s3cret", c.flag);
    LogTail tail;
    int status = 0;
    EXPECT_EQ(-1, Connect(2, &status));
    EXPECT_EQ(7041, status);
    EXPECT_EQ(std::vector<std::string>{"No saved login could be used to log in without the login dialog."},
              Messages(tail));
    EXPECT_EQ(nullptr, Server());
  }
  // Checked after the loop and so for all three rounds: the set-up must give up before it sends a
  // login.
  EXPECT_TRUE(RequestCodes().empty());
}

TEST_F(ConnectTest, AHandshakeRefusalAfterThe9999LoginLeavesNoServerAndNoSocket) {
  identity_.refusesClient = true;
  Reinstall();
  SaveLogin("dbadmin", "s3cret", "p");
  int status = 0;
  // A refusal by the handshake makes the whole connect fail, even though the login before it
  // succeeded, and everything set up so far must be undone. Other handshake failures do not; the
  // next test covers them.
  EXPECT_EQ(-1, Connect(2, &status));
  EXPECT_EQ(6042, status);
  EXPECT_EQ((std::vector<int>{2005, 2008}), RequestCodes());
  ExpectNothingLeft();
}

TEST_F(ConnectTest, AHandshakeThatFailsOtherwiseLeavesTheServerConnectedWithDefaults) {
  SaveLogin("dbadmin", "s3cret", "p");
  struct Case {
    Reply reply;
    int status;
    std::vector<std::string> log;
  } cases[] = {
      {Reply::Status(0, std::string(50, 'x')), 7013, {"Receive fails for sync socket, Winsock Error = 10040"}},
      {Reply::Status(77), 77, {}},
  };
  for (Case& c : cases) {
    sim_.Handle(2008, [&](const Request&) { return c.reply; });
    LogTail tail;
    int status = 0;
    ASSERT_EQ(0, Connect(2, &status));
    // The connect returns 0 and still leaves the handshake's error in the status, so a caller that
    // looks only at the result misses it. In the first case, 10040 is WSAEMSGSIZE, a message that
    // is too long.
    EXPECT_EQ(c.status, status);
    EXPECT_EQ(c.log, Messages(tail));
    EXPECT_STREQ("1.0", Server()->serverVersion);
    EXPECT_STREQ("TPQ", Server()->serverType);
    EXPECT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status));
  }
}

TEST_F(ConnectTest, TheTaggedStringsFlagIsTheLowByteOfItsField) {
  SaveLogin("dbadmin", "s3cret", "p");
  struct Case {
    // Only the lowest byte counts. 0x00000100 is not zero but its low byte is, so it gives 0;
    // 0x7FFFFF01 has a low byte of 1 and gives 1.
    int32_t field;
    int tags;
  } cases[] = {{0x00000001, 1}, {0x00000100, 0}, {0x7FFFFF01, 1}, {0, 0}};
  for (const Case& c : cases) {
    sim_.Handle(2008, [&](const Request& request) {
      // Starts from a valid answer and overwrites only the four bytes at offset 32, so that
      // nothing but the flag differs between the rounds.
      Reply reply = agentsim::AnswerHandshake(identity_, request);
      PutInt32(&reply.data[32], c.field);
      return reply;
    });
    int status = 0;
    ASSERT_EQ(0, Connect(2, &status)) << c.field;
    EXPECT_EQ(c.tags, Server()->taggedStrings) << c.field;
    EXPECT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status));
  }
}

TEST_F(ConnectTest, OtherModesAndOverlongNamesOpenNothing) {
  for (int mode : {-1, 3, 99}) {
    LogTail tail;
    int status = 0;
    EXPECT_EQ(-1, Connect(mode, &status));
    EXPECT_EQ(7040, status);
    EXPECT_EQ(std::vector<std::string>{"Unknown connection mode " + std::to_string(mode)}, Messages(tail));
  }
  int status = 0;
  // Far beyond the 18 characters that a server name can hold. It must be refused, not cut to a
  // shorter name that might belong to another server.
  std::string longName = name_ + "_with_a_tail_beyond_18";
  EXPECT_EQ(-1, cfConnectToServer(longName.c_str(), &status, 1));
  EXPECT_EQ(7044, status);
  EXPECT_EQ(-1, cfConnectToServer(nullptr, &status, 1));
  // Opened after the two calls above, so the single expected line belongs to the unknown name
  // alone.
  LogTail tail;
  EXPECT_EQ(-1, cfConnectToServer("connect_unknown", &status, 1));
  EXPECT_EQ(7044, status);
  EXPECT_EQ(std::vector<std::string>{"Dbserver key doesn't exist in KSAHOSTS registry"}, Messages(tail));
  // Waits for something that must not happen, so a passing run spends the full 300 ms here.
  EXPECT_FALSE(sim_.WaitForSessions(1, 300)) << "no connection was opened";
  EXPECT_EQ(0, ConnectionCount());
}

TEST_F(ConnectTest, AServerAgentThatNeverCallsBackTimesOut) {
  sim_.SetExpectAnnouncement(false);
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  // Cuts the wait for the call-back to 400 ms, so that the test does not sit through the normal
  // limit.
  DWORD limit = 400;
  RegSetValueExA(key, "CallbackTimeoutMs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit);
  LogTail tail;
  int status = 0;
  int result = Connect(1, &status);
  // The value goes before anything is checked, so the short limit cannot affect a later connect.
  // 10060 in the log line below is WSAETIMEDOUT.
  RegDeleteValueA(key, "CallbackTimeoutMs");
  RegCloseKey(key);
  EXPECT_EQ(-1, result);
  EXPECT_EQ(7007, status);
  EXPECT_EQ(std::vector<std::string>{"Accept fails, Winsock Error = 10060"}, Messages(tail));
  ExpectNothingLeft();
}

TEST_F(ConnectTest, ACallBackFromAnotherAddressIsRefusedAndLoggedUnlessTheSettingAllowsIt) {
  // A Server Agent on a machine of several addresses calls back from another
  // one than the request connection reached.
  sim_.SetCallbackSource("127.0.0.2");
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  DWORD limit = 400;
  RegSetValueExA(key, "CallbackTimeoutMs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit);
  const struct {
    const char* what;
    int check;  // the value of CheckCallbackAddress; -1: none
    bool connects;
  } cases[] = {{"by default", -1, false}, {"checked", 1, false}, {"from any address", 0, true}};
  for (const auto& c : cases) {
    // A negative number means that the value must be absent, not that -1 is stored. The expected
    // result is then the same as with 1: the address is checked.
    if (c.check < 0) {
      RegDeleteValueA(key, "CheckCallbackAddress");
    } else {
      DWORD check = static_cast<DWORD>(c.check);
      RegSetValueExA(key, "CheckCallbackAddress", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&check), sizeof check);
    }
    LogTail tail;
    int status = 0;
    int result = Connect(1, &status);
    if (c.connects) {
      EXPECT_EQ(0, result) << c.what << " " << status;
      EXPECT_TRUE(Messages(tail).empty()) << c.what;
      DisconnectAll();
    } else {
      EXPECT_EQ(-1, result) << c.what;
      EXPECT_EQ(7007, status) << c.what;
      // A refused call-back does not end the set-up. The agent goes on waiting for one from the
      // right address until the limit runs out, hence two lines, in this order.
      EXPECT_EQ((std::vector<std::string>{"A call-back from 127.0.0.2 was refused: the request connection reached "
                                          "127.0.0.1.",
                                          "Accept fails, Winsock Error = 10060"}),
                Messages(tail))
          << c.what;
    }
  }
  RegDeleteValueA(key, "CheckCallbackAddress");
  RegDeleteValueA(key, "CallbackTimeoutMs");
  RegCloseKey(key);
}

TEST_F(ConnectTest, ACallBackLeftOverFromAnEarlierSetUpIsNotTakenForTheServers) {
  SOCKET stray = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in listener{};
  listener.sin_family = AF_INET;
  listener.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  listener.sin_port = htons(static_cast<u_short>(TheListener()->GetPort()));
  // Connects before the set-up starts, so this socket reaches the listener ahead of the
  // simulator's call-back. An agent that simply took the first connection would take this one.
  ASSERT_EQ(0, connect(stray, reinterpret_cast<sockaddr*>(&listener), sizeof listener));
  sockaddr_in strayAddress{};
  int size = sizeof strayAddress;
  getsockname(stray, reinterpret_cast<sockaddr*>(&strayAddress), &size);
  int status = 0;
  ASSERT_EQ(0, Connect(1, &status));
  sockaddr_in updatePeer{};
  size = sizeof updatePeer;
  ASSERT_EQ(0, getpeername(Server()->connection->updateSocket, reinterpret_cast<sockaddr*>(&updatePeer), &size));
  // Both peers are on the loopback address, so the port tells them apart. Both values are in
  // network byte order and can be compared as they are.
  EXPECT_NE(strayAddress.sin_port, updatePeer.sin_port) << "the update connection is the stray one";
  DWORD limit = 5000;
  setsockopt(stray, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
  char byte = 0;
  // recv returns 0 only when the other side has closed the connection in order. If it stayed open,
  // the five-second limit set above would make recv return -1 instead of hanging the test.
  EXPECT_EQ(0, recv(stray, &byte, 1, 0)) << "the stray call-back is closed";
  closesocket(stray);
}

TEST_F(ConnectTest, TheMachineNameIsANewBufferCutTo257Characters) {
  int status = 0;
  ASSERT_EQ(0, Connect(1, &status));
  struct Case {
    std::string sent;
    std::string expected;
  } cases[] = {{std::string("dbhost-01") + '\0', "dbhost-01"},
               {std::string(300, 'm') + '\0', std::string(257, 'm')},
               {"no-terminator", "no-terminator"},
               {"", ""}};
  for (const Case& c : cases) {
    sim_.Handle(1124, [&](const Request&) { return Reply::Status(0, c.sent); });
    char* machine = nullptr;
    EXPECT_EQ(0, cfServerMachineName(name_.c_str(), &machine, &status));
    EXPECT_EQ(0, status);
    ASSERT_NE(nullptr, machine);
    EXPECT_EQ(c.expected, machine);
    // The caller owns the buffer and must free it with delete[], also when the name is empty.
    delete[] machine;
  }
  sim_.Handle(1124, [](const Request&) { return Reply::Status(77); });
  // Any value but null will do, as it is never followed: the null below then shows that a failed
  // request clears the pointer. When the server is not connected, the pointer is left alone, as
  // the next test checks.
  char* machine = reinterpret_cast<char*>(1);
  EXPECT_EQ(-1, cfServerMachineName(name_.c_str(), &machine, &status));
  EXPECT_EQ(77, status);
  EXPECT_EQ(nullptr, machine);
}

TEST_F(ConnectTest, GettersOfAServerThatIsNotConnectedFailWithOneLogLineEach) {
  LogTail tail;
  CString text = "kept";
  int value = 42;
  int status = 0;
  char sentinel = 0;
  char* machine = &sentinel;
  EXPECT_EQ(-1, cfGetAuthenticatedUserName(name_.c_str(), &text));
  EXPECT_EQ(-1, cfGetServerVersionString(name_.c_str(), &text));
  EXPECT_EQ(-1, cfGetDBMSVersion(name_.c_str(), &text));
  EXPECT_EQ(-1, cfGetServerType(name_.c_str(), &text));
  EXPECT_EQ(-1, cfGetServerOpSys(name_.c_str(), &value));
  EXPECT_EQ(-1, cfGetServerVersion(name_.c_str(), &value, &status));
  EXPECT_EQ(7025, status);
  status = 0;
  EXPECT_EQ(-1, cfServerMachineName(name_.c_str(), &machine, &status));
  EXPECT_EQ(7025, status);
  EXPECT_EQ(&sentinel, machine) << "left untouched";
  EXPECT_STREQ("kept", text);
  EXPECT_EQ(42, value);
  // Seven getters, each with exactly one line, whether or not it has a status to report through.
  EXPECT_EQ(std::vector<std::string>(7, "Cannot find dbserver name."), Messages(tail));
}

TEST_F(ConnectTest, AServerPinnedByACallKeepsItsClosedConnectionAfterTheLastDisconnect) {
  int status = 0;
  ASSERT_EQ(0, Connect(1, &status));
  // Stands for a call that is still using the server while another thread makes the last
  // disconnect.
  ServerPin pinned = FindServer(name_.c_str(), &status);
  ASSERT_TRUE(pinned);
  EXPECT_EQ(0, cfDisconnectFromServer(name_.c_str(), &status));
  EXPECT_EQ(nullptr, Server());
  EXPECT_EQ(0, ConnectionCount());
  ASSERT_NE(nullptr, pinned->connection);
  // The connection object is still there but closed, so a late request fails with 7013 instead of
  // touching freed memory.
  EXPECT_EQ(-1, pinned->connection->Transact(1124, nullptr, 0, nullptr, nullptr, &status));
  EXPECT_EQ(7013, status);
  // The pin is still held here, so it was the disconnect that closed the connection, not the end
  // of the pin.
  EXPECT_TRUE(sim_.WaitForEndedSessions(1, 10000));
}

}  // namespace
