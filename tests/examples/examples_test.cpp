// first_console run the way README's "Writing a console" shows it: against
// agentsim.exe in a process of its own, named in the host directory with
// hostdir.exe.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "subprocess.h"

namespace {

std::string Program(const char* name) { return "\"" + ProgramBesideThisOne(name) + "\""; }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A server name of this test process, registered with hostdir.exe for as long
// as it lives.
class RegisteredServer {
 public:
  // The process id keeps the names of test processes running at the same time apart, so neither
  // removes the other's entry.
  explicit RegisteredServer(int port) : name_("ex" + std::to_string(GetCurrentProcessId())) {
    // The result is kept because a constructor cannot report failure; the test checks Added()
    // before it relies on the name.
    added_ = RunProgram(Program("hostdir.exe") + " add-server " + name_ + " 127.0.0.1 " + std::to_string(port));
  }
  ~RegisteredServer() { RunProgram(Program("hostdir.exe") + " remove-server " + name_); }
  const std::string& Name() const { return name_; }
  const ProgramRun& Added() const { return added_; }

 private:
  std::string name_;
  ProgramRun added_;
};

TEST(FirstConsole, PrintsTheEngineStateAndItsChangesThenDisconnects) {
  SimulatorProcess simulator;
  // The simulator must be running before its port can be registered. Declared first, it also
  // outlives the directory entry, which is removed while the simulator object still exists.
  ASSERT_TRUE(simulator.Start("--script \"" + ProgramBesideThisOne("first_console.script") + "\""))
      << simulator.Output();
  RegisteredServer server(simulator.Port());
  ASSERT_EQ(0, server.Added().exitCode) << server.Added().output;

  ProgramRun run = RunProgram(Program("first_console.exe") + " " + server.Name());
  EXPECT_EQ(0, run.exitCode) << run.output;
  const std::string& n = server.Name();
  // The whole output is compared, so an extra, missing or reordered line fails: first the current
  // state 5, then the changes to 6, 7 and 5.
  EXPECT_EQ(n + ": engine state 5\r\n" + n + ": engine state changed to 6 (status 0)\r\n" + n +
                ": engine state changed to 7 (status 0)\r\n" + n + ": engine state changed to 5 (status 0)\r\n",
            run.output);
  EXPECT_EQ(0, simulator.Finish()) << "the simulator ends when its input ends";
}

TEST(FirstConsole, RefusesABadCommandLineAndAServerNotInTheDirectory) {
  ProgramRun none = RunProgram(Program("first_console.exe"));
  EXPECT_EQ(2, none.exitCode);
  EXPECT_TRUE(Has(none.output, "usage: first_console SERVER [COUNT]")) << none.output;
  // A COUNT of 0 is refused like a missing server name, with exit code 2. A well-formed command
  // that cannot connect gives 1.
  EXPECT_EQ(2, RunProgram(Program("first_console.exe") + " srv 0").exitCode);

  ProgramRun missing = RunProgram(Program("first_console.exe") + " ex_not_listed");
  EXPECT_EQ(1, missing.exitCode);
  EXPECT_TRUE(Has(missing.output, "cannot connect to ex_not_listed (status 7044)")) << missing.output;
}

}  // namespace
