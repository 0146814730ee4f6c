// The client log: time stamps from the "intl" settings, the host's line layout,
// the three log exports, the string table, safe expansion of format texts.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/client_log.h"
#include "agent/core/process_objects.h"
#include "agent/core/text_format.h"
#include "agent/core/time_stamp.h"
#include "log_tail.h"
#include "registry_guard.h"

namespace {

// Checks the log in layers: stamps built from settings given by hand, whole lines as they land in
// a log file, then the texts and format expansion behind them. The log tests write through the
// exports or a ClientLog and read back what a LogTail saw added, so the LogTail has to exist
// before the write it observes. Lines with a stamp are compared against the time taken just before
// and just after the write.
const char kIntlKey[] = "Control Panel\\International";

// The weekday and the milliseconds stay zero.
SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  return t;
}

// lstrcpynA cuts a text to the size given and still ends it with a zero, so a long picture or
// separator is shortened and cannot overrun its field.
TimeStampSettings Settings(int hoursTwoDigits, const char* separator, const char* picture) {
  TimeStampSettings s{};
  s.hoursTwoDigits = hoursTwoDigits;
  lstrcpynA(s.timeSeparator, separator, sizeof s.timeSeparator);
  lstrcpynA(s.datePicture, picture, sizeof s.datePicture);
  return s;
}

// The hour flag pads the hour alone: with 0, nine o'clock gives 9:05:07, where minutes and seconds
// keep their two digits. One or two letters for day and month choose between 3 and 03, and yy
// keeps the last two digits of the year, so 2000 gives 00.
TEST(TimeStamp, FollowsThePictureSeparatorAndLeadingZero) {
  struct Case {
    TimeStampSettings settings;
    SYSTEMTIME time;
    const char* expected;
  } cases[] = {
      {Settings(1, ":", "MM/dd/yy"), At(2004, 2, 3, 9, 5, 7), "02/03/04 09:05:07"},
      {Settings(0, ".", "MM/dd/yy"), At(2004, 2, 3, 9, 5, 7), "02/03/04 9.05.07"},
      {Settings(1, ":", "dd.MM.yyyy"), At(2004, 2, 3, 9, 5, 7), "03.02.2004 09:05:07"},
      {Settings(0, ":", "M/d/yyyy"), At(2004, 2, 3, 9, 5, 7), "2/3/2004 9:05:07"},
      {Settings(0, ":", "M/d/yyyy"), At(2004, 12, 31, 23, 59, 59), "12/31/2004 23:59:59"},
      {Settings(1, ":", "d-M-yy"), At(2000, 2, 3, 0, 0, 0), "3-2-00 00:00:00"},
      {Settings(1, ":", "yyyy-MM-dd"), At(2004, 2, 3, 9, 5, 7), "2004-03-02 09:05:07"},
      {Settings(1, ":", "dd yy"), At(2010, 2, 3, 9, 5, 7), "03/2/10 09:05:07"},  // no "M": "/", one month digit
      {Settings(1, "", "MM/dd/yy"), At(2004, 2, 3, 9, 5, 7), "02/03/04 090507"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.expected, FormatTimeStamp(c.time, c.settings)) << c.settings.datePicture;
}

TEST(TimeStamp, SettingsComeFromTheIntlSectionWithDefaults) {
  RegistryGuard intl(HKEY_CURRENT_USER, kIntlKey);
  intl.Remove("iTLzero");
  intl.Remove("sTime");
  intl.Remove("sShortDate");
  TimeStampSettings defaults = ReadTimeStampSettings();
  EXPECT_EQ(1, defaults.hoursTwoDigits);
  EXPECT_STREQ(":", defaults.timeSeparator);
  EXPECT_STREQ("MM/dd/yy", defaults.datePicture);
  EXPECT_STREQ("02/03/04 09:05:07", FormatTimeStamp(At(2004, 2, 3, 9, 5, 7), defaults));

  // The second read must see these values, so the settings may not be kept from the first read.
  intl.Set("iTLzero", "0");
  intl.Set("sTime", ".");
  intl.Set("sShortDate", "dd.MM.yyyy");
  TimeStampSettings set = ReadTimeStampSettings();
  EXPECT_STREQ("03.02.2004 9.05.07", FormatTimeStamp(At(2004, 2, 3, 9, 5, 7), set));
}

class ClientLogTest : public testing::Test {
 protected:
  // The line the log must hold for a message written between two moments: its
  // stamp is one of the two (the clock may tick between them).
  static void ExpectLine(const std::vector<std::string>& lines, const CString& before, const CString& after,
                         const std::string& message) {
    // Ends this helper before lines[0] is touched when nothing was logged; the calling test itself
    // goes on.
    ASSERT_EQ(1u, lines.size());
    const std::string& line = lines[0];
    // The message must fill the line exactly, from the blank after the bracket to the CR LF.
    std::string tail = "] " + message + "\r\n";
    EXPECT_TRUE(line == "[" + std::string(before) + tail || line == "[" + std::string(after) + tail) << line;
  }
  // The settings passed in must be the ones the log under test uses, or neither stamp can match
  // its line.
  static CString Now(const TimeStampSettings& settings) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FormatTimeStamp(now, settings);
  }
};

