// The backup and restore requests, the utility's queue and its changes, the
// history and the log backup settings, through the exports on servers
// connected with cfConnectToServer; the pushes travel through the update
// channel's real threads to a real window.
#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <string>
#include <vector>

#include "backup_fixture.h"
#include "log_tail.h"
#include "services_messages.h"

namespace {

using QueueEntry = agentsim::BackupModel::QueueEntry;

// Messages compares whole log texts, so this must match the logged line exactly. The same text is
// expected for a rejected cfInvokeBar call and for a push that arrives while no window is known.
const char kBadParameter[] = "Bad parameter found in a BackupRestore method.";

// Each test connects as a client type, prepares model_ or replaces a handler in sim_, calls an
// export, and then compares three things: what the caller got back, what the simulated server
// received, and what the agent logged. Pushed messages are handled on other threads, so a test
// must wait for the window message or the dispatch count before it checks their effects.
class BackupRequestsTest : public BackupTest {
 protected:
  BackupRequestsTest() : BackupTest("bkp_requests") {}

  // The tests create the LogTail just before the step they examine and compare the complete list,
  // so an extra log line fails a test just as a missing one does.
  static std::vector<std::string> Messages(const LogTail& log) {
    std::vector<std::string> texts;
    for (const std::string& line : log.Lines()) texts.push_back(MessageOf(line));
    return texts;
  }
  // Waits until count more pushed messages than before have been dispatched.
  void AwaitDispatched(size_t before, size_t count) { ASSERT_TRUE(WaitDispatched(before + count)); }

  // A fatal assertion in a helper returns only from the helper. A null entry is therefore reported
  // without its getters being called, and the calling test carries on with its next line.
  static void ExpectEntry(const QueueEntry& expected, const BarQueueEntry* entry) {
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(expected.first, entry->GetFirstValue());
    EXPECT_EQ(expected.second, entry->GetSecondValue());
    EXPECT_EQ(expected.third, entry->GetThirdValue());
    EXPECT_EQ(expected.fourth, entry->GetFourthValue());
    EXPECT_EQ(expected.fifth, entry->GetFifthValue());
    EXPECT_STREQ(expected.firstText.c_str(), entry->GetFirstText());
    EXPECT_STREQ(expected.secondText.c_str(), entry->GetSecondText());
  }

