// Scripts carried out on the sample server, seen as a console sees them: a
// server of the host directory connected through admagent, notifications on a
// message-only window. In this process (the runner's opening, its awaits and
// repeat) and in agentsim.exe (lines typed on its input).
#include <gtest/gtest.h>

#include <algorithm>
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
  // The process id in the name keeps apart the host entries of test programs that run at the same
  // time. The entry must be in the host directory before the connect, which is given only the
  // name.
  explicit Console(int port) : name_("sim" + std::to_string(GetCurrentProcessId())) {
    HostsEntry entry{};
    lstrcpynA(entry.serverName, name_.c_str(), sizeof entry.serverName);
    lstrcpynA(entry.host, "127.0.0.1", sizeof entry.host);
    lstrcpynA(entry.service, std::to_string(port).c_str(), sizeof entry.service);
    EXPECT_EQ(0, VdrlRegSqlHostsAdd(nullptr, &entry));
    // A message-only window is never shown and gets no broadcasts, but messages can still be
    // posted to it.
    window_.CreateEx(0, "STATIC", "console", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    cfSetClientType(1);
    int status = 0;
    // A failed EXPECT does not leave the constructor, so the outcome is kept for the destructor,
    // which disconnects only after a connect that worked.
    connected_ = cfConnectToServer(name_.c_str(), &status, 1) == 0;
    EXPECT_TRUE(connected_) << status;
  }
  // Disconnects first, then empties the queue. Notifications still waiting carry objects that must
  // be released, and destroying the window would discard the messages without doing so. The host
  // entry and the client type are put back last.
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
  const char* Name() const { return name_.c_str(); }
  int AcquireSessions() {
    SessionArray* sessions = nullptr;
    int status = 0;
    int count = cfAcquireSessions(name_.c_str(), &window_, &sessions, &status);
    EXPECT_LE(0, count) << status;
    // The list belongs to the caller once acquired; only the count is of interest here.
    DeleteList(sessions);
    return count;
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
    // One deadline covers the whole call, so messages of other kinds do not lengthen the wait.
    ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
      MSG msg;
      while (PeekMessageA(&msg, window_.m_hWnd, 0, 0, PM_REMOVE)) {
        std::string seen;
        if (msg.message == kNotifyConnectedUsers)
          seen = "users " + Join(reinterpret_cast<ConnectedUsersUpdate*>(msg.lParam)->GetConnectedUsers());
        else if (msg.message == kNotifyEngineState)
          seen = "state " + std::to_string(reinterpret_cast<EngineUpdate*>(msg.lParam)->GetState());
        // Released only after the text is built, since the text is read from the object behind
        // lParam. Notifications of other kinds are released here too and then passed over.
        if (msg.message >= WM_USER) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
        if (!seen.empty()) return seen;
      }
      ULONGLONG now = GetTickCount64();
      if (now >= deadline) return std::string();
      // Sleeps until a message arrives or the rest of the time is up. Either way the queue is read
      // once more before the deadline is checked, so a notification that arrives at the last
      // moment is still returned.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
  }

 private:
  // Gives "zed,yan" for two names, and an empty text for a null or empty list.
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
  // RunOpening comes before the simulator starts, so the steps ahead of the first await have taken
  // effect when a console can first connect. The remaining steps run after runner_->Start.
  explicit ScriptedServer(const char* script) : server_(simulator_, "", "") {
    std::vector<agentsim::Step> steps;
    std::string error;
    EXPECT_TRUE(agentsim::ParseScript(script, true, &steps, &error)) << error;
    runner_.reset(new agentsim::ScriptRunner(simulator_, &server_, steps, std::cerr));
    runner_->RunOpening();
    EXPECT_TRUE(simulator_.Start());
    runner_->Start();
  }
  // The runner is stopped first because its steps act on the simulator and the server.
  ~ScriptedServer() {
    runner_->Stop();
    simulator_.Stop();
  }
  int Port() const { return simulator_.Port(); }

 private:
  // Declared in order of dependence: the server is built on the simulator and the runner on both,
  // so destruction in reverse order takes the runner down first.
  agentsim::Simulator simulator_;
  agentsim::SampleServer server_;
  std::unique_ptr<agentsim::ScriptRunner> runner_;
};

// The await without a count is met by the first acquire of the users, which lets "users zed yan"
// through. The await with count 3 is not met by the second acquire, only by the third, after which
// "users yan" is pushed.
TEST(ScriptOnTheSampleServer, OpeningStepsComeFirstAndEachAwaitWaitsForOneMoreAnswer) {
  ScriptedServer server(
      "engine-state 9\n"
      "users zed\n"
      "await-request 1013\n"  // the first acquire of the users, answered
      "wait 0.3\n"  // a change pushed at once could overtake the answer, which supersedes it
      "users zed yan\n"
      "await-request 1013 3\n"  // the third
      "wait 0.3\n"
      "users yan\n");
  Console console(server.Port());
  EXPECT_EQ(9, console.AcquireEngineState()) << "set before the simulator listened";
  EXPECT_EQ("zed", console.AcquireUsers()) << "the change waits for the acquire's answer";
  EXPECT_EQ("users zed,yan", console.Next());
  console.AcquireUsers();
  // Silence can only be shown by waiting, so a short limit is used in place of the full ten
  // seconds.
  EXPECT_EQ("", console.Next(500)) << "the second acquire is not the third";
  console.AcquireUsers();
  EXPECT_EQ("users yan", console.Next());
}