TEST_F(ClientLogTest, LongArgLineIsTheMessageWithTheNumberInTheHostLayout) {
  ASSERT_STREQ("client.log", TheLog()->Path());
  TimeStampSettings settings = ReadTimeStampSettings();
  LogTail tail;
  CString before = Now(settings);
  // The long argument fills the number's place in text 60018, so 10047 appears in decimal at the
  // end of the message.
  EXPECT_EQ(0, cfAddLogMessageWithLongArg(60018, 10047));
  CString after = Now(settings);
  ExpectLine(tail.Lines(), before, after, "Connect fails, Winsock Error = 10047");
}

TEST_F(ClientLogTest, ALogMadeAfterTheSettingsChangedUsesThem) {
  RegistryGuard intl(HKEY_CURRENT_USER, kIntlKey);
  intl.Set("iTLzero", "0");
  intl.Set("sTime", ".");
  intl.Set("sShortDate", "dd.MM.yyyy");
  DeleteFileA("intl.log");
  // Made only after the three registry values are set, since the test is about what a log picks up
  // when it is created.
  ClientLog log("intl.log");
  TimeStampSettings settings = Settings(0, ".", "dd.MM.yyyy");
  LogTail tail("intl.log");
  CString before = Now(settings);
  EXPECT_EQ(1, log.Write("with dots"));
  CString after = Now(settings);
  ExpectLine(tail.Lines(), before, after, "with dots");
}

TEST_F(ClientLogTest, NumbersWithoutTextReturnMinusOneAndWriteNothing) {
  LogTail tail;
  EXPECT_EQ(-1, cfAddLogMessage(59999));
  EXPECT_EQ(-1, cfAddLogMessageWithLongArg(59999, 5));
  EXPECT_EQ(-1, cfAddLogMessage(-3));
  // A number of the original table whose text no operation shows is not carried.
  EXPECT_EQ(-1, cfAddLogMessage(60029));
  // Looked at after all four calls, so a stray line from any one of them would show.
  EXPECT_EQ("", tail.Added());
}

TEST_F(ClientLogTest, MessagesComeFromTheLibraryAndTheHostProgram) {
  // The numbers from 60009 on are the library's texts and 427 is the host program's; one and the
  // same call has to find both kinds.
  struct Case {
    int number;
    const char* message;
  } cases[] = {
      {60009, "Cannot find dbserver name."},
      {60057, "The CLIENT_LOCALE value was not found in the registry. "},
      {60073, "DBServer has no such service."},
      {427, "Host 427: the client locale is unknown."},
  };
  for (const Case& c : cases) {
    LogTail tail;
    EXPECT_EQ(0, cfAddLogMessage(c.number));
    std::vector<std::string> lines = tail.Lines();
    ASSERT_EQ(1u, lines.size()) << c.number;
    EXPECT_EQ(c.message, MessageOf(lines[0]));
  }
}

TEST_F(ClientLogTest, StringMessagesAreWrittenWholeAndVerbatim) {
  // With the END mark the text has 703 characters, so a cut at any point loses the mark.
  std::string longText(700, 'x');
  longText += "END";
  struct Case {
    std::string text;
  } cases[] = {{longText}, {"100% done, %s %d %ld %n stay as they are"}, {""}};
  // The percent signs must reach the file untouched, because the text is data and not a format. An
  // empty text still makes a line of its own, while the null below returns 0 and makes none.
  for (const Case& c : cases) {
    LogTail tail;
    EXPECT_EQ(0, cfAddLogStringMessage(c.text.c_str()));
    std::vector<std::string> lines = tail.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(c.text, MessageOf(lines[0]));
  }
  LogTail tail;
  EXPECT_EQ(0, cfAddLogStringMessage(nullptr));
  EXPECT_EQ("", tail.Added());
}

