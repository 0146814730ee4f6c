// Scripts carried out on the sample server, seen as a console sees them: a
// server of the host directory connected through admagent, notifications on a
// message-only window. In this process (the runner's opening, its awaits and
// repeat) and in agentsim.exe (lines typed on its input).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agent/admagent.h"
#include "subprocess.h"
#include "sample_server.h"
#include "script_runner.h"
#include "simulator.h"
#include "vdrlreg/vdrlreg.h"

namespace {

const DWORD kWaitMs = 10000;

// A console of client type 1 connected (without a login) to the server at that
// port, named in the host directory for as long as it lives.
class Console {
 public:
  explicit Console(int port) : name_("sim" + std::to_string(GetCurrentProcessId())) {
    HostsEntry entry{};
    lstrcpynA(entry.serverName, name_.c_str(), sizeof entry.serverName);
    lstrcpynA(entry.host, "127.0.0.1", sizeof entry.host);
    lstrcpynA(entry.service, std::to_string(port).c_str(), sizeof entry.service);
    EXPECT_EQ(0, VdrlRegSqlHostsAdd(nullptr, &entry));
    window_.CreateEx(0, "STATIC", "console", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    cfSetClientType(1);
    int status = 0;
    connected_ = cfConnectToServer(name_.c_str(), &status, 1) == 0;
    EXPECT_TRUE(connected_) << status;
  }
  ~Console() {
    int status = 0;
    if (connected_) cfDisconnectFromServer(name_.c_str(), &status);
    MSG msg;
    while (PeekMessageA(&msg, window_.m_hWnd, 0, 0, PM_REMOVE))
      if (msg.message >= WM_USER) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
    window_.DestroyWindow();
    VdrlRegSqlHostsRemove(nullptr, name_.c_str());
    cfSetClientType(0);
  }

  int AcquireEngineState() {
    int state = -1, status = 0;
    EXPECT_EQ(0, cfAcquireEngineState(name_.c_str(), &window_, &state, &status)) << status;
    return state;
  }
  std::string AcquireUsers() {
    CStringArray* users = nullptr;
    int status = 0;
    EXPECT_LE(0, cfAcquireConnectedUsers(name_.c_str(), &window_, &users, &status)) << status;
    std::string listed = Join(users);
    delete users;
    return listed;
  }
  // The next notification of users or engine state, as "users a,b" or "state N";
  // empty when none came within timeoutMs.
  std::string Next(DWORD timeoutMs = kWaitMs) {
    ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
      MSG msg;
      while (PeekMessageA(&msg, window_.m_hWnd, 0, 0, PM_REMOVE)) {
        std::string seen;
        if (msg.message == kNotifyConnectedUsers)
          seen = "users " + Join(reinterpret_cast<ConnectedUsersUpdate*>(msg.lParam)->GetConnectedUsers());
        else if (msg.message == kNotifyEngineState)
          seen = "state " + std::to_string(reinterpret_cast<EngineUpdate*>(msg.lParam)->GetState());
        if (msg.message >= WM_USER) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
        if (!seen.empty()) return seen;
      }
      ULONGLONG now = GetTickCount64();
      if (now >= deadline) return std::string();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
  }

 private:
  static std::string Join(const CStringArray* users) {
    std::string joined;
    for (int i = 0; users && i < users->GetSize(); ++i) joined += (i ? "," : "") + std::string(users->GetAt(i));
    return joined;
  }

  std::string name_;
  CWnd window_;
  bool connected_ = false;
};

// A sample server in this process running a script.
class ScriptedServer {
 public:
  explicit ScriptedServer(const char* script) : server_(simulator_, "", "") {
    std::vector<agentsim::Step> steps;
    std::string error;
    EXPECT_TRUE(agentsim::ParseScript(script, true, &steps, &error)) << error;
    runner_.reset(new agentsim::ScriptRunner(simulator_, &server_, steps, std::cerr));
    runner_->RunOpening();
    EXPECT_TRUE(simulator_.Start());
    runner_->Start();
  }
  ~ScriptedServer() {
    runner_->Stop();
    simulator_.Stop();
  }
  int Port() const { return simulator_.Port(); }

 private:
  agentsim::Simulator simulator_;
  agentsim::SampleServer server_;
  std::unique_ptr<agentsim::ScriptRunner> runner_;
};

TEST(ScriptOnTheSampleServer, OpeningStepsComeFirstAndEachAwaitWaitsForOneMoreAnswer) {
  ScriptedServer server(
      "engine-state 9\n"
      "users zed\n"
      "await-request 1013\n"  // the first acquire of the users, answered
      "users zed yan\n"
      "await-request 1013 3\n"  // the third
      "users yan\n");
  Console console(server.Port());
  EXPECT_EQ(9, console.AcquireEngineState()) << "set before the simulator listened";
  EXPECT_EQ("zed", console.AcquireUsers()) << "the change waits for the acquire's answer";
  EXPECT_EQ("users zed,yan", console.Next());
  console.AcquireUsers();
  EXPECT_EQ("", console.Next(500)) << "the second acquire is not the third";
  console.AcquireUsers();
  EXPECT_EQ("users yan", console.Next());
}

TEST(ScriptOnTheSampleServer, RepeatRunsTheScriptAgainForTheNextAwaitedRequest) {
  ScriptedServer server(
      "await-request 1000\n"
      "engine-state 3\n"
      "wait 0.2\n"
      "engine-state 4\n"
      "repeat\n");
  Console console(server.Port());
  for (int round = 0; round < 2; ++round) {
    console.AcquireEngineState();
    EXPECT_EQ("state 3", console.Next()) << round;
    EXPECT_EQ("state 4", console.Next()) << round;
  }
  EXPECT_EQ("", console.Next(500)) << "the third round waits for a third acquire";
}

TEST(ScriptOnTheSampleServer, LinesTypedOnTheProgramsInputRunAtOnce) {
  SimulatorProcess program;
  ASSERT_TRUE(program.Start("")) << program.Output();
  {
    Console console(program.Port());
    EXPECT_EQ("alice,bob", console.AcquireUsers()) << "the sample server's users";
    ASSERT_TRUE(program.Send("users zed"));
    EXPECT_EQ("users zed", console.Next());
    ASSERT_TRUE(program.Send("no-such-step 1"));  // reported on standard error, then passed over
    ASSERT_TRUE(program.Send("users zed yan"));
    EXPECT_EQ("users zed,yan", console.Next());
  }
  EXPECT_EQ(0, program.Finish());
}

}  // namespace
