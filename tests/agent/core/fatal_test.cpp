// The fatal start-up error, seen as a console user sees it: a message box with
// the library's caption and the message, then the end of the process (code 0).
#include <gtest/gtest.h>

#include "agent/core/process_objects.h"
#include "child_process.h"
#include "framework/cstring.h"

namespace {

TEST(FatalStartupError, ShowsTheMessageThenEndsTheProcessWithCodeZero) {
  struct Case {
    int number;
  } cases[] = {{60007}, {60006}};
  ASSERT_NE(nullptr, TheAgent()) << "the library's texts come from its start-up in this process";
  for (const Case& c : cases) {
    CString expected;
    ASSERT_TRUE(expected.LoadString(c.number));
    ChildOutcome outcome =
        RunUntilMessageBox("\"" + BuildFolderPath("agent_fatal_child.exe") + "\" " + std::to_string(c.number),
                           "admagent.DLL Error");
    ASSERT_TRUE(outcome.boxShown) << c.number;
    EXPECT_EQ(std::string(expected), outcome.boxText) << c.number;
    ASSERT_TRUE(outcome.exited) << c.number;
    EXPECT_EQ(0u, outcome.exitCode) << c.number;
  }
}

}  // namespace
