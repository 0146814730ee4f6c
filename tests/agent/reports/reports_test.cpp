// The reports service against the simulator over TCP: the requests' payloads,
// the pushed reports written into temporary files and posted to real windows,
// failed and malformed reports, the mirror status and the configuration
// adjustments, and one report end to end through the update channel's threads.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "agent/core/wire.h"
#include "agent/services/resources/databases.h"
#include "agent/services/common/parsers.h"
#include "agent/services/reports/report_file.h"
#include "agent/services/reports/reports.h"
#include "connect_fixture.h"
#include "log_tail.h"
#include "reports_model.h"
#include "resources_model.h"
#include "services_fixture.h"
#include "services_messages.h"
#include "window_pump.h"

namespace {

using agentsim::ReportsModel;
using agentsim::ResourcesModel;

// GetTempPathA returns the length without the NUL, and its path ends in a backslash, so callers
// append a file name directly. MAX_PATH + 1 is the longest result the call can give. If it fails
// the length is 0 and the string is empty.
std::string TempFolder() {
  char folder[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof folder, folder);
  return std::string(folder, length);
}

// The backslash is kept so that the result compares equal to TempFolder(). For "C:\\t\\a.tmp" it
// gives "C:\\t\\". A path without a backslash gives an empty string, because npos + 1 wraps to 0.
std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

// Binary mode keeps line ends and the closing NUL as they were written. A file that cannot be
// opened reads as an empty string, so tests that expect at least the NUL also prove that the file
// exists.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The report files of this process in the temporary folder.
std::set<std::string> ReportFiles() {
  std::set<std::string> names;
  char pattern[64];
  // The process id is part of the name, in hexadecimal, so test processes running side by side do
  // not count each other's files.
  snprintf(pattern, sizeof pattern, "rpt%lx_*.tmp", static_cast<unsigned long>(GetCurrentProcessId()));
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((TempFolder() + pattern).c_str(), &found);
  // FindFirstFileA also gives this value when nothing matches, which is the usual case here. There
  // is then no search handle to close.
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.insert(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// A text field: the tag (when given) and the text, each zero-filled.
std::string Field(const char* tag, const std::string& text, int width) { return Bytes().Text(text, width, tag).Str(); }

// One notification taken from a window, with its record's common parts.
struct Result {
  UINT message = 0;
  std::string server;
  int status = -1;
  std::string path;
  std::string name;  // database or bad file name
  // Stays -1 unless the message was a file snapshot, since the other records are not asked for a
  // type.
  int fileType = -1;
};

// Copies what the tests compare into a Result and then releases the notification. The message's
// pointers must not be used after this call, and a message must be taken only once.
Result Take(const MSG& msg) {
  Result result;
  result.message = msg.message;
  result.server = reinterpret_cast<const char*>(msg.wParam);
  switch (msg.message) {
    case kNotifyDbSchema: {
      auto* record = reinterpret_cast<DBSchemaResult*>(msg.lParam);
      result.status = record->GetStatus();
      result.path = record->GetTemporaryName();
      result.name = record->GetDatabaseName();
      break;
    }
    case kNotifyFileSnapshot: {
      auto* record = reinterpret_cast<FileSnapshotResult*>(msg.lParam);
      result.status = record->GetStatus();
      result.path = record->GetTemporaryName();
      result.name = record->GetBadFileName();
      result.fileType = record->GetFileType();
      break;
    }
    // Every other number is read as a plain ReportResult, without a name or type. A new
    // notification with a different record needs its own case above, or the cast here would read
    // the wrong type.
    default: {
      auto* record = reinterpret_cast<ReportResult*>(msg.lParam);
      result.status = record->GetStatus();
      result.path = record->GetTemporaryName();
    }
  }
  // This comes last because the strings above are copied through the record's pointers. The
  // message number goes along because the type behind lParam depends on it.
  ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  return result;
}

// Runs the reports service on the test's own thread: a request goes out through reports(), the
// simulator's model pushes the answer, and HandleNext reads it from the update socket and passes
// it to the service. No update thread takes part, so a test decides when an answer is handled.
class ReportsTest : public ServiceTest {
 protected:
  ReportsTest() : ServiceTest("rpt_svc") {}
  void SetUp() override {
    ServiceTest::SetUp();
    resources_ = std::make_unique<ResourcesModel>(sim_);
    model_ = std::make_unique<ReportsModel>(sim_, name_);
    // The server owns its services and destroys them.
    server_->databases = new Databases(server_.get());
    server_->reports = new Reports(server_.get());
    // Taken before the test makes any report, so that files already there are not counted as new
    // by NewReportFiles.
    before_ = ReportFiles();
  }
  void TearDown() override {
    model_.reset();
    // Files are deleted here and not in the tests, so they also go when an ASSERT ends a test
    // early.
    for (const std::string& path : made_) DeleteFileA(path.c_str());
    ServiceTest::TearDown();
  }
  // The flag tells the client whether text fields start with a locale tag, and the two models must
  // send them the same way. If one side differed, a tag would be read as text or text as a tag.
  // Call it before the requests and snapshots it should affect.
  void UseTexts(bool tags, const std::string& serverLocale = "en_us.8859-1") {
    server_->taggedStrings = tags;
    resources_->SetTexts(tags, serverLocale);
    model_->SetTexts(tags, serverLocale);
  }
  Reports& reports() { return *server_->reports; }

  // Reads the next pushed message, hands it to the reports service and takes
  // what it posted to the window (nothing, or one result).
  std::vector<Result> HandleNext(TestWindow& window) {
    char* message = nullptr;
    int total = 0, status = 0;
    // An ASSERT cannot be used in a function that returns a value, so a failed read is reported
    // and the function goes on with whatever message and total hold, at first null and 0.
    EXPECT_EQ(0, connection_->ReadMessage(connection_->updateSocket, &message, &total, &status, 60019)) << status;
    AsyncUpdate update(message, total);
    reports().HandleAsyncUpdate(&update);
    std::vector<Result> results;
    // The service posts to the window during HandleAsyncUpdate, on this thread, so one Drain
    // afterwards finds the result without waiting.
    for (const MSG& msg : window.Drain()) {
      results.push_back(Take(msg));
      // A failed report names no file, so only paths that are not empty are kept for TearDown.
      if (!results.back().path.empty()) made_.push_back(results.back().path);
    }
    return results;
  }
  // A report pushed as given, handled as the next one.
  std::vector<Result> PushAndHandle(int32_t code, const std::string& payload, TestWindow& window) {
    EXPECT_TRUE(sim_.Push(code, name_, payload));
    return HandleNext(window);
  }
  // The names present now that were not there in SetUp. Files made earlier in the same test count
  // until they are deleted, so tests that expect an empty set must not have made a good report
  // before.
  std::set<std::string> NewReportFiles() {
    std::set<std::string> now = ReportFiles(), added;
    for (const std::string& name : now)
      if (!before_.count(name)) added.insert(name);
    return added;
  }

  std::unique_ptr<ResourcesModel> resources_;
  std::unique_ptr<ReportsModel> model_;
  std::set<std::string> before_;
  std::vector<std::string> made_;
};

TEST_F(ReportsTest, EachReportGoesIntoANewTemporaryFileNamedInItsRecord) {
  struct Case {
    const char* kind;
    // A lambda without captures converts to this function pointer, which lets one table hold calls
    // with different arguments.
    int (*ask)(Reports&, CWnd*, int*);
    int32_t pushed;
    UINT message;
  } cases[] = {
      {"schema", [](Reports& r, CWnd* w, int* s) { return r.RunDbSchema(w, "payroll", s); }, 1088, kNotifyDbSchema},
      {"file", [](Reports& r, CWnd* w, int* s) { return r.SnapshotFile(w, 7, s); }, 1090, kNotifyFileSnapshot},
      {"machine", [](Reports& r, CWnd* w, int* s) { return r.SnapshotMachineInfo(w, s); }, 1091, kNotifyMachineInfo},
      {"statistics", [](Reports& r, CWnd* w, int* s) { return r.SystemStatistics(w, s); }, 1092,
       kNotifySystemStatistics},
  };
  for (bool tags : {false, true}) {
    UseTexts(tags);
    model_->SetBadFileName("missing.cfg");
    int status = -1;
    // The schema request looks its database up in the last snapshot, so the snapshot is taken
    // first, and again in each round because UseTexts changes how the names are sent.
    ASSERT_EQ(0, server_->databases->Snapshot(&status));
    std::set<std::string> paths;
    for (const Case& c : cases) {
      model_->SetReportText(c.pushed, std::string("report of ") + c.kind + "\nline two\n");
      // Reset so that the 0 expected below must have been written by this call and not left over
      // from the one before.
      status = -1;
      ASSERT_EQ(0, c.ask(reports(), window_.Get(), &status)) << c.kind;
      EXPECT_EQ(0, status);
      std::vector<Result> got = HandleNext(window_);
      ASSERT_EQ(1u, got.size()) << c.kind;
      const Result& r = got[0];
      EXPECT_EQ(c.message, r.message) << c.kind;
      EXPECT_EQ(name_, r.server);
      EXPECT_EQ(0, r.status);
      // FolderOf and TempFolder both keep the closing backslash, so this also proves that the file
      // lies directly in the temporary folder.
      EXPECT_EQ(TempFolder(), FolderOf(r.path)) << r.path;
      // The NUL that ends the text is written to the file too, so the file is one byte longer than
      // the text.
      EXPECT_EQ(std::string("report of ") + c.kind + "\nline two\n" + '\0', Contents(r.path)) << c.kind;
      paths.insert(r.path);
      if (c.pushed == 1088) {
        EXPECT_EQ("payroll", r.name);
      }
      if (c.pushed == 1090) {
        EXPECT_EQ("missing.cfg", r.name);
        EXPECT_EQ(7, r.fileType);
      }
    }
    // A set drops duplicates, so four entries mean four different names. The earlier files still
    // exist at this point.
    EXPECT_EQ(4u, paths.size());
  }
}

TEST_F(ReportsTest, TwoRequestsBeforeEitherAnswerSendBothResultsToTheSecondWindow) {
  TestWindow first, second;
  // Holds the model's answers back so that both requests are made before either report is pushed.
  model_->Hold();
  int status = -1;
  ASSERT_EQ(0, reports().SnapshotMachineInfo(first.Get(), &status));
  ASSERT_EQ(0, reports().SystemStatistics(second.Get(), &status));
  // The service remembers a single window for its reports, and the later request replaces it. A
  // report goes to the window remembered when it is handled, not to the one that asked for it.
  EXPECT_EQ(second.Get(), reports().ReportWindow());
  model_->Release();
  // Each call reads one pushed message, so two reports need two calls. They come in the order of
  // the requests, machine information first.
  std::vector<Result> got = HandleNext(second);
  std::vector<Result> next = HandleNext(second);
  got.insert(got.end(), next.begin(), next.end());
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(static_cast<UINT>(kNotifyMachineInfo), got[0].message);
  EXPECT_EQ(static_cast<UINT>(kNotifySystemStatistics), got[1].message);
  EXPECT_TRUE(first.Drain().empty());
}

TEST_F(ReportsTest, AReportOfLengthOneGivesAOneByteFile) {
  for (bool tags : {false, true}) {
    UseTexts(tags);
    // An empty text still travels with its NUL, so the length sent is 1 and the file holds that
    // one byte.
    model_->SetReportText(1091, "");
    int status = -1;
    ASSERT_EQ(0, reports().SnapshotMachineInfo(window_.Get(), &status));
    std::vector<Result> got = HandleNext(window_);
    ASSERT_EQ(1u, got.size());
    // Comparing with one NUL tells this file from a missing one, for which Contents gives an empty
    // string.
    EXPECT_EQ(std::string(1, '\0'), Contents(got[0].path));
  }
}

TEST_F(ReportsTest, AFailedReportHasItsStatusAnEmptyNameAndNoFile) {
  UseTexts(true);
  model_->FailReport(1091, 6300);
  model_->FailReport(1088, 6301);
  int status = -1;
  ASSERT_EQ(0, reports().SnapshotMachineInfo(window_.Get(), &status));
  std::vector<Result> got = HandleNext(window_);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(6300, got[0].status);
  EXPECT_EQ("", got[0].path);
  ASSERT_EQ(0, reports().RunDbSchema(window_.Get(), "payroll", &status));
  got = HandleNext(window_);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(6301, got[0].status);
  EXPECT_EQ("", got[0].path);
  // The schema's failure still carries the database field after the status, so the window learns
  // which database failed.
  EXPECT_EQ("payroll", got[0].name);
  // A failure that ends with its status alone.
  got = PushAndHandle(1090, Bytes().Int(6302).Str(), window_);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(6302, got[0].status);
  EXPECT_EQ("", got[0].name);
  // Holds for the three failures together: a status other than 0 leaves no file behind, not even
  // an empty one.
  EXPECT_TRUE(NewReportFiles().empty());
}

TEST_F(ReportsTest, ASchemaReportNamesTheSnapshotsDisplayNameOrElseTheConvertedText) {
  UseTexts(true);
  int status = -1;
  ASSERT_EQ(0, server_->databases->Snapshot(&status));
  // The request's own bytes come back: the name the snapshot shows for them.
  ASSERT_EQ(0, reports().RunDbSchema(window_.Get(), "<Unknown Db 2>", &status));
  std::vector<Result> got = HandleNext(window_);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ("<Unknown Db 2>", got[0].name);
  // A database the last snapshot does not hold: its name converted.
  model_->SetSchemaDatabase("caf\xE9", "");
  ASSERT_EQ(0, reports().RunDbSchema(window_.Get(), "payroll", &status));
  got = HandleNext(window_);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ("caf\xC3\xA9", got[0].name);
  EXPECT_EQ(0, got[0].status);
}

TEST_F(ReportsTest, TheSchemaRequestSendsTheOriginalNameAndLocaleByteForByte) {
  UseTexts(true);
  int status = -1;
  ASSERT_EQ(0, server_->databases->Snapshot(&status));
  struct Case {
    const char* display;
    // With tags the payload is the locale field followed by the name in 19 bytes. A placeholder
    // such as "<Unknown Db 2>" never goes to the server: the bytes and the locale that the
    // snapshot kept for it do.
    std::string payload;
  } cases[] = {
      {"<Unknown Db 2>", Field("en_us.utf-8", "lager\xC3\x28", 19)},
      {"<Unknown Db 1>", Field("xx_yy.nowhere", "stock", 19)},
      {"payroll", Field("en_us.8859-1", "payroll", 19)},
      // Not in the snapshot: as given, tagged with the client's locale.
      {"elsewhere", Field("en_us.utf8", "elsewhere", 19)},
      {nullptr, Field("en_us.utf8", "", 19)},
  };
  // Only the requests matter here, so the schema reports are made to fail and no files are
  // written.
  model_->FailReport(1088, 1);
  for (const Case& c : cases) {
    ASSERT_EQ(0, reports().RunDbSchema(window_.Get(), c.display, &status));
    EXPECT_EQ(1108, sim_.Requests().back().code);
    EXPECT_EQ(c.payload, sim_.Requests().back().payload) << (c.display ? c.display : "null");
    // Takes the failed answer off the socket. Left there, it would be read in place of the next
    // one.
    HandleNext(window_);
  }
  UseTexts(false);
  ASSERT_EQ(0, server_->databases->Snapshot(&status));
  ASSERT_EQ(0, reports().RunDbSchema(window_.Get(), "stock", &status));
  // Without tags the payload is the 19-byte name alone, with no locale field in front.
  EXPECT_EQ(Field(nullptr, "stock", 19), sim_.Requests().back().payload);
  HandleNext(window_);
}

// The converted text can be longer or shorter than the one sent: in the first case 10 bytes become
// 12, in the second 5 become 4. The length in the message therefore says nothing about the size of
// the file.
TEST_F(ReportsTest, TheTextIsConvertedToTheClientsCodeSetWhateverItsLength) {
  struct Case {
    const char* client;
    const char* server;
    std::string sent;
    std::string written;  // the file: the text in the client's code set and a NUL
  } cases[] = {
      {"en_us.utf8", "en_us.8859-1", "caf\xE9 cr\xE8me", std::string("caf\xC3\xA9 cr\xC3\xA8me") + '\0'},
      {"en_us.8859-1", "en_us.utf8", "caf\xC3\xA9", std::string("caf\xE9") + '\0'},
      {"en_us.utf8", "en_us.utf8", "plain", std::string("plain") + '\0'},
      // A text that cannot be converted is kept as sent.
      {"en_us.utf8", "xx_yy.nowhere", "caf\xE9", std::string("caf\xE9") + '\0'},
  };
  for (const Case& c : cases) {
    // The client's locale belongs to the agent as a whole and sets the code set that the text is
    // converted to, so each case sets it before its report is asked for and handled.
    strcpy(TheAgent()->clientLocale, c.client);
    UseTexts(true, c.server);
    model_->SetReportText(1092, c.sent);
    int status = -1;
    ASSERT_EQ(0, reports().SystemStatistics(window_.Get(), &status));
    std::vector<Result> got = HandleNext(window_);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(c.written, Contents(got[0].path)) << c.client << " " << c.server;
  }
}

TEST_F(ReportsTest, TextBlocksAreReadWithinTheirLength) {
  UseTexts(false);
  // The request below only names the window. Holding the model's own answer keeps it from being
  // read in place of the reports built by hand.
  model_->Hold();
  int status = -1;
  ASSERT_EQ(0, reports().SnapshotMachineInfo(window_.Get(), &status));
  struct Case {
    std::string text;  // the L bytes
    std::string written;
  } cases[] = {
      {"abc", std::string("abc") + '\0'},            // no NUL within L: one is added
      {std::string("ab\0cd", 5), std::string("ab") + '\0'},  // the text ends at its NUL
      {"", std::string(1, '\0')},                    // L = 0
  };
  for (const Case& c : cases) {
    // Status 0, then the length L, then exactly L bytes without padding. For "ab\0cd" L is 5, but
    // the file gets three bytes: a, b and one NUL.
    std::string payload = Bytes().Int(0).Int(static_cast<int32_t>(c.text.size())).Raw(c.text).Str();
    std::vector<Result> got = PushAndHandle(1091, payload, window_);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(0, got[0].status);
    EXPECT_EQ(c.written, Contents(got[0].path));
  }
}

// Each message breaks off or gives a length that its bytes do not hold: 10 with a text of 5, -1,
// the largest int32, no length at all, or not even a status. The parser must refuse them without
// reading past the end.
TEST_F(ReportsTest, AMalformedReportIsLoggedAndReachesTheWindowAsAFailure) {
  for (bool tags : {false, true}) {
    UseTexts(tags);
    const char* tag = tags ? "en_us.8859-1" : nullptr;
    // The window is named; the model's own report stays back.
    model_->Hold();
    int status = -1;
    ASSERT_EQ(0, reports().SnapshotMachineInfo(window_.Get(), &status));
    struct Case {
      int32_t code;
      std::string payload;
    } cases[] = {
        {1091, Bytes().Int(0).Int(10).Text("short", 5, tag).Str()},
        {1091, Bytes().Int(0).Int(-1).Str()},
        {1091, Bytes().Int(0).Int(0x7FFFFFFF).Text("x", 4, tag).Str()},
        {1091, Bytes().Int(0).Str()},
        {1092, Bytes().Int(0).Raw("\x01\x00").Str()},
        {1088, Bytes().Int(0).Text("payroll", 19, tag).Str()},
        {1088, Bytes().Int(0).Field("pay", 10).Str()},
        {1090, Bytes().Int(0).Int(3).Text("bad", 260, tag).Str()},
        {1090, Bytes().Int(0).Int(3).Text("bad", 260, tag).Text("", 257, tag).Int(2).Str()},
        {1091, ""},
    };
    for (const Case& c : cases) {
      // Made anew for each message, so that the count below covers this one alone.
      LogTail log;
      std::vector<Result> got = PushAndHandle(c.code, c.payload, window_);
      ASSERT_EQ(1u, got.size()) << c.code << " " << c.payload.size();
      // Most of these messages start with status 0, so this also shows that a failure found later
      // in the message replaces the status already read.
      EXPECT_EQ(kParseMalformed, got[0].status) << c.code << " " << c.payload.size() << " " << tags;
      EXPECT_EQ("", got[0].path);
      // Fields read before the fault are dropped as well: the schema message that ends after
      // "payroll" still gives an empty name.
      EXPECT_EQ("", got[0].name);
      // Exactly one line for each bad message, neither silence nor a line for every field.
      EXPECT_EQ(1u, log.Lines().size());
    }
  }
  EXPECT_TRUE(NewReportFiles().empty());
}

TEST_F(ReportsTest, WithoutAWindowOrWithAWindowGoneNothingIsKept) {
  // No request has been made yet, so the service knows no window. The report itself is well
  // formed, which leaves the missing window as the reason that nothing arrives.
  std::vector<Result> got = PushAndHandle(1091, Bytes().Int(0).Int(2).Raw(std::string("a\0", 2)).Str(), window_);
  EXPECT_TRUE(got.empty());
  {
    TestWindow gone;
    int status = -1;
    ASSERT_EQ(0, reports().SnapshotMachineInfo(gone.Get(), &status));
    // Detach separates the handle from its CWnd before the window is destroyed, so the service is
    // left with a CWnd that has no window when the report is handled in the next step.
    DestroyWindow(gone.Get()->Detach());
    // The window passed here is only the one that is drained. The service still uses the one from
    // the request.
    HandleNext(window_);
  }
  EXPECT_TRUE(NewReportFiles().empty());
}

TEST_F(ReportsTest, AReportWhoseFileCannotBeMadeSaysSoAndNamesNone) {
  // The temporary folder named by TMP does not exist.
  char saved[MAX_PATH] = "";
  // Remembers whether TMP was set at all, since restoring an unset variable means removing it and
  // not setting it to an empty text.
  bool hadTmp = GetEnvironmentVariableA("TMP", saved, sizeof saved) > 0;
  ASSERT_TRUE(SetEnvironmentVariableA("TMP", (TempFolder() + "rpt_no_such_folder").c_str()));
  // Read while the changed TMP is in force but checked only after it is restored, because an
  // ASSERT that failed in between would leave TMP changed for the tests that follow.
  std::string folder = TempFolder();
  int status = -1;
  EXPECT_EQ(0, reports().SystemStatistics(window_.Get(), &status));
  std::vector<Result> got = HandleNext(window_);
  // A null value removes the variable, which restores the case where TMP was not set.
  SetEnvironmentVariableA("TMP", hadTmp ? saved : nullptr);
  ASSERT_NE(std::string::npos, folder.find("rpt_no_such_folder")) << "TMP is not used: " << folder;
  ASSERT_EQ(1u, got.size());
  // The server's report was good, so this status comes from the client and takes the place of the
  // 0 in the message.
  EXPECT_EQ(7031, got[0].status);
  EXPECT_EQ("", got[0].path);
}

TEST_F(ReportsTest, CancelAndMirrorStatus) {
  int status = -1;
  EXPECT_EQ(0, reports().CancelReports(&status));
  EXPECT_EQ(1, model_->Cancels());
  EXPECT_EQ(1112, sim_.Requests().back().code);
  model_->SetMirrorStatus(3);
  int mirror = -1;
  EXPECT_EQ(0, reports().SnapshotMirrorStatus(&mirror, &status));
  EXPECT_EQ(3, mirror);
  // A reply without the value.
  sim_.Handle(1116, [](const agentsim::Request&) { return agentsim::Reply::Status(0, "\x01"); });
  LogTail log;
  mirror = -1;
  // One byte follows the status where a four-byte value is needed. The call fails and leaves the
  // caller's mirror value as it was.
  EXPECT_EQ(-1, reports().SnapshotMirrorStatus(&mirror, &status));
  EXPECT_EQ(kParseMalformed, status);
  EXPECT_EQ(-1, mirror);
  EXPECT_EQ(1u, log.Lines().size());
  sim_.Handle(1116, [](const agentsim::Request&) { return agentsim::Reply::Status(6500); });
  EXPECT_EQ(-1, reports().SnapshotMirrorStatus(&mirror, &status));
  // This reply has no value either, but a status other than 0 is passed on as it is and not
  // reported as malformed.
  EXPECT_EQ(6500, status);
  EXPECT_EQ(-1, mirror);
}

// The unique files themselves, in a folder of the test's own.
class ReportFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The closing backslash is needed because NameAt and CreateUniqueFile put the file name
    // straight after the folder. A folder left by an earlier run is used again, so the result of
    // CreateDirectoryA is not checked.
    folder_ = TempFolder() + "rpt_unique_test\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    for (const std::string& path : made_) DeleteFileA(path.c_str());
    // RemoveDirectoryA removes only an empty folder, so the files have to go first.
    RemoveDirectoryA(folder_.c_str());
  }
  // Builds the name expected for counter value n, with both numbers in hexadecimal: process 0x1a4
  // and n = 10 give "rpt1a4_a.tmp". It must stay in step with the names CreateUniqueFile makes.
  std::string NameAt(LONG n) {
    char name[48];
    snprintf(name, sizeof name, "rpt%lx_%lx.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
             static_cast<unsigned long>(n));
    return folder_ + name;
  }
  std::string folder_;
  std::vector<std::string> made_;
};

TEST_F(ReportFileTest, ANameThatIsTakenIsSkippedAndItsFileLeftAlone) {
  for (LONG n : {0, 1}) {
    made_.push_back(NameAt(n));
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // and closed before CreateUniqueFile meets its name.
    std::ofstream(NameAt(n), std::ios::binary) << "keep " << n;
  }
  volatile LONG next = 0;
  std::string path;
  HANDLE file = CreateUniqueFile(folder_, &next, &path);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  made_.push_back(path);
  EXPECT_EQ(NameAt(2), path);
  // The counter moves on for names that were taken too: 0 and 1 are tried and skipped, 2 is used,
  // and 3 is left for the next call.
  EXPECT_EQ(3, next);
  EXPECT_TRUE(WriteAll(file, "new", 3));
  CloseHandle(file);
  EXPECT_EQ("keep 0", Contents(NameAt(0)));
  EXPECT_EQ("keep 1", Contents(NameAt(1)));
  EXPECT_EQ("new", Contents(path));
  // Opened exclusively: a second creation gets another name.
  file = CreateUniqueFile(folder_, &next, &path);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  made_.push_back(path);
  EXPECT_EQ(NameAt(3), path);
  CloseHandle(file);
}

// Only a name that is taken leads to another try. A missing folder, or a path made too long by 250
// more characters, ends the search at once; otherwise it would go on through the numbers without
// success.
TEST_F(ReportFileTest, AFolderThatCannotTakeTheFileGivesNone) {
  volatile LONG next = 0;
  std::string path = "untouched";
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateUniqueFile(folder_ + "missing\\", &next, &path));
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateUniqueFile(folder_ + std::string(250, 'd') + "\\", &next, &path));
  EXPECT_EQ("untouched", path);
}

