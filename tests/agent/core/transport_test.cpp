// The socket transport against the Server Agent simulator over loopback TCP:
// connecting through the host directory, requests and replies in any segments,
// time limits, hang-ups, false lengths, concurrent callers, the listener.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "agent/core/transport.h"
#include "agent/core/wire.h"
#include "log_tail.h"
#include "registry_guard.h"
#include "sim_fixture.h"

namespace {

using agentsim::Faults;
using agentsim::Reply;
using agentsim::Request;

// Tests script the simulator through sim_.Handle, call the transport on a connection from Open,
// then compare the result, the status and the lines a LogTail has seen. Lines are counted from the
// moment a LogTail is made, so each test makes it after its set-up and just before the call that
// should fail.
class TransportTest : public SimulatorTest {
 protected:
  TransportTest() : SimulatorTest("transport_srv") {}

  // One request; the reply's payload after its status, or "" on failure.
  static std::string Ask(ServerConnection& connection, int code, const std::string& payload, int* result,
                         int* status) {
    // Null marks "no reply" for the code below, so a call that hands nothing out ends as an empty
    // string.
    char* reply = nullptr;
    int length = 0;
    *result = connection.Transact(code, payload.data(), static_cast<int>(payload.size()), &reply, &length, status);
    std::string data;
    // length counts the whole message, so header and status are taken off: a reply carrying
    // "payload" leaves 7 bytes. The reply is used whatever *result says, because a failure status
    // can come with data.
    if (reply) data.assign(reply + kHeaderSize + kStatusSize, static_cast<size_t>(length - kHeaderSize - kStatusSize));
    // Transact hands over an array that the caller must delete; deleting null does nothing.
    delete[] reply;
    return data;
  }

