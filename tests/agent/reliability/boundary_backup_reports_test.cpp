// The backup, reports and databases replies and pushes split at every byte
// boundary (a console of client type 1): requests whose answers come later as
// pushes are rows twice, once for the reply and once for the push.
#include <fstream>
#include <iterator>

#include "boundary_fixture.h"

namespace {

using agentsim::BackupModel;

// Turns each exchange with the simulated server into one line of text, so that runs with
// differently split messages can be compared as strings. SetUp seeds the backup model and makes a
// folder for copied files; the helpers then make a call, wait for its notification where one is
// due, and join the result, status and data. The tests pass tables of such actions to
// ExpectSameWhateverTheSegments. An action runs repeatedly against the same model, so it has to
// restore whatever state it changes and must leave out values that differ between runs.
class BackupReportsBoundaryTest : public BoundaryTest {
 protected:
  void SetUp() override {
    BoundaryTest::SetUp();
    // These entries come back literally in the rows' expected texts, so a change here needs the
    // same change there.
    backup_.SetQueue({{5, 1, 0, 0, 9, "orders", "full"}, {6, 2, 1, 40, 0, "stock", ""}});
    backup_.SetHistory({{1, 500, -1, "orders 2026-12-01"}, {2, 501, 0, "stock 2026-12-02"}});
    backup_.SetContinuousBackup(1);
    // The row that sets the automatic log backup also sends 3, so the query row's "value 3" holds
    // in whichever order they run.
    backup_.SetAutoLogBackup(3);
    backup_.SetChunkSize(200);
    // The files are 157, 307 and 457 bytes long, filled with "b", "c" and "d". Against a chunk
    // size of 200 that means one, two and three chunks, so both single and continued transfers
    // occur.
    for (int file = 1; file <= 3; ++file)
      backup_.SetCriticalFile(file, "crit" + std::to_string(file) + ".cfg", std::string(150 * file + 7, 'a' + file));
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The temporary path already ends in a backslash. The process id keeps test processes running
    // side by side out of each other's folder.
    media_ = std::string(temp) + "rel_bound_media_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(media_.c_str(), nullptr);
    // Added once the folder exists, so that file names can be appended directly.
    media_ += "\\";
  }
  void TearDown() override {
    BoundaryTest::TearDown();
    // The copies go first because RemoveDirectoryA removes only an empty folder.
    RemoveCopies();
    RemoveDirectoryA(media_.c_str());
  }
  void RemoveCopies() {
    // A file that is not there makes DeleteFileA fail, which is ignored, so this may run before
    // anything was copied.
    for (int file = 1; file <= 3; ++file) DeleteFileA((media_ + "crit" + std::to_string(file) + ".cfg").c_str());
  }

  // A report asked for: the request's result, then the report.
  template <class Ask>
  std::string Report(Ask ask, UINT notification) {
    // The odd starting value shows up in the text if the call leaves the status unwritten.
    int status = -5;
    int result = ask(&status);
    // The notification's number opens the awaited text, which gives for example "result 0 status 0
    // 1133" and then the report.
    return Result(result, status) + " " + reportsWindow_.Await(notification);
  }
  std::string Invoke() {
    BarRequest request(Name(), 2, "orders", "full", "", 0, 0, 8);
    int status = -5;
    int result = cfInvokeBar(&request, backupWindow_.Get(), &status);
    // The value itself may differ from one run to the next, which would make equal outcomes look
    // different. It is reduced to "new" from 100 up and "none" below.
    return Result(result, status) + " value " + (request.GetThirdValue() >= 100 ? "new" : "none");
  }
  std::string Queue() {
    BarQueue queue;
    int status = -5;
    int result = cfQueryOrvBARQueue(Name(), queueWindow_.Get(), &status, &queue);
    // Messages already waiting are discarded, so that a later Await on this window reports a
    // change made after the query.
    queueWindow_.Drain();
    return Result(result, status) + " " + QueueText(queue);
  }
  static std::string QueueText(const BarQueue& queue) {
    std::string text;
    for (int i = 0; i < queue.GetSize(); ++i) {
      BarQueueEntry* e = queue.GetEntry(i);
      // An empty text still leaves its space, as in "[6 2 1 40 0 stock ]". An empty queue gives an
      // empty string.
      text += "[" + std::to_string(e->GetFirstValue()) + " " + std::to_string(e->GetSecondValue()) + " " +
              std::to_string(e->GetThirdValue()) + " " + std::to_string(e->GetFourthValue()) + " " +
              std::to_string(e->GetFifthValue()) + " " + static_cast<const char*>(e->GetFirstText()) + " " +
              static_cast<const char*>(e->GetSecondText()) + "] ";
    }
    return text;
  }
  // The critical files copied: the first result, the progress and what landed.
  std::string CopyCriticalFiles() {
    // Copies left by the previous run would read as "same" even if this run wrote nothing.
    RemoveCopies();
    int status = -5;
    int result = cfBackupCriticalFiles(Name(), copyWindow_.Get(), &status, media_.c_str());
    std::string text = Result(result, status);
    // The call's result comes before the files are complete, so the contents are read only after
    // the progress notification.
    text += " " + copyWindow_.Await(kNotifyBackupProgress);
    for (int file = 1; file <= 3; ++file) {
      std::ifstream in(media_ + "crit" + std::to_string(file) + ".cfg", std::ios::binary);
      // The extra parentheses around the first iterator keep this from being parsed as a function
      // declaration. A file that could not be opened gives an empty string and therefore "other".
      std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      text += " " + std::to_string(file) + ":" + (contents == backup_.CriticalFileContents(file) ? "same" : "other");
    }
    return text;
  }
  template <class Call>
  static std::string Value(Call call) {
    // Neither start value is an expected answer, so an output the call did not fill is visible in
    // the text.
    int value = -1, status = -5;
    int result = call(&value, &status);
    return Result(result, status) + " value " + std::to_string(value);
  }

