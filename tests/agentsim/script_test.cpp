// The script language of agentsim.exe: what each line becomes, and every kind
// of bad line refused with its line number and what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script.h"

namespace {

using agentsim::ParseScript;
using agentsim::ParseScriptLine;
using agentsim::Step;
using Kind = Step::Kind;

// Feeds script text to the parser and checks the steps or the error text that come out; nothing is
// carried out. A good script becomes a list of steps, each with its kind, its line, and its
// arguments sorted into texts and numbers. Bad scripts are rows of a table, each with the exact
// error expected. The last test covers the entry point for a single line, whose errors name no
// line and which refuses repeat.
TEST(ScriptParse, ReadsEveryStepWithItsArguments) {
  const char* text =
      "# a comment, then a blank line\n"
      "\n"
      "engine-lock operator \"ops desk\"   # a comment after a step\n"
      "wait 0.25\n"
      "await-request 1036\n"
      "await-request 1124 2\n"
      "await-connect\n"
      "users alice \"bob smith\"\n"
      "users\n"
      "session-start 103 carol \"SELECT COUNT(*) FROM t\"\n"
      "session-end 101\n"
      "alert-fire 2 1001 2 rootdbs 95\n"
      "alert-fire 3 2001 3 \"log 4\"\n"
      "backup-start 900 1 orders level-0\n"
      "backup-advance 100\n"
      "heartbeat 5\n"
      "repeat\r\n";
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(ParseScript(text, true, &steps, &error)) << error;
  // The text has 17 lines; the comment and the blank line give no step, which leaves 15.
  ASSERT_EQ(15u, steps.size());
  EXPECT_EQ(Kind::EngineLock, steps[0].kind);
  EXPECT_EQ(3, steps[0].line);
  EXPECT_EQ((std::vector<std::string>{"operator", "ops desk"}), steps[0].texts);
  EXPECT_EQ(Kind::Wait, steps[1].kind);
  // Seconds are stored as whole milliseconds: 0.25 becomes 250.
  EXPECT_EQ(250, steps[1].numbers[0]);
  EXPECT_EQ((std::vector<int32_t>{1036, 0}), steps[2].numbers) << "no count: one more than the last";
  EXPECT_EQ((std::vector<int32_t>{1124, 2}), steps[3].numbers);
  // await-connect has no request code, so its only number is the count, 0 when none is given.
  EXPECT_EQ((std::vector<int32_t>{0}), steps[4].numbers);
  EXPECT_EQ((std::vector<std::string>{"alice", "bob smith"}), steps[5].texts);
  EXPECT_TRUE(steps[6].texts.empty()) << "every user leaves";
  EXPECT_EQ((std::vector<std::string>{"carol", "SELECT COUNT(*) FROM t"}), steps[7].texts);
  EXPECT_EQ(101, steps[8].numbers[0]);
  EXPECT_TRUE(steps[9].hasNumber);
  // The name between the numbers goes to texts, so the optional 95 follows directly after the 2.
  // When it is left out, as in the next step, hasNumber is false.
  EXPECT_EQ((std::vector<int32_t>{2, 1001, 2, 95}), steps[9].numbers);
  EXPECT_FALSE(steps[10].hasNumber);
  EXPECT_EQ((std::vector<std::string>{"orders", "level-0"}), steps[11].texts);
  EXPECT_EQ(Kind::Repeat, steps[14].kind);
  // This line ends in a carriage return and a line feed, and the return must not become part of
  // the word.
  EXPECT_EQ(17, steps[14].line);
}

struct BadLine {
  const char* label;
  const char* text;
  // Compared in full, so a change to the wording of a parser message must be made here too.
  const char* error;
};

class ScriptRefusal : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptRefusal, NamesTheLineAndTheProblem) {
  std::vector<Step> steps;
  std::string error;
  EXPECT_FALSE(ParseScript(GetParam().text, true, &steps, &error));
  EXPECT_EQ(GetParam().error, error);
}

// The number rows sit just outside their ranges, such as 101 for a percentage that ends at 100 or
// 0 for a count that starts at 1. endless_repeat is refused because a script with no wait or await
// before its repeat would run round without pause.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptRefusal,
    ::testing::Values(
        BadLine{"unknown", "wait 1\nfrobnicate 3\n", "line 2: unknown step \"frobnicate\""},
        BadLine{"missing", "engine-state\n", "line 1: engine-state: needs an engine state"},
        BadLine{"not_a_number", "session-end ten\n",
                "line 1: session-end: an id must be a whole number from 0 to 2147483647, not \"ten\""},
        BadLine{"negative_wait", "wait -1\n", "line 1: wait: needs a number of seconds from 0 to 3600, not \"-1\""},
        BadLine{"percent", "backup-advance 101\n",
                "line 1: backup-advance: a percentage must be a whole number from 0 to 100, not \"101\""},
        BadLine{"zero_count", "await-request 1000 0\n",
                "line 1: await-request: the count must be a whole number from 1 to 2147483647, not \"0\""},
        BadLine{"extra", "go-away now\n", "line 1: go-away: unexpected \"now\""},
        BadLine{"quote", "users \"alice\n", "line 1: a quoted text has no closing quote"},
        BadLine{"endless_repeat", "users a\nrepeat\n", "line 2: repeat needs a wait or an await before it"},
        BadLine{"heartbeat_zero", "heartbeat 0\n",
                "line 1: heartbeat: an interval in seconds must be a whole number from 1 to 86400, not \"0\""}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.label); });

// A typed line is on its own, so its errors carry no "line N:" in front and there is no script for
// repeat to go back to.
TEST(ScriptParse, ALineOfInputTakesNoRepeatAndNamesNoLine) {
  std::vector<Step> steps;
  std::string error;
  EXPECT_FALSE(ParseScriptLine("repeat", &steps, &error));
  EXPECT_EQ("repeat belongs in a script file", error);
  EXPECT_FALSE(ParseScriptLine("state 5", &steps, &error));
  EXPECT_EQ("unknown step \"state\"", error);
  // A line with only a comment is accepted and gives no step, so success does not mean that there
  // is something to run.
  EXPECT_TRUE(ParseScriptLine("  # nothing", &steps, &error));
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(ParseScriptLine("go-away", &steps, &error));
  ASSERT_EQ(1u, steps.size());
  EXPECT_EQ(Kind::GoAway, steps[0].kind);
}

}  // namespace