  static void ExpectOneLine(const LogTail& tail, const std::string& message) {
    std::vector<std::string> lines = tail.Lines();
    // ASSERT in a helper leaves only the helper: it keeps lines[0] from being read on an empty
    // vector, but the calling test runs on.
    ASSERT_EQ(1u, lines.size()) << message;
    EXPECT_EQ(message, MessageOf(lines[0]));
  }
};

TEST_F(TransportTest, ARequestThroughTheDirectoryGetsItsReply) {
  auto connection = Open();
  EXPECT_EQ(std::to_string(TheListener()->GetPort()), sim_.LastAnnouncement());
  int result = 0;
  // Starting from a value no reply carries shows that success really writes 0 to the status.
  int status = -5;
  // No handler is set for 1020 here, so the simulator's default answer, an echo of the payload,
  // comes back.
  EXPECT_EQ("payload", Ask(*connection, 1020, "payload", &result, &status));
  EXPECT_EQ(0, result);
  EXPECT_EQ(0, status);
  std::vector<Request> requests = sim_.Requests();
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ(1020, requests[0].code);
  EXPECT_EQ(name_, requests[0].serverName);
  EXPECT_EQ("payload", requests[0].payload);
  connection->Close();
}

TEST_F(TransportTest, AnEmptyRequestIsExactly27BytesOnTheWire) {
  auto connection = Open();
  int result = 0;
  int status = 0;
  Ask(*connection, 1124, "", &result, &status);
  EXPECT_EQ(0, result);
  // The port announcement that opened the session is not part of this count; with no payload only
  // the fixed framing is left.
  EXPECT_EQ(27, sim_.RequestBytes());
  connection->Close();
}

TEST_F(TransportTest, AReplyInSmallSegmentsIsReadWhole) {
  auto connection = Open();
  std::string data(100, '\0');
  // Bytes 0 to 99, starting with a zero byte: code that took the payload for a C string would lose
  // all of it.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i);
  // 26 and 28 lie on either side of the 27 bytes that precede any payload: with 26 the first
  // segment stops one byte short of them, with 28 it already brings one byte more. All rounds
  // share one connection, so a byte left unread would spoil the next reply.
  for (int segment : {1, 5, 26, 28}) {
    sim_.Handle(1030, [&](const Request&) {
      Reply reply = Reply::Status(0, data);
      reply.faults.segmentSize = segment;
      return reply;
    });
    int result = 0;
    int status = 0;
    EXPECT_EQ(data, Ask(*connection, 1030, "", &result, &status)) << segment;
    EXPECT_EQ(0, result) << segment;
  }
  connection->Close();
}

TEST_F(TransportTest, AFailureStatusStillHandsOutTheReply) {
  auto connection = Open();
  sim_.Handle(1006, [](const Request&) { return Reply::Status(6028, "owner data"); });
  int result = 0;
  int status = 0;
  EXPECT_EQ("owner data", Ask(*connection, 1006, "", &result, &status));
  // A status other than 0 gives -1 although data came back, so callers must judge by the result
  // and not by whether there is a reply.
  EXPECT_EQ(-1, result);
  EXPECT_EQ(6028, status);
  // The connection stays usable: the failure was the Server Agent's answer.
  EXPECT_EQ("next", Ask(*connection, 1020, "next", &result, &status));
  EXPECT_EQ(0, status);
  connection->Close();
}

TEST_F(TransportTest, ConnectFailuresGiveTheirStatusAndOneLine) {
  // Binding to port 0 lets the system choose a free port and getsockname tells which. Once the
  // socket is closed, a connect to that port is refused.
  SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  std::string closedPort = std::to_string(ntohs(address.sin_port));
  closesocket(probe);  // nobody listens there now

  // Each row stops Connect at a later step: the directory lookup (7044), resolving the service
  // (7008), the connect itself (7011). Port "0" ends like an unknown service name, before a
  // connect is tried. Winsock's 11004 means no data for the name, 10061 a refused connection.
  struct Case {
    const char* server;
    const char* host;  // null: not in the directory
    std::string service;
    int status;
    std::string line;
  } cases[] = {
      {"transport_nodir", nullptr, "", 7044, "Dbserver key doesn't exist in KSAHOSTS registry"},
      {"transport_nosrv", "127.0.0.1", "no_such_service", 7008, "GetServerbyname fails, Winsock Error = 11004"},
      {"transport_port0", "127.0.0.1", "0", 7008, "GetServerbyname fails, Winsock Error = 11004"},
      {"transport_refuse", "127.0.0.1", closedPort, 7011, "Connect fails, Winsock Error = 10061"},
  };
  for (const Case& c : cases) {
    if (c.host) Register(c.server, c.host, c.service);
    ServerConnection connection(c.server);
    // Made after Register and read before Ask below, so that only lines logged by Connect are
    // counted.
    LogTail tail;
    int status = 0;
    EXPECT_EQ(-1, connection.Connect(&status)) << c.server;
    EXPECT_EQ(c.status, status) << c.server;
    ExpectOneLine(tail, c.line);
    EXPECT_EQ(INVALID_SOCKET, connection.requestSocket) << "no socket is left behind";
    int result = 0;
    Ask(connection, 1020, "", &result, &status);
    EXPECT_EQ(-1, result) << "an unconnected connection refuses requests";
    VdrlRegSqlHostsRemove(nullptr, c.server);
  }
}

TEST_F(TransportTest, AConnectThatDoesNotCompleteInTimeFails) {
  // A listener whose queue is full drops further calls, so connecting hangs.
  SOCKET full = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  ASSERT_EQ(0, bind(full, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, listen(full, 1));
  getsockname(full, reinterpret_cast<sockaddr*>(&address), &size);
  std::vector<SOCKET> queued;
  for (int i = 0; i < 4; ++i) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Must come before connect: a call the full queue leaves unanswered would otherwise block the
    // test itself.
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    queued.push_back(s);
  }
  Register("transport_stall", "127.0.0.1", std::to_string(ntohs(address.sin_port)));
  ServerConnection connection("transport_stall");
  // Limits have to be set before Connect to count for it. 500 ms keeps the test short, and the
  // 10060 expected below is Winsock's time-out code.
  connection.limits.connectTimeoutMs = 500;
  LogTail tail;
  int status = 0;
  EXPECT_EQ(-1, connection.Connect(&status));
  EXPECT_EQ(7011, status);
  ExpectOneLine(tail, "Connect fails, Winsock Error = 10060");
  EXPECT_EQ(INVALID_SOCKET, connection.requestSocket);
  // The queued sockets stay open until Connect has failed, so that they go on filling the queue.
  for (SOCKET s : queued) closesocket(s);
  closesocket(full);
  VdrlRegSqlHostsRemove(nullptr, "transport_stall");
}

TEST_F(TransportTest, AReplyThatDoesNotComeInTimeBreaksTheConnection) {
  auto connection = Open();
  // Requests use the limits as they stand when made, so they can be changed on an open connection.
  connection->limits.replyTimeoutMs = 300;
  sim_.Handle(1013, [](const Request&) { return Reply::Silence(); });
  LogTail tail;
  int result = 0;
  int status = 0;
  Ask(*connection, 1013, "", &result, &status);
  EXPECT_EQ(-1, result);
  EXPECT_EQ(7013, status);
  ExpectOneLine(tail, "Receive fails for sync socket, Winsock Error = 10060");
  // A late reply would be taken for the next one: later requests fail at once.
  LogTail later;
  Ask(*connection, 1020, "x", &result, &status);
  EXPECT_EQ(-1, result);
  EXPECT_EQ(7013, status);
  // 10057, not connected, instead of the 10060 of a time-out: this request did not wait for a
  // second reply time limit.
  ExpectOneLine(later, "Receive fails for sync socket, Winsock Error = 10057");
  EXPECT_EQ(1u, sim_.Requests().size()) << "the failed-fast request was never sent";
  connection->Close();
}

TEST_F(TransportTest, ADelayedReplyWithinTheLimitArrives) {
  auto connection = Open();
  // Far above the 300 ms delay, so a slow machine does not turn the late reply into a time-out.
  connection->limits.replyTimeoutMs = 10000;
  sim_.Handle(1020, [](const Request& r) {
    Reply reply = agentsim::Echo(r);
    reply.faults.delayMs = 300;
    return reply;
  });
  int result = 0;
  int status = 0;
  EXPECT_EQ("late", Ask(*connection, 1020, "late", &result, &status));
  EXPECT_EQ(0, result);
  connection->Close();
}

TEST_F(TransportTest, BrokenRepliesFailCleanly) {
  // The third number in Faults is how many reply bytes go out before the hang-up, -1 for none; the
  // last two turn on a false length and give it. 10 bytes end within the first 27, 30 bytes three
  // past them. In the row with maximum 100, the 97 data bytes alone would fit, so the limit counts
  // more than the data. A bad length is logged as 10040, a reply that ends too early as 10054.
  struct Case {
    const char* label;
    Faults faults;
    bool withStatus;
    std::string data;
    int maxLength;
    std::string line;
  } cases[] = {
      {"hang-up inside the header", Faults{0, 0, 10}, true, "abc", 1 << 24,
       "Receive fails for sync socket, Winsock Error = 10054"},
      {"hang-up inside the payload", Faults{0, 0, 30}, true, "abcdef", 1 << 24,
       "Receive fails for sync socket, Winsock Error = 10054"},
      {"hang-up before the reply", Faults{0, 0, 0}, true, "", 1 << 24,
       "Receive fails for sync socket, Winsock Error = 10054"},
      {"negative length", Faults{0, 0, -1, true, -1}, true, "", 1 << 24,
       "Receive fails for sync socket, Winsock Error = 10040"},
      {"huge length", Faults{0, 0, -1, true, 0x40000000}, true, "", 1 << 24,
       "Receive fails for sync socket, Winsock Error = 10040"},
      {"above the set maximum", Faults{}, true, std::string(97, 'x'), 100,
       "Receive fails for sync socket, Winsock Error = 10040"},
      {"payload shorter than a status", Faults{}, false, "ab", 1 << 24,
       "Receive fails for sync socket, Winsock Error = 10054"},
  };
  for (const Case& c : cases) {
    // A new connection for each row, because one broken by a failed reply refuses every later
    // request.
    auto connection = Open();
    connection->limits.maxMessageLength = c.maxLength;
    sim_.Handle(1020, [&](const Request&) {
      Reply reply = Reply::Status(0, c.data);
      reply.withStatus = c.withStatus;
      reply.faults = c.faults;
      return reply;
    });
    LogTail tail;
    int result = 0;
    int status = 0;
    // A pointer that is not null shows that Transact itself clears it on failure. It is no real
    // array and must never be deleted.
    char* reply = reinterpret_cast<char*>(1);
    // Called directly, as Ask starts from a null reply and would hide whether it was cleared. A
    // null payload of length 0 and a null length pointer are both allowed.
    result = connection->Transact(1020, nullptr, 0, &reply, nullptr, &status);
    EXPECT_EQ(-1, result) << c.label;
    EXPECT_EQ(7013, status) << c.label;
    EXPECT_EQ(nullptr, reply) << c.label;
    ExpectOneLine(tail, c.line);
    connection->Close();
  }
}

TEST_F(TransportTest, TwoThreadsOnOneConnectionNeverMixTheirReplies) {
  auto connection = Open();
  // Atomic, like the counters below, because threads other than the test's own change it.
  std::atomic<int> calls{0};
  sim_.Handle(1020, [&](const Request& r) {
    Reply reply = agentsim::Echo(r);
    if (++calls % 3 == 0) reply.faults.segmentSize = 7;  // some replies take a while
    return reply;
  });
  std::atomic<int> mismatches{0};
  std::atomic<int> failures{0};
  auto caller = [&](char who) {
    for (int i = 0; i < 40; ++i) {
      // No two payloads are alike: for i = 3 thread a sends "a3aaa" and thread b "b3bbb". Lengths
      // differ from call to call as well, so a reply given to the wrong caller, or cut at the
      // wrong place, shows as a mismatch.
      std::string payload = std::string(1, who) + std::to_string(i) + std::string(static_cast<size_t>(i), who);
      int result = 0;
      int status = 0;
      std::string echoed = Ask(*connection, 1020, payload, &result, &status);
      if (result != 0) ++failures;
      if (echoed != payload) ++mismatches;
    }
  };
  std::thread a(caller, 'a');
  std::thread b(caller, 'b');
  a.join();
  b.join();
  EXPECT_EQ(0, failures);
  EXPECT_EQ(0, mismatches);
  // Two threads with 40 requests each.
  EXPECT_EQ(80u, sim_.Requests().size());
  connection->Close();
}

TEST_F(TransportTest, CloseFromAnotherThreadEndsAWaitingRequest) {
  auto connection = Open();
  connection->limits.replyTimeoutMs = 100000;  // far beyond the test's own time-out
  sim_.Handle(1013, [](const Request&) { return Reply::Silence(); });
  // Waiting until the simulator has the request makes sure Close meets a call that was already
  // sent, not one that has yet to start.
  std::thread closer([&] {
    while (sim_.Requests().empty()) Sleep(10);
    connection->Close();
  });
  int result = 0;
  int status = 0;
  Ask(*connection, 1013, "", &result, &status);
  // Ask may return while Close is still at work; the join lets it finish before requestSocket is
  // read below.
  closer.join();
  EXPECT_EQ(-1, result);
  EXPECT_EQ(7013, status);
  EXPECT_EQ(INVALID_SOCKET, connection->requestSocket);
}

TEST_F(TransportTest, APushedMessageInSegmentsIsReadWholeFromTheUpdateSocket) {
  auto connection = Open();
  Faults split;
  split.segmentSize = 3;
  // The explicit length 4 keeps the zero bytes, at the first of which a plain literal would end.
  // Integers travel low byte first, so 05 00 00 00 reads back as 5.
  ASSERT_TRUE(sim_.Push(2007, name_, std::string("\x05\x00\x00\x00", 4), split));
  char* message = nullptr;
  int total = 0;
  int status = 0;
  ASSERT_EQ(1, WaitReady(connection->updateSocket, 1, &status, 10000));
  // With 60019 a failure is logged for the "async socket", where Transact's failures name the
  // "sync socket". On success the caller owns the message.
  ASSERT_EQ(0, connection->ReadMessage(connection->updateSocket, &message, &total, &status, 60019));
  // A pushed message has no status between header and payload, unlike a reply.
  EXPECT_EQ(kHeaderSize + 4, total);
  MessageHeader header = ReadHeader(message);
  EXPECT_EQ(2007, header.code);
  EXPECT_EQ(name_, header.serverName);
  EXPECT_EQ(5, GetInt32(message + kHeaderSize));
  delete[] message;
  LogTail tail;
  sim_.HangUp();
  // A hang-up between two messages is a failure too, logged as 10054, and not an empty message.
  EXPECT_EQ(-1, connection->ReadMessage(connection->updateSocket, &message, &total, &status, 60019));
  EXPECT_EQ(7013, status);
  ExpectOneLine(tail, "Receive fails for async socket, Winsock Error = 10054");
  connection->Close();
}

TEST(UpdateListenerObject, BindsTheFirstFreePortFrom3000AndListens) {
  UpdateListener* started = TheListener();
  ASSERT_NE(nullptr, started);
  EXPECT_GE(started->GetPort(), 3000);
  EXPECT_LT(started->GetPort(), 3100);
  UpdateListener second;
  int status = 0;
  ASSERT_EQ(0, second.CreateSocket(&status));
  // The listener started with the library still holds its port, so the search has to pass over it.
  EXPECT_NE(second.GetPort(), started->GetPort());
  EXPECT_GE(second.GetPort(), 3000);
  EXPECT_LT(second.GetPort(), 3100);
  ASSERT_EQ(0, second.Listen(&status));
  LogTail tail;
  // Nobody calls this port, so Accept gives up after 200 ms; the time-out has its own status,
  // 7007, with Winsock's 10060 in the log.
  EXPECT_EQ(INVALID_SOCKET, second.Accept(&status, 200));
  EXPECT_EQ(7007, status);
  std::vector<std::string> lines = tail.Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Accept fails, Winsock Error = 10060", MessageOf(lines[0]));
}

TEST(WaitReadyPoll, APollThatFailsReports7014) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  closesocket(s);  // no longer a socket
  LogTail tail;
  int status = 0;
  // -1 tells a failed poll from the 1 of a ready socket; 10038 is Winsock's code for a handle that
  // is not a socket.
  EXPECT_EQ(-1, WaitReady(s, 1, &status));
  EXPECT_EQ(7014, status);
  std::vector<std::string> lines = tail.Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Select fails, Winsock Error = 10038", MessageOf(lines[0]));
}

