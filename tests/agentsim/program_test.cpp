// agentsim.exe's command line, run as a program: every bad option or value
// refused with a message and its exit code, --help, and a script refused
// before the program listens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "subprocess.h"

namespace {

// Runs agentsim.exe, found beside the test program, and judges it only by its exit code and
// captured output. A table of command lines drives one parameterised test for refusals: its rows
// expect 2 for a bad option or value, 3 for a script that cannot be read and 4 for a missing
// password. Two single tests cover the help text and a script file with a bad line. The runs share
// no state, and the program path is quoted so that spaces in it do not split it.
ProgramRun RunSimulator(const std::string& arguments, const std::string& input = std::string()) {
  return RunProgram("\"" + ProgramBesideThisOne("agentsim.exe") + "\" " + arguments, input);
}

struct CommandLine {
  const char* label;
  const char* arguments;
  int exitCode;
  // Searched for anywhere in the output, so a row may give just a part of the message, as "--port
  // -1: needs a port" does.
  const char* message;
};

class SimulatorCommandLine : public ::testing::TestWithParam<CommandLine> {};

TEST_P(SimulatorCommandLine, IsRefusedWithItsExitCodeBeforeListening) {
  // No input is passed, which is what the no_password row relies on to be refused.
  ProgramRun run = RunSimulator(GetParam().arguments);
  EXPECT_EQ(GetParam().exitCode, run.exitCode) << run.output;
  EXPECT_NE(std::string::npos, run.output.find(GetParam().message)) << run.output;
  EXPECT_EQ(std::string::npos, run.output.find("listening")) << run.output;
}

// The label becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, SimulatorCommandLine,
    ::testing::Values(
        CommandLine{"unknown", "--bogus", 2, "unknown option --bogus"},
        CommandLine{"argument", "4501", 2, "unexpected argument 4501"},
        CommandLine{"port_without_value", "--port", 2, "--port needs a value"},
        CommandLine{"port_not_a_number", "--port abc", 2, "--port abc: needs a port from 1 to 65535"},
        CommandLine{"port_too_high", "--port 99999", 2, "--port 99999: needs a port from 1 to 65535"},
        CommandLine{"port_negative", "--port -1", 2, "--port -1: needs a port"},
        CommandLine{"port_trailing", "--port 80x", 2, "--port 80x: needs a port"},
        CommandLine{"delay_negative", "--delay -1", 2, "--delay -1: needs a delay of 0 or more"},
        CommandLine{"segment_zero", "--segment 0", 2, "--segment 0: needs a size of 1 byte or more"},
        CommandLine{"heartbeat_zero", "--heartbeat 0", 2, "--heartbeat 0: needs an interval of 1 second"},
        CommandLine{"long_user", "--user abcdefghijklmnopqrs", 2, "--user needs a name of 1 to 18 characters"},
        CommandLine{"echo_with_script", "--echo --script x", 2, "takes neither --script nor --user"},
        CommandLine{"no_script", "--script no_such.script", 3, "the script no_such.script cannot be read"},
        CommandLine{"no_password", "--user dbadmin", 4, "--user needs a password on the first line"}),
    [](const ::testing::TestParamInfo<CommandLine>& info) { return std::string(info.param.label); });

TEST(SimulatorProgram, HelpPrintsTheUsageAndTheExitCodes) {
  ProgramRun run = RunSimulator("--help");
  EXPECT_EQ(0, run.exitCode);
  // Position 0 means that nothing may be printed ahead of the usage.
  EXPECT_EQ(0u, run.output.find("usage: agentsim [--port N]")) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("4 no password read")) << run.output;
}

TEST(SimulatorProgram, ABadScriptLineIsRefusedWithItsFileAndLine) {
  {
    // The inner block closes the file, and so flushes it, before the program opens it.
    std::ofstream script("bad_line.script");
    script << "# fine\nwait 1\nusers \"alice\n";
  }
  ProgramRun run = RunSimulator("--script bad_line.script");
  EXPECT_EQ(3, run.exitCode);
  EXPECT_NE(std::string::npos, run.output.find("bad_line.script, line 3: a quoted text has no closing quote"))
      << run.output;
  std::remove("bad_line.script");
}

}  // namespace
