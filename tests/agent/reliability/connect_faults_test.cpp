// The fault matrix of connecting: for each message of the set-up (the port
// announcement, the call-back, the login request and its reply, the handshake
// request and its reply) and each fault that can meet it (the peer hangs up
// after k bytes, stalls past the time limit, sends a false length or bytes that
// are no message at all), cfConnectToServer fails with its documented status
// and one log line, leaves no server and no connection, the process holds the
// handles and threads it held before, and the next connect to a healthy peer
// works. Rows of byte counts are sliced unless the full matrix is asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fresh_peer_fixture.h"
#include "log_tail.h"
#include "lost_server_window.h"
#include "matrix_slice.h"
#include "peer_faults.h"
#include "transport_settings.h"

namespace {

using agentsim::CallBack;
using agentsim::Faults;
using agentsim::ReadFault;
using agentsim::Reply;
using agentsim::Request;
using agentsim::Simulator;

constexpr DWORD kLimitMs = 300;

// The sizes of the set-up's messages on the wire.
constexpr int kAnnouncementBytes = 4;        // "3000" to "3099"
constexpr int kLoginRequestBytes = 27 + 76;  // header, user field, encoded password and NUL
constexpr int kLoginReplyBytes = 27 + 8;     // header, status, 9999
constexpr int kHandshakeRequestBytes = 27 + 53;
constexpr int kHandshakeReplyBytes = 27 + 93;
// The number of each request on a session (0: the announcement).
constexpr int kLoginMessage = 1;
constexpr int kHandshakeMessage = 2;

// A failure the connect may report: its status and its one log line.
struct Failure {
  int status;
  std::string line;
};
const Failure kTimedOut{7013, "Receive fails for sync socket, Winsock Error = 10060"};
const Failure kNoCallBack{7007, "Accept fails, Winsock Error = 10060"};
const Failure kBadLength{7013, "Receive fails for sync socket, Winsock Error = 10040"};
const Failure kTooShort{7013, "Receive fails for sync socket, Winsock Error = 10054"};
// A hang-up is seen by the receive, or by the send when it comes first.
const std::vector<Failure> kHungUp = {{7013, "Receive fails for sync socket, Winsock Error = 10054"},
                                      {7012, "Send fails, Winsock Error = 10054"}};

struct Row {
  std::string label;
  FreshPeerTest::Prepare prepare;
  std::vector<Failure> failures;  // any one of them
};

// A peer that hangs up after reading k bytes of message number `message`.
Row ReadsThenHangsUp(const std::string& what, int message, int k, std::vector<Failure> failures = kHungUp) {
  return Row{what + ": the peer hangs up after reading " + std::to_string(k) + " bytes",
             [=](Simulator& sim) {
               sim.SetReadFault(ReadFault{message, k});
             },
             failures};
}

Row ReplyFault(const std::string& what, int32_t requestCode, const std::string& fault, Faults faults,
               std::vector<Failure> failures) {
  return Row{what + ": " + fault, [=](Simulator& sim) { sim.SetReplyFaults(requestCode, faults); }, failures};
}

// The faults of one reply: hang-ups after every k of the slice (up to and with
// its whole length when a later step of the set-up must then fail), a stall,
// false lengths and garbage.
std::vector<Row> ReplyRows(const std::string& what, int32_t requestCode, int length, bool lastStep) {
  std::vector<Row> rows;
  for (int k : ByteCounts(0, lastStep ? length - 1 : length))
    rows.push_back(ReplyFault(what, requestCode, "the peer hangs up after " + std::to_string(k) + " bytes",
                              HangUpAfter(k), kHungUp));
  rows.push_back(Row{what + ": the peer never answers",
                     [=](Simulator& sim) { sim.Handle(requestCode, [](const Request&) { return Reply::Silence(); }); },
                     {kTimedOut}});
  rows.push_back(ReplyFault(what, requestCode, "a negative length", FalseLength(-1), {kBadLength}));
  rows.push_back(
      ReplyFault(what, requestCode, "a length beyond the largest message", FalseLength(0x7FFFFFF0), {kBadLength}));
  rows.push_back(ReplyFault(what, requestCode, "a length beyond the bytes sent", FalseLength(length), {kTimedOut}));
  rows.push_back(ReplyFault(what, requestCode, "a length too short for a status", FalseLength(2), {kTooShort}));
  rows.push_back(ReplyFault(what, requestCode, "bytes that are no message", Garbage(), {kBadLength}));
  return rows;
}

std::vector<Row> RequestRows(const std::string& what, int message, int length) {
  std::vector<Row> rows;
  for (int k : ByteCounts(0, length)) rows.push_back(ReadsThenHangsUp(what, message, k));
  return rows;
}

class ConnectFaultsTest : public FreshPeerTest {
 protected:
  ConnectFaultsTest() : FreshPeerTest("rel_connect", "2130706433") {
    settings_.SetDword("ReplyTimeoutMs", kLimitMs);
    settings_.SetDword("CallbackTimeoutMs", kLimitMs);
  }