// The exports on a server connected with cfConnectToServer: the reports go
// through the real update threads to a window on the display.
class ReportsApiTest : public ConnectFixture {
 protected:
  // The model pushes to the server of this name, so it must be the same name that the fixture
  // connects.
  ReportsApiTest() : ConnectFixture("rpt_api", "127.1"), resources_(sim_), model_(sim_, "rpt_api") {}
  // Pumps the window until a message of that number arrives.
  bool Wait(HWND window, UINT message, MSG* got) { return PumpUntil(window, message, got, 20000, Dispatch); }
  ResourcesModel resources_;
  ReportsModel model_;
};

TEST_F(ReportsApiTest, AReportArrivesThroughTheUpdateChannelAtTheWindow) {
  // The reports are open only to client type 1.
  ConnectAs(1);
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, "STATIC", "reports", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr));
  model_.SetReportText(1091, "Machine: simhost");
  int status = -1;
  ASSERT_EQ(0, cfSnapshotMachineInfo(name_.c_str(), &window, &status));
  MSG msg;
  // The report is handled on an update thread here, so its message may come at any time after the
  // request returns. A single Drain could miss it.
  ASSERT_TRUE(Wait(window.m_hWnd, kNotifyMachineInfo, &msg));
  Result r = Take(msg);
  EXPECT_EQ(name_, r.server);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::string("Machine: simhost") + '\0', Contents(r.path));
  // This fixture keeps no list of files, so the test deletes each one itself.
  DeleteFileA(r.path.c_str());

  CStringArray* names = nullptr;
  ASSERT_EQ(0, cfSnapshotDatabases(name_.c_str(), &names, &status));
  // Index 1 is the second name of the snapshot, the "stock" expected below.
  ASSERT_EQ(0, cfRunDbSchema(name_.c_str(), &window, names->GetAt(1), &status));
  ASSERT_TRUE(Wait(window.m_hWnd, kNotifyDbSchema, &msg));
  r = Take(msg);
  EXPECT_EQ("stock", r.name);
  DeleteFileA(r.path.c_str());
  window.DestroyWindow();
}