  std::string media_;  // a folder of this process's own, with its separator
};

TEST_F(BackupReportsBoundaryTest, ReportsAndDatabasesGiveTheSameOutcomeInAnySegments) {
  // One action serves two rows: "asked" splits the reply and "pushed" splits the report that
  // follows. The first expects the text up to the notification number, the second a piece of the
  // report itself.
  auto schema = [&] {
    return Report([&](int* s) { return cfRunDbSchema(Name(), reportsWindow_.Get(), "payroll", s); }, kNotifyDbSchema);
  };
  auto file = [&] {
    return Report([&](int* s) { return cfSnapshotFile(Name(), reportsWindow_.Get(), 2, s); }, kNotifyFileSnapshot);
  };
  auto machine = [&] {
    return Report([&](int* s) { return cfSnapshotMachineInfo(Name(), reportsWindow_.Get(), s); }, kNotifyMachineInfo);
  };
  auto statistics = [&] {
    return Report([&](int* s) { return cfSystemStatistics(Name(), reportsWindow_.Get(), s); }, kNotifySystemStatistics);
  };
  // A row gives a name, the number of the message to split, whether that message is a push, the
  // action, and a fragment its text should contain. The fragment may be shorter than the whole
  // text, as "value 1" is.
  ExpectSameWhateverTheSegments({
      {"databases", 1, false, 1109,
       [&] {
         CStringArray* names = nullptr;
         int status = -5;
         int result = cfSnapshotDatabases(Name(), &names, &status);
         return Result(result, status) + " " + ListText(names);
       },
       "[payroll,<Unknown Db 1>,<Unknown Db 2>]"},
      {"schema asked", 1, false, 1108, schema, "result 0 status 0 1133"},
      {"schema pushed", 1, true, 1088, schema, "database payroll file 'CREATE TABLE accounts"},
      {"file snapshot asked", 1, false, 1110, file, "result 0 status 0 1132"},
      {"file snapshot pushed", 1, true, 1090, file, "type 2 bad '' file '# orvconfig"},
      {"machine information asked", 1, false, 1111, machine, "result 0 status 0 1131"},
      {"machine information pushed", 1, true, 1091, machine, "file 'Machine: simhost"},
      {"statistics asked", 1, false, 1113, statistics, "result 0 status 0 1134"},
      {"statistics pushed", 1, true, 1092, statistics, "file 'Reads: 120455"},
      {"reports cancelled", 1, false, 1112, [&] { return Called([&](int* s) { return cfCancelReports(Name(), s); }); },
       "result 0 status 0"},
      {"mirror status", 1, false, 1116,
       [&] { return Value([&](int* v, int* s) { return cfSnapshotMirrorStatus(Name(), v, s); }); }, "status 0 value 0"},
      {"buffers adjusted", 1, false, 1114,
       [&] { return Called([&](int* s) { return cfAdjustOrvconfigBuffers(Name(), 300, 40, s); }); },
       "result 0 status 0"},
      {"locks adjusted", 1, false, 1115,
       [&] { return Called([&](int* s) { return cfAdjustOrvconfigLocks(Name(), 5000, 10, s); }); },
       "result 0 status 0"},
  });
}

TEST_F(BackupReportsBoundaryTest, BackupRepliesAndPushesGiveTheSameOutcomeInAnySegments) {
  ExpectSameWhateverTheSegments({
      {"backup asked", 1, false, 1120, [&] { return Invoke(); }, "result 0 status 0 value new"},
      {"progress pushed", 1, true, 1126,
       [&] {
         // The request hands over backupWindow_, where the progress pushed next is awaited.
         Invoke();
         backup_.PushProgress(4, 50);
         return backupWindow_.Await(kNotifyBackupProgress);
       },
       "1139 4 50"},
      {"queue", 1, false, 1122,
       [&] {
         // Set afresh because other rows change the queue in the same model.
         backup_.SetQueue({{5, 1, 0, 0, 9, "orders", "full"}, {6, 2, 1, 40, 0, "stock", ""}});
         return Queue();
       },
       "[5 1 0 0 9 orders full] [6 2 1 40 0 stock ]"},
      {"queue change pushed", 1, true, 1127,
       [&] {
         // Advance moves the first entry from "0 0" to "1 30". Without this reset the next run
         // would start from 30 and give a different text.
         backup_.SetQueue({{5, 1, 0, 0, 9, "orders", "full"}, {6, 2, 1, 40, 0, "stock", ""}});
         Queue();
         backup_.Advance(30);
         std::string seen = queueWindow_.Await(kNotifyBackupQueue);
         // Clears what the advance may have sent to the other window, so that it is not taken for
         // the answer to a later request.
         backupWindow_.Drain();
         BarQueue queue;
         // The notification's text has only the server name and status; the changed entries are
         // fetched with this call.
         cfQueryOrvBARQueueUpdate(Name(), &queue);
         return seen + " " + QueueText(queue);
       },
       "1141 rel_bound status 0 [5 1 1 30 9 orders full] [6 2 1 40 0 stock ]"},
      {"queue updates ceased", 1, false, 1128,
       [&] { return Called([&](int* s) { return cfCeaseQueueUpdates(Name(), s); }); }, "result 0 status 0"},
      {"backup cancelled", 1, false, 1130,
       [&] { return Called([&](int* s) { return cfCancelBar(Name(), BarValue(500), s); }); }, "result 0 status 0"},
      {"history", 1, false, 1132,
       [&] {
         BackupHistory* history = nullptr;
         int status = -5;
         int result = cfGetBackupHistInfo(Name(), &status, &history);
         std::string text = Result(result, status);
         // With a null history the loop is skipped and the text ends after the status, so the row
         // fails on its missing entries instead of crashing.
         for (int i = 0; history && i < history->GetSize(); ++i) {
           BackupHistoryEntry* e = history->GetEntry(i);
           text += " [" + std::to_string(e->GetFirstValue()) + " " + std::to_string(e->GetSecondValue().Get()) + " " +
                   std::to_string(e->GetThirdValue()) + " " + static_cast<const char*>(*e->GetText()) + "]";
         }
         return text;
       },
       "[1 500 -1 orders 2026-12-01] [2 501 0 stock 2026-12-02]"},
      {"continuous backup", 1, false, 1134,
       [&] { return Value([&](int* v, int* s) { return cfQueryContBkupRunning(Name(), v, s); }); }, "value 1"},
      {"automatic log backup", 1, false, 1139,
       [&] { return Value([&](int* v, int* s) { return cfQueryAutoLogBackup(Name(), v, s); }); }, "value 3"},
      {"automatic log backup set", 1, false, 1141,
       [&] { return Called([&](int* s) { return cfSetAutoLogBackup(Name(), 3, s); }); }, "result 0 status 0"},
      {"critical file asked", 1, false, 1136, [&] { return CopyCriticalFiles(); },
       "result 0 status 0 1139 3 0 1:same 2:same 3:same"},
      {"critical file chunk pushed", 1, true, 1138, [&] { return CopyCriticalFiles(); }, "1:same 2:same 3:same"},
  });
}

}  // namespace