class CallBackTest : public SimulatorTest {
 protected:
  CallBackTest() : SimulatorTest("callback_srv") {}
};

TEST_F(CallBackTest, OnlyTheExpectedPeerIsAccepted) {
  struct Case {
    const char* expected;
    bool accepted;
  } cases[] = {{"127.0.0.1", false}, {"127.0.0.2", true}};
  // The whole 127.x.x.x range is loopback, so the simulator can call back from an address other
  // than 127.0.0.1. It must be set before a port is announced, since the announcement brings the
  // call.
  sim_.SetCallbackSource("127.0.0.2");
  for (const Case& c : cases) {
    ServerConnection connection(name_.c_str());
    int status = 0;
    ASSERT_EQ(0, connection.Connect(&status));
    std::string port = std::to_string(TheListener()->GetPort());
    ASSERT_EQ(0, connection.SendBuffer(connection.requestSocket, port.data(), static_cast<int>(port.size()), &status));
    in_addr peer;
    peer.s_addr = inet_addr(c.expected);
    SOCKET update = TheListener()->Accept(&status, 2000, &peer);
    EXPECT_EQ(c.accepted, update != INVALID_SOCKET) << c.expected;
    // The socket was never given to connection.updateSocket, so the test has to close it.
    if (update != INVALID_SOCKET) closesocket(update);
    connection.Close();
  }
}