TEST_F(ClientLogTest, HostTextsAreWrittenAndMissingOnesReported) {
  LogTail tail;
  EXPECT_EQ(0, TheLog()->WriteHostText(432));
  EXPECT_EQ(-999, TheLog()->WriteHostText(433));
  EXPECT_EQ(-999, TheLog()->WriteHostText(60009)) << "a library text is not a host text";
  std::vector<std::string> lines = tail.Lines();
  // Three calls but one line: the two refused numbers must leave nothing in the log.
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Host 432: the client locale's code sets differ.", MessageOf(lines[0]));
}

TEST_F(ClientLogTest, ConcurrentWritersNeverMixTheirLines) {
  const int kThreads = 4;
  const int kLines = 50;
  LogTail tail;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([t] {
      // Each writer fills its text with 300 of its own letter, so a line pieced together from two
      // writers shows a foreign letter or a wrong length.
      std::string text = "writer " + std::to_string(t) + " " + std::string(300, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) cfAddLogStringMessage(text.c_str());
    });
  // The tail may be read only after the joins, or lines still being written would be missing from
  // the count.
  for (std::thread& w : writers) w.join();
  std::vector<std::string> lines = tail.Lines();
  // 4 writers with 50 lines each make 200; a lost line or a split one changes the number.
  ASSERT_EQ(static_cast<size_t>(kThreads * kLines), lines.size());
  for (const std::string& line : lines) {
    std::string message = MessageOf(line);
    ASSERT_GE(message.size(), 9u);
    // The word "writer" and its blank take indexes 0 to 6, so index 7 holds the thread's digit,
    // from which the whole expected line is rebuilt. This works for up to ten writers, and the
    // size check above keeps the index inside the text.
    int t = message[7] - '0';
    EXPECT_EQ("writer " + std::to_string(t) + " " + std::string(300, static_cast<char>('a' + t)), message);
  }
}

TEST_F(ClientLogTest, ALineThatCannotBeWrittenIsDroppedQuietly) {
  ClientLog log("no such folder\\x.log");
  // The answer is 1 although the folder is missing and nothing can be stored, so a caller cannot
  // tell from it that the line was lost. Only the null message gives 0.
  EXPECT_EQ(1, log.Write("lost"));
  EXPECT_EQ(0, log.Write(nullptr));
}

TEST(ExpandFormat, FillsKnownPlacesAndLeavesTheRest) {
  // Places take the arguments from left to right, and the argument's own kind decides how it is
  // shown: %d prints the text A, and the second %s prints -42. A doubled percent sign gives one
  // sign and uses up no argument.
  const FormatArg two[] = {FormatArg::Text("A"), FormatArg::Number(-42)};
  struct Case {
    const char* format;
    int count;
    const char* expected;
  } cases[] = {
      {"%s and %ld", 2, "A and -42"},
      {"%d/%i", 2, "A/-42"},
      {"100%% %s", 1, "100% A"},
      {"%s %s %s", 2, "A -42 %s"},  // no third argument: the place stays
      {"%x %5d %", 2, "%x %5d %"},  // other conversions stay as they are
      {"", 2, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, ExpandFormat(c.format, two, c.count)) << c.format;
  EXPECT_STREQ("", ExpandFormat(nullptr, two, 2));
}

TEST(StringTable, TextsWithEscapesAndBlanksAreExact) {
  struct Case {
    UINT id;
    const char* text;
  } cases[] = {
      {60004, "admagent.DLL Error"},
      {60006,
       "A system error occurred while using TCP/IP. Verify that you have the correct version of the "
       "winsock.dll and that a dynamic port is available.  All TCP/IP sockets may be in use. Close all "
       "TCP/IP applications and re-l \naunc \nh \n\n \n the administration tools."},
      {60055, "SOFTWARE\\Vendrel\\Orvane\\CurrentVersion\\Environment"},
      {60056, "srv_agent2"},
      {60058, "2.0"},
      {60065, "Number of  bytes recieved is more than expected."},
      {60066, "TPQ"},
      {60067, " "},
      {60068, "Network\\Logon"},
  };
  // The comparison is exact down to blanks and line breaks; 60067, for one, is a single blank that
  // must not be trimmed away.
  for (const Case& c : cases) {
    CString text;
    ASSERT_TRUE(text.LoadString(c.id)) << c.id;
    EXPECT_STREQ(c.text, text) << c.id;
  }
}

}  // namespace