  // The row's connect fails with one of its failures and leaves nothing.
  void ExpectFails(const Row& row) {
    RunCase(row.label, row.prepare, [&](Simulator&) {
      LogTail tail;
      int status = -5;
      EXPECT_EQ(-1, cfConnectToServer(name_.c_str(), &status, 2)) << row.label;
      std::vector<std::string> lines = tail.Lines();
      std::string line;
      for (const std::string& each : lines) line += (line.empty() ? "" : " | ") + MessageOf(each);
      bool documented = false;
      for (const Failure& failure : row.failures) documented |= failure.status == status && failure.line == line;
      EXPECT_TRUE(documented) << row.label << ": status " << status << ", log: " << line;
      EXPECT_EQ(0, ServerCount()) << row.label;
      EXPECT_EQ(0, ConnectionCount()) << row.label;
    });
  }

  void ExpectAllFail(const std::vector<Row>& rows) {
    for (const Row& row : rows) ExpectFails(row);
  }

  RegistryGuard settings_{HKEY_LOCAL_MACHINE, kTransportSettingsKey};
};

TEST_F(ConnectFaultsTest, TheAnnouncementAndTheCallBack) {
  std::vector<Row> rows;
  for (int k = 0; k <= kAnnouncementBytes; ++k) rows.push_back(ReadsThenHangsUp("announcement", 0, k, {kNoCallBack}));
  rows.push_back(
      Row{"call-back: never comes", [](Simulator& sim) { sim.SetCallBack(CallBack::kNever); }, {kNoCallBack}});
  rows.push_back(
      Row{"announcement: never read", [](Simulator& sim) { sim.SetExpectAnnouncement(false); }, {kNoCallBack}});
  // The update connection's end is no failure of its own while the set-up runs.
  rows.push_back(Row{"call-back: hangs up at once, and the login reply never comes",
                     [](Simulator& sim) {
                       sim.SetCallBack(CallBack::kHangUp);
                       sim.Handle(2005, [](const Request&) { return Reply::Silence(); });
                     },
                     {kTimedOut}});
  ExpectAllFail(rows);
}

// The last steps can fail only once the set-up is over: the server is then
// lost at once, announced to the console, and leaves nothing behind.
TEST_F(ConnectFaultsTest, AServerThatHangsUpAsTheSetUpEndsIsLostAtOnce) {
  std::vector<Row> rows = {
      {"call-back: hangs up at once", [](Simulator& sim) { sim.SetCallBack(CallBack::kHangUp); }, {}},
      ReplyFault("handshake reply", 2008, "the peer hangs up after the whole reply", HangUpAfter(kHandshakeReplyBytes),
                 {}),
  };
  LostServerWindow window;
  for (const Row& row : rows) {
    RunCase(row.label, row.prepare, [&](Simulator&) {
      int status = -5;
      EXPECT_EQ(0, cfConnectToServer(name_.c_str(), &status, 2)) << row.label << ": " << status;
      std::string lost;
      EXPECT_TRUE(window.WaitLost(&lost, 5000)) << row.label;
      EXPECT_EQ(name_, lost) << row.label;
      EXPECT_EQ(0, ServerCount()) << row.label;
      EXPECT_EQ(0, ConnectionCount()) << row.label;
    });
  }
}

TEST_F(ConnectFaultsTest, TheLoginRequestAndItsReply) {
  ExpectAllFail(RequestRows("login request", kLoginMessage, kLoginRequestBytes));
  ExpectAllFail(ReplyRows("login reply", 2005, kLoginReplyBytes, false));
}

TEST_F(ConnectFaultsTest, TheHandshakeRequestAndItsReply) {
  ExpectAllFail(RequestRows("handshake request", kHandshakeMessage, kHandshakeRequestBytes));
  ExpectAllFail(ReplyRows("handshake reply", 2008, kHandshakeReplyBytes, true));
}

// A saved login that fails on the wire leaves a connection no login can use:
// an interactive connect then fails with that status rather than offer the
// login dialog, whose every try could only fail again.
TEST_F(ConnectFaultsTest, ATransportFailureOfTheSavedLoginEndsAnInteractiveConnectWithoutTheDialog) {
  std::vector<Row> rows = {
      ReadsThenHangsUp("login request", kLoginMessage, 40, {kHungUp[0]}),
      Row{"login reply: the peer never answers",
          [](Simulator& sim) { sim.Handle(2005, [](const Request&) { return Reply::Silence(); }); },
          {kTimedOut}},
  };
  for (const Row& row : rows) {
    RunCase(row.label, row.prepare, [&](Simulator&) {
      std::atomic<bool> connecting{true};
      std::atomic<bool> dialogShown{false};
      std::thread user([&] {
        while (connecting) {
          if (HWND dialog = FindWindowA("#32770", "User Login")) {
            dialogShown = true;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
          }
          Sleep(10);
        }
      });
      int status = -5;
      EXPECT_EQ(-1, cfConnectToServer(name_.c_str(), &status, 0)) << row.label;
      connecting = false;
      user.join();
      EXPECT_FALSE(dialogShown) << row.label;
      EXPECT_EQ(row.failures[0].status, status) << row.label;
      EXPECT_EQ(0, ServerCount()) << row.label;
    });
  }
}

}  // namespace