TEST(TransportSettings, LimitsComeFromTheAgentsKeyWithDefaults) {
  RegistryGuard settings(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendrel\\Orvane\\CurrentVersion\\Admagent");
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendrel\\Orvane\\CurrentVersion\\Admagent",
                                           0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  // Values already set on the machine would hide the defaults, so they go first.
  for (const char* name : {"ConnectTimeoutMs", "ReplyTimeoutMs", "MaxMessageBytes"}) settings.Remove(name);
  TransportLimits defaults = ReadTransportLimits();
  EXPECT_EQ(30000u, defaults.connectTimeoutMs);
  EXPECT_EQ(120000u, defaults.replyTimeoutMs);
  // 16777216 bytes, the same as the 1 << 24 used for the broken replies.
  EXPECT_EQ(16 * 1024 * 1024, defaults.maxMessageLength);
  // Paired by position with names below, so both arrays must keep the same order.
  DWORD values[] = {1500, 2500, 4096};
  const char* names[] = {"ConnectTimeoutMs", "ReplyTimeoutMs", "MaxMessageBytes"};
  for (int i = 0; i < 3; ++i)
    RegSetValueExA(key, names[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[i]), sizeof(DWORD));
  RegCloseKey(key);
  TransportLimits set = ReadTransportLimits();
  EXPECT_EQ(1500u, set.connectTimeoutMs);
  EXPECT_EQ(2500u, set.replyTimeoutMs);
  EXPECT_EQ(4096, set.maxMessageLength);
  // Made after the values were written and never connected: its constructor alone picks up the
  // 2500.
  ServerConnection connection("settings");
  EXPECT_EQ(2500u, connection.limits.replyTimeoutMs) << "a connection reads them when made";
}

}  // namespace
