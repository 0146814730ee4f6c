// console.exe takes no arguments but --help: every other one is refused
// before anything starts.
#include <gtest/gtest.h>

#include <string>

#include "subprocess.h"

namespace {

// The path is quoted because it may contain spaces. The arguments are appended as they stand, so
// one string can carry several.
ProgramRun RunConsole(const std::string& arguments) {
  return RunProgram("\"" + ProgramBesideThisOne("console.exe") + "\" " + arguments);
}

TEST(ConsoleCommandLine, RefusesWhatItDoesNotTake) {
  // The last case shows that --help is taken only when it stands alone.
  for (const char* arguments : {"--port 4501", "extra", "--help more"}) {
    ProgramRun run = RunConsole(arguments);
    EXPECT_EQ(2, run.exitCode) << arguments;
    EXPECT_NE(std::string::npos, run.output.find("console: it takes no arguments but --help")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("simulator")) << "nothing started: " << run.output;
  }
}

TEST(ConsoleCommandLine, HelpSaysWhatItIs) {
  ProgramRun run = RunConsole("--help");
  EXPECT_EQ(0, run.exitCode);
  // Position 0 means the usage text comes first, with nothing printed before it.
  EXPECT_EQ(0u, run.output.find("usage: console [--help]")) << run.output;
}

}  // namespace