TEST_F(ReportsApiTest, TheAdjustmentsGoThroughTheEngineStateAndTheReportsNeedTypeOne) {
  struct Case {
    int clientType;
    bool engine, reports;
  } cases[] = {{1, true, true}, {2, false, false}, {3, true, false}, {4, true, false}};
  for (const Case& c : cases) {
    ConnectAs(c.clientType);
    int status = -1;
    // The model's count runs on over the client types, so each round compares with the count it
    // started from.
    int before = model_.LastBuffers().count;
    // The first value differs by type, 103 for type 3, so values left from an earlier round would
    // not pass. The negative second value must arrive unchanged.
    EXPECT_EQ(c.engine ? 0 : -1, cfAdjustOrvconfigBuffers(name_.c_str(), 100 + c.clientType, -200, &status));
    EXPECT_EQ(c.engine ? 0 : 7028, status);
    // 40000 does not fit a signed 16-bit number, so a value cut short on its way would show.
    EXPECT_EQ(c.engine ? 0 : -1, cfAdjustOrvconfigLocks(name_.c_str(), 40000, c.clientType, &status));
    if (c.engine) {
      EXPECT_EQ(before + 1, model_.LastBuffers().count);
      EXPECT_EQ(100 + c.clientType, model_.LastBuffers().first);
      EXPECT_EQ(-200, model_.LastBuffers().second);
      EXPECT_EQ(40000, model_.LastLocks().first);
      EXPECT_EQ(c.clientType, model_.LastLocks().second);
      EXPECT_EQ(Bytes().Int(40000).Int(c.clientType).Str(), sim_.Requests().back().payload);
    }
    int mirror = -1;
    EXPECT_EQ(c.reports ? 0 : -1, cfSnapshotMirrorStatus(name_.c_str(), &mirror, &status));
    EXPECT_EQ(c.reports ? 0 : 7028, status);
    EXPECT_EQ(c.reports ? 0 : -1, cfCancelReports(name_.c_str(), &status));
  }
  int status = 0;
  // The name is not a connected server, which gives 7025. The 7028 above means that the server is
  // known but the client type does not allow the call.
  EXPECT_EQ(-1, cfSystemStatistics("rpt_api_none", nullptr, &status));
  EXPECT_EQ(7025, status);
}

}  // namespace
