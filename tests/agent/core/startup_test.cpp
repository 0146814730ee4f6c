// Library start-up as a console sees it: the listener takes the free port from
// 3000 on; with all 100 taken the library ends the process with message 60006.
#include <gtest/gtest.h>

#include <vector>

#include "agent/core/process_objects.h"
#include "agent/core/time_stamp.h"
#include "agent/core/transport.h"
#include "agent/core/winsock.h"
#include "child_process.h"
#include "framework/cstring.h"
#include "log_tail.h"

namespace {

// Binds every port of 3000 to 3099 that is still free, for the life of the
// object; with leaveOne, the highest of them stays free. A port whose earlier
// connections linger in TIME_WAIT (tests before this one connected to agents
// listening there) is free for a listener a moment later: it is taken too.
class PortsTaken {
 public:
  explicit PortsTaken(bool leaveOne = false) {
    for (int port = 3000; port < 3100; ++port) {
      SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
      BOOL reuse = TRUE;
      setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_ANY);
      address.sin_port = htons(static_cast<u_short>(port));
      if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        sockets_.push_back(s);
      else
        closesocket(s);
    }
    if (leaveOne && !sockets_.empty()) {
      sockaddr_in address{};
      int size = sizeof address;
      getsockname(sockets_.back(), reinterpret_cast<sockaddr*>(&address), &size);
      left_ = ntohs(address.sin_port);
      closesocket(sockets_.back());
      sockets_.pop_back();
    }
  }
  int Left() const { return left_; }
  // Whether this object holds the port (other programs on the machine may hold
  // some of the range, and free them at any time).
  bool Holds(int port) const {
    for (SOCKET s : sockets_) {
      sockaddr_in address{};
      int size = sizeof address;
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
      if (ntohs(address.sin_port) == port) return true;
    }
    return false;
  }
  size_t Count() const { return sockets_.size(); }
  ~PortsTaken() {
    for (SOCKET s : sockets_) closesocket(s);
  }

 private:
  std::vector<SOCKET> sockets_;
  int left_ = 0;
};

CString Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return FormatTimeStamp(now, ReadTimeStampSettings());
}

// This program has no host texts, so the log uses its own layout: time stamp,
// one blank, the message, a line end.
TEST(Startup, AListenerWithoutAFreePortReports7005) {
  PortsTaken taken;
  UpdateListener listener;
  LogTail tail;
  int status = 0;
  CString before = Now();
  EXPECT_EQ(-1, listener.CreateSocket(&status));
  CString after = Now();
  EXPECT_EQ(7005, status);
  std::vector<std::string> lines = tail.Lines();
  ASSERT_EQ(1u, lines.size());
  const std::string message = " There is no available dynamic port\r\n";
  EXPECT_TRUE(lines[0] == std::string(before) + message || lines[0] == std::string(after) + message) << lines[0];
}

std::string Child() { return "\"" + BuildFolderPath("agent_startup_child.exe") + "\""; }

TEST(Startup, TheListenerFindsTheOneFreePortFrom3000Upwards) {
  ChildOutcome outcome;
  PortsTaken taken(true);
  int left = taken.Left();
  ASSERT_NE(0, left);
  outcome = RunUntilMessageBox(Child(), "admagent.DLL Error");
  EXPECT_FALSE(outcome.boxShown);
  ASSERT_TRUE(outcome.exited);
  int port = static_cast<int>(outcome.exitCode);
  EXPECT_TRUE(port >= 3000 && port < 3100 && !taken.Holds(port)) << "the child's listener port " << port;
  // With no other program in the range, the one port left is the child's.
  if (taken.Count() == 99) {
    EXPECT_EQ(left, port);
  }
}

TEST(Startup, AllOneHundredPortsTakenIsFatalWithMessage60006) {
  ASSERT_NE(nullptr, TheAgent()) << "the library's texts come from its start-up in this process";
  CString expected;
  ASSERT_TRUE(expected.LoadString(60006));
  ChildOutcome outcome;
  for (int attempt = 0; attempt < 5; ++attempt) {
    PortsTaken taken;
    outcome = RunUntilMessageBox(Child(), "admagent.DLL Error");
    // A child that started got a port another program freed meanwhile: again.
    if (outcome.boxShown || !outcome.exited || taken.Holds(static_cast<int>(outcome.exitCode))) break;
  }
  ASSERT_TRUE(outcome.boxShown);
  EXPECT_EQ(std::string(expected), outcome.boxText);
  ASSERT_TRUE(outcome.exited);
  EXPECT_EQ(0u, outcome.exitCode);
}

}  // namespace