  // Googletest builds a new fixture object for each test, so messages left in one test's window
  // cannot be taken for those of the next. The window is destroyed only after TearDown has run.
  BackupWindow window_;
};

TEST_F(BackupRequestsTest, InvokeSendsTheRequestByteForByteAndTakesTheValueBack) {
  ConnectAs(4);
  BarRequest request(name_.c_str(), 7, "first", "se", "third!", 11, 22, 33);
  int status = -1;
  ASSERT_EQ(0, cfInvokeBar(&request, window_.Get(), &status)) << status;
  EXPECT_EQ(0, status);
  // The number goes first, then the three values, then the texts with the second one ahead of the
  // first. The length 16 is given explicitly because a std::string built from the bare literal
  // would end at the first NUL, after "se".
  std::string expected =
      Bytes().Int(7).Int(11).Int(22).Int(33).Raw(std::string("se\0first\0third!\0", 16)).Str();
  EXPECT_EQ(expected, model_.LastInvokePayload());
  // The fixed part is 19 bytes: four 4-byte integers and three terminating NULs. With texts of 5,
  // 2 and 6 characters the payload comes to 32 bytes.
  EXPECT_EQ(19 + 5 + 2 + 6, static_cast<int>(model_.LastInvokePayload().size()));
  std::vector<QueueEntry> queue = model_.Queue();
  ASSERT_EQ(1u, queue.size());
  // The third value is the middle one of the three trailing arguments, since the request's leading
  // number counts as the first. It was sent as 22 and now holds the first value of the new queue
  // entry.
  EXPECT_EQ(queue[0].first, request.GetThirdValue());
  // Empty second and third texts are sent as their NULs alone.
  BarRequest bare(name_.c_str(), 1, "db", "", "", 0, 0, 0);
  ASSERT_EQ(0, cfInvokeBar(&bare, window_.Get(), &status)) << status;
  EXPECT_EQ(Bytes().Int(1).Int(0).Int(0).Int(0).Raw(std::string("\0db\0\0", 5)).Str(), model_.LastInvokePayload());
  // The first request is still in the queue, so this one is found at index 1.
  EXPECT_EQ(model_.Queue()[1].first, bare.GetThirdValue());
}

TEST_F(BackupRequestsTest, InvokeWithoutAFirstTextOrAWindowIsABadParameter) {
  ConnectAs(4);
  BarRequest noText(name_.c_str(), 7, "", "se", "th", 1, 2, 3);
  BarRequest good(name_.c_str(), 7, "first", "se", "th", 1, 2, 3);
  // Each case breaks one argument and keeps the others valid, so the 7029 can be put down to that
  // argument alone.
  struct Case {
    const char* what;
    BarRequest* request;
    CWnd* window;
  } cases[] = {
      {"empty first text", &noText, window_.Get()},
      {"null window", &good, nullptr},
      {"null request", nullptr, window_.Get()},
  };
  // Counted after the connection is made, so the comparison at the end covers the rejected calls
  // only and shows that none of them reached the server.
  size_t sent = sim_.Requests().size();
  for (const Case& c : cases) {
    LogTail log;
    int status = -1;
    EXPECT_EQ(-1, cfInvokeBar(c.request, c.window, &status)) << c.what;
    EXPECT_EQ(7029, status) << c.what;
    EXPECT_EQ(std::vector<std::string>{kBadParameter}, Messages(log)) << c.what;
    EXPECT_EQ(2, noText.GetThirdValue());  // as given: nothing came back
  }
  EXPECT_EQ(sent, sim_.Requests().size());
}

TEST_F(BackupRequestsTest, RequestProgressReachesTheRequestWindowAs1139) {
  ConnectAs(4);
  BarRequest request(name_.c_str(), 2, "orders", "full", "", 0, 0, 0);
  int status = -1;
  // The window is handed over with the request. Without it, progress pushes are logged and
  // dropped, as ProgressAndQueueChangesWithNoWindowAreLoggedAndDropped shows.
  ASSERT_EQ(0, cfInvokeBar(&request, window_.Get(), &status)) << status;
  struct Step {
    std::function<void()> act;
    WPARAM status;
    LPARAM value;
  } steps[] = {
      {[&] { model_.Advance(40); }, 4, 40},
      {[&] { model_.PushProgress(2, 99); }, 2, 0},  // the value counts only with status 4
      {[&] { model_.Complete(); }, 0, 0},
  };
  // Each step waits for its own message before the next one acts, so every wParam and lParam pair
  // is matched to the push that caused it.
  for (const Step& step : steps) {
    step.act();
    MSG msg;
    ASSERT_TRUE(window_.Wait(kNotifyBackupProgress, &msg));
    EXPECT_EQ(step.status, msg.wParam);
    EXPECT_EQ(step.value, msg.lParam);
  }
}

TEST_F(BackupRequestsTest, QueueQueriesAccumulateInTheConsolesList) {
  ConnectAs(1);
  // The fields run from the first to the fifth value and then the two texts. An empty first text
  // and an empty second text are both included, so a reader that skipped empty strings would shift
  // what follows.
  std::vector<QueueEntry> first = {{5, 1, 0, 0, 9, "orders", "full"}, {6, 2, 1, 50, 0, "", "logs"}};
  std::vector<QueueEntry> second = {{7, 3, 0, 0, 0, "stock", ""}};
  model_.SetQueue(first);
  BarQueue queue;
  int status = -1;
  ASSERT_EQ(0, cfQueryOrvBARQueue(name_.c_str(), window_.Get(), &status, &queue)) << status;
  ASSERT_EQ(2, queue.GetSize());
  model_.SetQueue(second);
  ASSERT_EQ(0, cfQueryOrvBARQueue(name_.c_str(), window_.Get(), &status, &queue)) << status;
  // The console's list is appended to and not cleared: two entries from the first reply and one
  // from the second make three. A caller that wants only the current queue has to pass an empty
  // list.
  ASSERT_EQ(3, queue.GetSize());
  ExpectEntry(first[0], queue.GetEntry(0));
  ExpectEntry(first[1], queue.GetEntry(1));
  ExpectEntry(second[0], queue.GetEntry(2));
  // The agent's own queue is the last one read.
  BarQueue copy;
  EXPECT_EQ(0, cfQueryOrvBARQueueUpdate(name_.c_str(), &copy));
  ASSERT_EQ(1, copy.GetSize());
  ExpectEntry(second[0], copy.GetEntry(0));
  EXPECT_EQ(0, copy.GetEntry(0)->GetTaggedStrings());
}

TEST_F(BackupRequestsTest, ARefusedQueueGivesStatusMinusOneAndEmptiesTheAgentsQueue) {
  ConnectAs(4);
  model_.SetQueue({{5, 1, 0, 0, 9, "orders", "full"}});
  BarQueue queue;
  int status = -1;
  ASSERT_EQ(0, cfQueryOrvBARQueue(name_.c_str(), window_.Get(), &status, &queue)) << status;
  model_.RefuseLists(6122);
  // The same list is passed again on purpose: the refusal must leave the caller's one entry in
  // place, although the agent's own copy is emptied.
  EXPECT_EQ(-1, cfQueryOrvBARQueue(name_.c_str(), window_.Get(), &status, &queue));
  // The server's code 6122 is not passed on, so a caller cannot tell from the status why the list
  // was refused.
  EXPECT_EQ(-1, status);
  EXPECT_EQ(1, queue.GetSize());
  BarQueue copy;
  EXPECT_EQ(0, cfQueryOrvBARQueueUpdate(name_.c_str(), &copy));
  EXPECT_EQ(0, copy.GetSize());
}

TEST_F(BackupRequestsTest, AQueueChangeReachesTheQueueWindowAs1141AndUpdatesTheAgentsQueue) {
  ConnectAs(4);
  BarQueue queue;
  int status = -1;
  // Both this query and the request below hand over the window before anything is pushed; a change
  // arriving with no window known would be dropped.
  ASSERT_EQ(0, cfQueryOrvBARQueue(name_.c_str(), window_.Get(), &status, &queue)) << status;
  BarRequest request(name_.c_str(), 2, "orders", "full", "", 0, 0, 8);
  ASSERT_EQ(0, cfInvokeBar(&request, window_.Get(), &status)) << status;
  model_.Advance(10);
  MSG msg;
  ASSERT_TRUE(window_.Wait(kNotifyBackupQueue, &msg));
  // For this message wParam carries a pointer to the server's name and lParam carries the status,
  // unlike the progress message, where wParam is the status.
  EXPECT_STREQ(name_.c_str(), reinterpret_cast<const char*>(msg.wParam));
  // The name copy is the header's whole 19-byte field, as a console may copy it.
  EXPECT_GE(_msize(reinterpret_cast<void*>(msg.wParam)), 19u);
  EXPECT_EQ(0, msg.lParam);
  // The name is a heap block, which _msize relies on, so it is released only after the last read
  // of wParam. The second notification below is handled in the same way.
  ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  BarQueue copy;
  EXPECT_EQ(0, cfQueryOrvBARQueueUpdate(name_.c_str(), &copy));
  ASSERT_EQ(1, copy.GetSize());
  ExpectEntry(model_.Queue()[0], copy.GetEntry(0));
  // The fourth value follows the progress: Advance(10) makes it 10. The later check for 10 depends
  // on this.
  EXPECT_EQ(10, copy.GetEntry(0)->GetFourthValue());

  // A failed change is told with its status and keeps the queue.
  model_.PushQueueStatus(6001);
  ASSERT_TRUE(window_.Wait(kNotifyBackupQueue, &msg));
  EXPECT_EQ(6001, msg.lParam);
  ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  BarQueue after;
  cfQueryOrvBARQueueUpdate(name_.c_str(), &after);
  ASSERT_EQ(1, after.GetSize());
  EXPECT_EQ(10, after.GetEntry(0)->GetFourthValue());

  // Stopping the updates reaches the Server Agent.
  ASSERT_EQ(0, cfCeaseQueueUpdates(name_.c_str(), &status)) << status;
  EXPECT_TRUE(model_.QueueUpdatesStopped());
}

TEST_F(BackupRequestsTest, ProgressAndQueueChangesWithNoWindowAreLoggedAndDropped) {
  ConnectAs(4);
  // Taken before the first push, because a push may be dispatched before the test reaches its
  // wait. Waiting for this count plus two cannot miss an early one.
  size_t before = DispatchedSoFar().size();
  LogTail log;
  model_.PushProgress(4, 1);
  model_.SetQueue({{5, 1, 0, 0, 9, "orders", "full"}});
  // A well-formed change: status 0, one record with the values 5, 1, 0, 0 and 9, and the texts "a"
  // and "b". Only the absence of a window can be the reason for dropping it.
  sim_.Push(1127, name_, Bytes().Int(0).Int(1).Int(5).Int(1).Int(0).Int(0).Int(9).Raw(std::string("a\0b\0", 4)).Str());
  AwaitDispatched(before, 2);
  EXPECT_EQ((std::vector<std::string>{kBadParameter, kBadParameter}), Messages(log));
  BarQueue copy;
  EXPECT_EQ(0, cfQueryOrvBARQueueUpdate(name_.c_str(), &copy));
  // The change is dropped as a whole: the record does not enter the agent's queue even though it
  // could be read.
  EXPECT_EQ(0, copy.GetSize());
  EXPECT_TRUE(window_.Pending().empty());
}

TEST_F(BackupRequestsTest, MalformedQueueAndProgressMessagesAreLoggedAndChangeNothing) {
  ConnectAs(4);
  model_.SetQueue({{5, 1, 0, 0, 9, "orders", "full"}});
  BarQueue queue;
  int status = -1;
  // This puts one entry, with first value 5, into the agent's queue and makes the window known.
  // The pushes below therefore get past the check for a window and are judged by their contents.
  ASSERT_EQ(0, cfQueryOrvBARQueue(name_.c_str(), window_.Get(), &status, &queue)) << status;
  BarRequest request(name_.c_str(), 2, "orders", "full", "", 0, 0, 0);
  ASSERT_EQ(0, cfInvokeBar(&request, window_.Get(), &status)) << status;
  // Five integers without their texts. The first value is 1 and not 5, so a record wrongly taken
  // over from a bad message would show in the final check.
  const std::string record = Bytes().Int(1).Int(2).Int(3).Int(4).Int(5).Str();
  struct Case {
    int code;
    std::string payload;
  } cases[] = {
      {1127, Bytes().Int(0).Int(2).Raw(record).Raw(std::string("a\0b\0", 4)).Str()},  // two records, one sent
      {1127, Bytes().Int(0).Int(1).Raw(record).Raw(std::string("a\0b", 3)).Str()},    // a text without its NUL
      {1127, Bytes().Int(0).Int(-1).Str()},                                            // a negative count
      {1127, Bytes().Int(0).Str()},                                                    // no count
      {1126, Bytes().Int(4).Str()},                                                    // status 4 without its value
      {1126, std::string(2, '\0')},                                                    // shorter than its status
  };
  size_t before = DispatchedSoFar().size();
  LogTail log;
  for (const Case& c : cases) ASSERT_TRUE(sim_.Push(c.code, name_, c.payload));
  // The pushes are handled on another thread. Reading the log earlier could find fewer than the
  // six expected lines.
  AwaitDispatched(before, sizeof cases / sizeof cases[0]);
  std::vector<std::string> messages = Messages(log);
  // The count is checked first, because the loop below would pass without checking anything if the
  // log were empty.
  ASSERT_EQ(sizeof cases / sizeof cases[0], messages.size());
  // 10040 is Winsock's WSAEMSGSIZE. Pushed messages are logged as coming from the async socket,
  // and malformed replies, in the next test, from the sync socket.
  for (const std::string& message : messages)
    EXPECT_EQ("Receive fails for async socket, Winsock Error = 10040", message);
  EXPECT_TRUE(window_.Pending().empty());
  BarQueue copy;
  cfQueryOrvBARQueueUpdate(name_.c_str(), &copy);
  ASSERT_EQ(1, copy.GetSize());
  EXPECT_EQ(5, copy.GetEntry(0)->GetFirstValue());
}

TEST_F(BackupRequestsTest, AMalformedReplyIsLoggedAndChangesNothing) {
  ConnectAs(4);
  const std::string record = Bytes().Int(1).Int(2).Int(3).Int(4).Int(5).Str();
  struct Case {
    const char* what;
    int code;
    std::string data;  // after the reply's status 0
    // Returns the export's own result if the caller's output was left untouched, and 99 if it was
    // changed. One comparison with result thus checks both.
    std::function<int(const char* name, CWnd* window, int* status)> call;
    // It is -1 for every case but the history, which returns 0 with an empty list. There the
    // malformed reply shows only in the status, 7013.
    int result;
  } cases[] = {
      {"invoke without its value", 1120, "",
       [](const char* n, CWnd* w, int* st) {
         // The third value starts as 5, so a value written back from the short reply would be
         // noticed.
         BarRequest request(n, 1, "db", "", "", 0, 5, 0);
         int r = cfInvokeBar(&request, w, st);
         return request.GetThirdValue() == 5 ? r : 99;
       },
       -1},
      {"queue: a text without its NUL", 1122, Bytes().Int(1).Raw(record).Raw(std::string("a\0b", 3)).Str(),
       [](const char* n, CWnd* w, int* st) {
         BarQueue queue;
         int r = cfQueryOrvBARQueue(n, w, st, &queue);
         return queue.GetSize() == 0 ? r : 99;
       },
       -1},
      {"history: more records than sent", 1132, Bytes().Int(3).Int(1).Int(2).Int(3).Raw(std::string("t\0", 2)).Str(),
       [](const char* n, CWnd*, int* st) {
         BackupHistory* history = nullptr;
         int r = cfGetBackupHistInfo(n, st, &history);
         return history && history->GetSize() == 0 ? r : 99;
       },
       0},
      {"continuous backup without its value", 1134, "",
       [](const char* n, CWnd*, int* st) {
         // Neither a likely reply nor the usual -1, so an output that was written to can be told
         // from one that was left alone.
         int running = -5;
         int r = cfQueryContBkupRunning(n, &running, st);
         return running == -5 ? r : 99;
       },
       -1},
      {"automatic log backup without its value", 1139, "",
       [](const char* n, CWnd*, int* st) {
         int value = -5;
         int r = cfQueryAutoLogBackup(n, &value, st);
         return value == -5 ? r : 99;
       },
       -1},
      {"a critical file's chunk beyond the reply", 1136,
       Bytes().Field("orvane.ctl", 260).Int(1).Int(100).Int(100).Raw("short").Str(),
       [this](const char* n, CWnd* w, int* st) {
         // The chunk announces 100 bytes but only the 5 of "short" follow. The call must fail
         // before a file of that name appears in the media folder.
         int r = cfBackupCriticalFiles(n, w, st, media_.c_str());
         return Exists(media_ + "orvane.ctl") ? 99 : r;
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string data = c.data;
    // The handler stays in the simulator after this pass of the loop, so it holds its own copy of
    // the data. It also hides the model's answer for this code until the model is installed again.
    sim_.Handle(c.code, [data](const agentsim::Request&) { return agentsim::Reply::Status(0, data); });
    LogTail log;
    int status = -1;
    EXPECT_EQ(c.result, c.call(name_.c_str(), window_.Get(), &status));
    EXPECT_EQ(7013, status);
    EXPECT_EQ(std::vector<std::string>{"Receive fails for sync socket, Winsock Error = 10040"}, Messages(log));
  }
  // The critical-file copy was reset: it starts again.
  model_.Install();
  int status = -1;
  EXPECT_EQ(0, cfBackupCriticalFiles(name_.c_str(), window_.Get(), &status, media_.c_str())) << status;
  MSG msg;
  ASSERT_TRUE(window_.Wait(kNotifyBackupProgress, &msg));
  EXPECT_EQ(3u, msg.wParam);
  EXPECT_EQ(0, msg.lParam);
}

TEST_F(BackupRequestsTest, TheHistoryIsTheServicesOwnListAndItsValueCancels) {
  ConnectAs(3);
  model_.SetHistory({{1, 501, 7, "orders full 2026-12-20"}, {2, 502, -3, ""}});
  BackupHistory* history = nullptr;
  int status = -1;
  // The caller passes only a pointer and receives the agent's own list, so it must not delete it.
  // Calls further down return the same object with new contents.
  ASSERT_EQ(0, cfGetBackupHistInfo(name_.c_str(), &status, &history));
  EXPECT_EQ(0, status);
  ASSERT_NE(nullptr, history);
  ASSERT_EQ(2, history->GetSize());
  BackupHistoryEntry* entry = history->GetEntry(0);
  EXPECT_EQ(1, entry->GetFirstValue());
  EXPECT_EQ(501, entry->GetSecondValue().Get());
  EXPECT_EQ(7, entry->GetThirdValue());
  EXPECT_STREQ("orders full 2026-12-20", *static_cast<BackupTextEntry*>(entry)->GetText());
  EXPECT_STREQ("", *history->GetEntry(1)->GetText());
  EXPECT_EQ(-3, history->GetEntry(1)->GetThirdValue());
  // A history record is cancelled by its second value, here 502, and not by its first value or its
  // index.
  ASSERT_EQ(0, cfCancelBar(name_.c_str(), history->GetEntry(1)->GetSecondValue(), &status)) << status;
  EXPECT_EQ(std::vector<int32_t>{502}, model_.CancelledValues());

  // A reply with another status than 0 (and not -1) still brings its records.
  sim_.Handle(1132, [](const agentsim::Request&) {
    return agentsim::Reply::Status(6133, Bytes().Int(1).Int(7).Int(503).Int(1).Raw(std::string("part\0", 5)).Str());
  });
  // The list is replaced and not appended to: it held two records and now holds one. Entry
  // pointers taken from an earlier call should not be used after this one.
  ASSERT_EQ(0, cfGetBackupHistInfo(name_.c_str(), &status, &history));
  // The result is 0 although the server reported 6133, so a caller has to look at the status as
  // well as the result.
  EXPECT_EQ(6133, status);
  ASSERT_EQ(1, history->GetSize());
  EXPECT_EQ(503, history->GetEntry(0)->GetSecondValue().Get());
  EXPECT_STREQ("part", *history->GetEntry(0)->GetText());
  model_.Install();

  // A refusal of the status alone gives an empty list, the same one, and still 0.
  model_.RefuseLists(6132);
  // Starts as null to show that the pointer is filled in even when the server refuses.
  BackupHistory* again = nullptr;
  EXPECT_EQ(0, cfGetBackupHistInfo(name_.c_str(), &status, &again));
  EXPECT_EQ(6132, status);
  EXPECT_EQ(history, again);
  EXPECT_EQ(0, again->GetSize());
}

TEST_F(BackupRequestsTest, TheLogBackupSettingsAreReadAndSet) {
  ConnectAs(1);
  model_.SetContinuousBackup(1);
  model_.SetAutoLogBackup(3);
  // The outputs start at values that differ from the settings 1 and 3, so an export that wrote
  // nothing would fail the checks.
  int running = -1, value = -1, status = -1;
  ASSERT_EQ(0, cfQueryContBkupRunning(name_.c_str(), &running, &status)) << status;
  EXPECT_EQ(1, running);
  ASSERT_EQ(0, cfQueryAutoLogBackup(name_.c_str(), &value, &status)) << status;
  EXPECT_EQ(3, value);
  ASSERT_EQ(0, cfSetAutoLogBackup(name_.c_str(), 12, &status)) << status;
  EXPECT_EQ(12, model_.AutoLogBackup());
  // Reads the setting back through the agent, where a value remembered from the earlier query
  // would still give 3.
  ASSERT_EQ(0, cfQueryAutoLogBackup(name_.c_str(), &value, &status)) << status;
  EXPECT_EQ(12, value);
}

// One call of each export, with its result.
struct Export {
  const char* name;
  std::function<int(const char* server, CWnd* window, int* status)> call;
};

// Gives exports with different parameters one common form, so that the tests below can run the
// same check over the whole list. Outputs that those tests do not look at are local to each
// lambda.
std::vector<Export> Exports() {
  return {
      {"cfInvokeBar",
       [](const char* s, CWnd* w, int* st) {
         // The first text is not empty and the tests pass a real window, so this call cannot end
         // in 7029 and hide the status a test is looking for.
         BarRequest request(s, 1, "db", "", "", 0, 0, 0);
         return cfInvokeBar(&request, w, st);
       }},
      {"cfCancelBar", [](const char* s, CWnd*, int* st) { return cfCancelBar(s, BarValue(9), st); }},
      {"cfQueryOrvBARQueue",
       [](const char* s, CWnd* w, int* st) {
         BarQueue queue;
         return cfQueryOrvBARQueue(s, w, st, &queue);
       }},
      {"cfQueryOrvBARQueueUpdate",
       [](const char* s, CWnd*, int*) {
         // This export takes neither a window nor a status, so the caller's status keeps its
         // initial -1, which StatusOf allows for.
         BarQueue queue;
         return cfQueryOrvBARQueueUpdate(s, &queue);
       }},
      {"cfCeaseQueueUpdates", [](const char* s, CWnd*, int* st) { return cfCeaseQueueUpdates(s, st); }},
      {"cfQueryContBkupRunning",
       [](const char* s, CWnd*, int* st) {
         int running = 0;
         return cfQueryContBkupRunning(s, &running, st);
       }},
      {"cfQueryAutoLogBackup",
       [](const char* s, CWnd*, int* st) {
         int value = 0;
         return cfQueryAutoLogBackup(s, &value, st);
       }},
      {"cfSetAutoLogBackup", [](const char* s, CWnd*, int* st) { return cfSetAutoLogBackup(s, 1, st); }},
      {"cfGetBackupHistInfo",
       [](const char* s, CWnd*, int* st) {
         BackupHistory* history = nullptr;
         return cfGetBackupHistInfo(s, st, &history);
       }},
      {"cfBackupCriticalFiles",
       [](const char* s, CWnd* w, int* st) { return cfBackupCriticalFiles(s, w, st, "Q:\\nowhere\\"); }},
  };
}

// The status a failing export leaves: the code, or (cfQueryOrvBARQueueUpdate
// has no status parameter) the -1 it was given.
int StatusOf(const Export& e, int code) { return std::string(e.name) == "cfQueryOrvBARQueueUpdate" ? -1 : code; }

TEST_F(BackupRequestsTest, AClientTypeWithoutBackupsAnswers7028AndSendsNothing) {
  for (int clientType : {2, 0}) {
    ConnectAs(clientType);
    // Counted after connecting, so that requests made by the connection itself are left out of the
    // comparison.
    size_t sent = sim_.Requests().size();
    for (const Export& e : Exports()) {
      LogTail log;
      int status = -1;
      EXPECT_EQ(-1, e.call(name_.c_str(), window_.Get(), &status)) << clientType << " " << e.name;
      EXPECT_EQ(StatusOf(e, 7028), status) << e.name;
      EXPECT_EQ(std::vector<std::string>{"DBServer has no backups."}, Messages(log)) << e.name;
    }
    EXPECT_EQ(sent, sim_.Requests().size());
    DisconnectAll(name_);
  }
}

TEST_F(BackupRequestsTest, ClientTypesOneThreeAndFourHaveBackups) {
  for (int clientType : {1, 3, 4}) {
    ConnectAs(clientType);
    for (const Export& e : Exports()) {
      int status = -1;
      // Compared with -1 and not with 0, because the test shows only that the client type is let
      // through. The folder given to cfBackupCriticalFiles need not exist for that.
      EXPECT_NE(-1, e.call(name_.c_str(), window_.Get(), &status)) << clientType << " " << e.name << " " << status;
    }
    // The returned messages are discarded: this test checks nothing about the notifications its
    // calls may have caused.
    window_.Pending();
    DisconnectAll(name_);
  }
}

TEST_F(BackupRequestsTest, AnUnknownServerAnswers7025) {
  for (const Export& e : Exports()) {
    int status = -1;
    // This test never connects to a server. The window and the other arguments are usable, so the
    // failure comes from the name alone.
    EXPECT_EQ(-1, e.call("bkp_nobody", window_.Get(), &status)) << e.name;
    EXPECT_EQ(StatusOf(e, 7025), status) << e.name;
  }
}

}  // namespace