TEST(ScriptOnTheSampleServer, RepeatRunsTheScriptAgainForTheNextAwaitedRequest) {
  ScriptedServer server(
      "await-request 1000\n"
      "wait 0.3\n"  // the answer must reach the console before the pushes
      "engine-state 3\n"
      "wait 0.2\n"
      "engine-state 4\n"
      "repeat\n");
  Console console(server.Port());
  for (int round = 0; round < 2; ++round) {
    // The result is not checked: in the second round the state is still 4 from the first. The call
    // matters as the request that the script awaits.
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
    // The block ends the console, and so its connection, before Finish ends the program.
    Console console(program.Port());
    EXPECT_EQ("alice,bob", console.AcquireUsers()) << "the sample server's users";
    ASSERT_TRUE(program.Send("users zed"));
    EXPECT_EQ("users zed", console.Next());
    // Causes no notification of its own; the next users line shows that the program still reads
    // its input.
    ASSERT_TRUE(program.Send("no-such-step 1"));  // reported on standard error, then passed over
    ASSERT_TRUE(program.Send("users zed yan"));
    EXPECT_EQ("users zed,yan", console.Next());
  }
  EXPECT_EQ(0, program.Finish());
}

TEST(ScriptOnTheSampleServer, AReportLineGivesTheServersStateAfterAConsolesChanges) {
  SimulatorProcess program;
  ASSERT_TRUE(program.Start("")) << program.Output();
  std::string state;
  ASSERT_TRUE(program.Send("report"));
  ASSERT_TRUE(program.ReadLine("agentsim: state ", &state, kWaitMs));
  // In each \xe9 the next character is a colon or a full stop. A hex digit there would be taken
  // into the escape and change the text.
  EXPECT_EQ("engine=5 engine-lock=- users=alice,bob sessions=101,102 alerts=1 setups=1001:1:90:dbadmin dialogue=- "
            "spaces=datasp:2,logsp:1,caf\xe9:1 storages=C:\\orv\\data1.dat:400,D:\\orv\\data2.dat:200,"
            "C:\\orv\\log1.dat:100,C:\\orv\\caf\xe9.dat:64 queue=- history=2 autolog=0",
            state);
  {
    Console console(program.Port());
    EXPECT_EQ(2, console.AcquireSessions());
    int status = 0;
    // Ends one of the two sessions, so the second report should list 101 alone.
    EXPECT_EQ(0, cfKillSession(console.Name(), 102, &status)) << status;
    CStringArray names;
    names.Add("");  // element 0 is not sent
    names.Add("alice");
    // The 3 and the 15 come back in the report as "dialogue=3:15:alice".
    EXPECT_EQ(0, cfDialogToUsers(console.Name(), 3, 15, 1, &names, &status)) << status;
    AlertSetupArray* setups = nullptr;
    ASSERT_EQ(1, cfSnapshotAlertSetup(console.Name(), &setups, &status)) << status;
    // Edits a copy, so the snapshot keeps its own value and the 80 checked below has to come from
    // the second snapshot.
    AlertSetup changed(setups->GetAt(0));
    changed.SetMiscInt(80);
    changed.SetExecute("page.exe");
    CString ops("ops");
    changed.AddPanicUser(ops);
    EXPECT_EQ(0, cfModifyAlertSetup(console.Name(), &changed, &status)) << status;
    ASSERT_EQ(1, cfSnapshotAlertSetup(console.Name(), &setups, &status)) << status;
    EXPECT_EQ(80, setups->GetAt(0)->GetMiscInt()) << "the server applied the change";
    EXPECT_STREQ("page.exe", setups->GetAt(0)->GetExecute());
  }
  ASSERT_TRUE(program.Send("report"));
  ASSERT_TRUE(program.ReadLine("agentsim: state ", &state, kWaitMs));
  // The blanks on both sides make this match a whole field: "sessions=101,102" would not pass.
  EXPECT_NE(std::string::npos, state.find(" sessions=101 ")) << state;
  EXPECT_NE(std::string::npos, state.find(" setups=1001:1:80:dbadmin+ops ")) << state;
  EXPECT_NE(std::string::npos, state.find(" dialogue=3:15:alice ")) << state;
  EXPECT_EQ(0, program.Finish());
}

TEST(Farm, ServesEachSampleServerOnAPortOfItsOwnAndRunsInputLinesOnAll) {
  SimulatorProcess farm;
  ASSERT_TRUE(farm.Start("--servers 3 --heartbeat 1", "", 30000, ProgramBesideThisOne("agentfarm.exe")))
      << farm.Output();
  std::string ports;
  ASSERT_TRUE(farm.ReadLine("agentfarm: ports ", &ports, kWaitMs));
  // Three ports are separated by two commas.
  ASSERT_EQ(2, std::count(ports.begin(), ports.end(), ',')) << ports;
  // stoi stops at the first comma, so it reads the first port of the list.
  EXPECT_EQ(farm.Port(), std::stoi(ports)) << "the listening line names the first";
  {
    // Takes the port after the last comma. A typed line that reached only the first server would
    // not be seen here.
    Console console(std::stoi(ports.substr(ports.rfind(',') + 1)));
    EXPECT_EQ(5, console.AcquireEngineState());
    ASSERT_TRUE(farm.Send("engine-state 7"));
    EXPECT_EQ("state 7", console.Next());
  }
  EXPECT_EQ(0, farm.Finish());
  ProgramRun refused = RunProgram("\"" + ProgramBesideThisOne("agentfarm.exe") + "\" --servers 0");
  EXPECT_EQ(2, refused.exitCode) << refused.output;
  EXPECT_NE(std::string::npos, refused.output.find("usage: agentfarm --servers N")) << refused.output;
}

}  // namespace
