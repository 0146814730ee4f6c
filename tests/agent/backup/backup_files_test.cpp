// The copy of a server's critical files onto the console's media through
// cfBackupCriticalFiles: the simulator's model sends each file's first chunk in
// the reply to 1136 and pushes the rest (1138) over the update channel, whose
// real threads hand them to the service; the progress reaches a real window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/services/backup/critical_files.h"
#include "backup_fixture.h"
#include "log_tail.h"

namespace {

using Fault = agentsim::BackupModel::FileFault;

// A file that cannot be created is reported as the Windows error times 65536 plus 2, so these two
// show up below as 123 * 65536 + 2 = 8060930 and 3 * 65536 + 2 = 196610.
constexpr int kInvalidName = 123;  // ERROR_INVALID_NAME
constexpr int kPathNotFound = 3;   // ERROR_PATH_NOT_FOUND

class CriticalFilesTest : public BackupTest {
 protected:
  CriticalFilesTest() : BackupTest("bkp_files") {}

  // Returns the call's own result and leaves its detail in *status. Tests preset status to a value
  // the call would not give, so that a write, or the lack of one, can be seen.
  int Start(const std::string& media, int* status) {
    return cfBackupCriticalFiles(name_.c_str(), window_.Get(), status, media.c_str());
  }
  // Every file as the model has it, under media.
  void ExpectCopied(const std::string& media) {
    for (int k = 1; k <= 3; ++k) {
      std::string path = media + model_.CriticalFileName(k);
      EXPECT_EQ(model_.CriticalFileContents(k), Contents(path)) << path;
    }
  }
  // Waits for the end of a copy that must succeed: exactly one 1139, (3, 0).
  void ExpectCompleted() {
    // ProgressUntil collects everything up to the first message for file 3, so an unwanted report
    // for file 1 or 2 makes the count differ from 1.
    std::vector<MSG> got = window_.ProgressUntil(3);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(3u, got[0].wParam);
    EXPECT_EQ(0, got[0].lParam);
    // Only once the dispatcher has handled every pushed chunk does an empty queue prove that no
    // second message follows. An ASSERT here leaves this helper only; the calling test goes on.
    ASSERT_TRUE(ChunksHandled());
    EXPECT_TRUE(window_.Pending().empty());
  }
  static std::vector<std::string> Messages(const LogTail& log) {
    std::vector<std::string> texts;
    for (const std::string& line : log.Lines()) texts.push_back(MessageOf(line));
    return texts;
  }
  // The whole message must match, not a part of it, so expected texts need their final
  // punctuation.
  static bool Logged(const LogTail& log, const std::string& text) {
    for (const std::string& message : Messages(log))
      if (message == text) return true;
    return false;
  }

  // Built after the fixture's model and destroyed only after TearDown has run, so the window still
  // exists while the update channel is being taken down.
  BackupWindow window_;
};

TEST_F(CriticalFilesTest, ThreeFilesAreCopiedWithOneCompletionAndANewCopyIsAcceptedAfterwards) {
  ConnectAs(4);
  for (int run = 0; run < 2; ++run) {
    // The second run writes under another prefix, so files left by the first cannot satisfy
    // ExpectCopied.
    std::string media = media_ + (run == 0 ? "" : "again_");
    int status = -1;
    ASSERT_EQ(0, Start(media, &status)) << status;
    EXPECT_EQ(0, status);
    ExpectCompleted();
    ExpectCopied(media);
  }
  // The model's list grows over both runs. The threshold below is two runs times two pushed files,
  // 4 chunks, so exceeding it takes a file pushed in more than one piece.
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 1, 2, 3}), model_.RequestedFiles());
  // Files 2 and 3 are larger than one chunk, and each came in several.
  EXPECT_GT(model_.PushedChunks(), 2 * 2);
}

TEST_F(CriticalFilesTest, AFileCompleteInItsFirstReplyIsClosedAndTheNextRequestedInTheSameCall) {
  ConnectAs(4);
  // With pushes held back the copy stops at a known point: file 1 needs no push, file 2 waits for
  // its rest, and file 3 cannot be requested yet.
  model_.HoldChunks();
  int status = -1;
  ASSERT_EQ(0, Start(media_, &status)) << status;
  EXPECT_EQ((std::vector<int32_t>{1, 2}), model_.RequestedFiles());
  // File 1 is closed: it opens unshared, and holds its whole content.
  std::string first = media_ + model_.CriticalFileName(1);
  // Share mode 0 makes the open fail while any other handle to the file exists, so success shows
  // that the service has closed its own.
  HANDLE file = CreateFileA(first.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(INVALID_HANDLE_VALUE, file) << GetLastError();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  EXPECT_EQ(model_.CriticalFileContents(1), Contents(first));
  // File 2 has its first chunk and is still open for the rest.
  std::string second = media_ + model_.CriticalFileName(2);
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA(second.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  model_.ReleaseChunks();
  ExpectCompleted();
  ExpectCopied(media_);
}

TEST_F(CriticalFilesTest, ASecondCopyWhileOneRunsReturnsOneAndSendsNothing) {
  ConnectAs(1);
  model_.HoldChunks();
  int status = -1;
  ASSERT_EQ(0, Start(media_, &status)) << status;
  size_t sent = sim_.Requests().size();
  // A value the service does not use: finding it again after the call shows that the refused start
  // left the caller's status alone.
  status = -77;
  EXPECT_EQ(1, Start(media_ + "other_", &status));
  EXPECT_EQ(-77, status);
  EXPECT_EQ(sent, sim_.Requests().size());
  model_.ReleaseChunks();
  ExpectCompleted();
  ExpectCopied(media_);
  // The second start was given its own prefix so that a file created by it would be visible here,
  // apart from those of the running copy.
  EXPECT_FALSE(Exists(media_ + "other_" + model_.CriticalFileName(1)));
}

TEST_F(CriticalFilesTest, MoreBytesThanAFileHasEndTheCopyWithKindFive) {
  struct Case {
    const char* what;
    int file;
    Fault fault;
    // It is 5 only when the first reply to file 1 already overflows. In the other cases the
    // surplus comes in a later push, after the call has returned 0, and only the window learns of
    // it.
    int result;  // of cfBackupCriticalFiles
    std::vector<int32_t> requested;
  } cases[] = {
      {"a chunk for file 2 after it is complete", 2, Fault::ExtraChunk, 0, {1, 2, 3}},
      {"a chunk for file 1 (complete in its reply)", 1, Fault::ExtraChunk, 0, {1, 2}},
      {"a last chunk of file 2 longer than what is left", 2, Fault::LongChunk, 0, {1, 2}},
      {"a last chunk of file 3 longer than what is left", 3, Fault::LongChunk, 0, {1, 2, 3}},
      {"a reply of file 1 longer than the file", 1, Fault::LongChunk, 5, {1}},
  };
  ConnectAs(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string media = media_ + std::to_string(&c - cases) + "_";
    // RequestedFiles covers the whole test, so each case remembers where its own part begins and
    // compares only what follows.
    size_t before = model_.RequestedFiles().size();
    model_.SetFileFault(c.file, c.fault);
    LogTail log;
    int status = -1;
    EXPECT_EQ(c.result, Start(media, &status));
    std::vector<MSG> got = window_.ProgressUntil(static_cast<WPARAM>(c.file));
    ASSERT_EQ(1u, got.size());
    // The report names the file the surplus bytes belong to, not the one being copied: in the
    // first case file 3 has been requested already, yet the index is 2.
    EXPECT_EQ(static_cast<WPARAM>(c.file), got[0].wParam);
    EXPECT_EQ(5, got[0].lParam);
    ASSERT_TRUE(ChunksHandled());
    EXPECT_TRUE(window_.Pending().empty());
    // After the reset, the chunks still coming are dropped without a word.
    ASSERT_FALSE(Messages(log).empty());
    EXPECT_EQ("Number of  bytes recieved is more than expected.", Messages(log).back());
    std::vector<int32_t> requested = model_.RequestedFiles();
    EXPECT_EQ(c.requested, std::vector<int32_t>(requested.begin() + static_cast<long>(before), requested.end()));
    // The copy was reset: a new one runs to its end.
    model_.SetFileFault(c.file, Fault::None);
    // Uses the same prefix as the failed copy, so whatever that one wrote must be replaced in full
    // for the contents to match.
    ASSERT_EQ(0, Start(media, &status)) << status;
    ExpectCompleted();
    ExpectCopied(media);
  }
}

TEST_F(CriticalFilesTest, TheMediaPathIsJoinedToTheFileNameWithoutASeparator) {
  ConnectAs(3);
  LogTail log;
  std::string media = media_ + "copy_";
  int status = -1;
  ASSERT_EQ(0, Start(media, &status)) << status;
  ExpectCompleted();
  ExpectCopied(media);
  for (int k = 1; k <= 3; ++k) {
    // The prefix ends in "copy_" rather than a backslash, so the files must be named "copy_" plus
    // the file name, and none may appear under the plain name.
    EXPECT_FALSE(Exists(media_ + model_.CriticalFileName(k)));
    EXPECT_TRUE(Logged(log, "Critical file backup, writing file " + media + model_.CriticalFileName(k) + "."));
  }
}

TEST_F(CriticalFilesTest, ANameThatIsNotABareFileNameIsRefusedAsACreationFailure) {
  const char* const names[] = {"..\\evil.ctl", "sub/evil.ctl", "sub\\evil.ctl", "C:evil.ctl", "..",      "x..y",
                               "CON",          "con.txt",      "Lpt1",          "COM9.log",   "NUL ",    "aux.",
                               "PRN",          "lpt9.a.b",     "",
                               // Devices with a superscript digit (code page 1252), the console's
                               // devices, and names the system would change or resolve elsewhere.
                               "COM\xb9", "lpt\xb2.txt", "Com\xb3", "CONIN$", "conout$.log", "orvane.ctl.",
                               "orvane.ctl ", "COM1 .txt"};
  ConnectAs(4);
  // The refusal is reported in the same form as a real creation failure, with error 123 in the
  // upper part and 2 in the lower.
  const int code = kInvalidName * 65536 + 2;
  // The same names are tried at two points: file 1's refusal is the result of the call itself,
  // while file 2's leaves the result at 0 and is told to the window alone.
  for (int file = 1; file <= 2; ++file) {
    for (const char* name : names) {
      SCOPED_TRACE(std::string("file ") + std::to_string(file) + ": \"" + name + "\"");
      std::string original = model_.CriticalFileName(file);
      model_.SetCriticalFile(file, name, "secret");
      LogTail log;
      int status = -1;
      int result = Start(media_, &status);
      if (file == 1) {
        EXPECT_EQ(2, result);
        EXPECT_EQ(code, status);
      } else {
        EXPECT_EQ(0, result) << status;
      }
      std::vector<MSG> got = window_.ProgressUntil(static_cast<WPARAM>(file));
      ASSERT_EQ(1u, got.size());
      EXPECT_EQ(static_cast<WPARAM>(file), got[0].wParam);
      EXPECT_EQ(code, got[0].lParam);
      EXPECT_TRUE(Logged(log, "Error creating the backup file on the removable media. Error 123."));
      // The log line that announces a write must be absent, which shows that the name was refused
      // before the service set out to create the file.
      for (const std::string& message : Messages(log))
        EXPECT_EQ(std::string::npos, message.find(std::string("writing file ") + media_ + name + "."));
      // This is where the first name in the list would land if it were joined to the media path
      // unchecked: one level above the test's folder.
      EXPECT_FALSE(Exists(folder_ + "\\..\\evil.ctl"));
      model_.SetCriticalFile(file, original, model_.CriticalFileContents(file));
      ASSERT_TRUE(ChunksHandled());
      EXPECT_TRUE(window_.Pending().empty());
    }
  }
  // Each refusal reset the copy: a new one runs to its end.
  int status = -1;
  ASSERT_EQ(0, Start(media_, &status)) << status;
  ExpectCompleted();
  ExpectCopied(media_);
}

// The table marks the limits of the device rule. The part before the first dot counts, without
// trailing spaces, so "AUX  .x" is refused; a port needs exactly one digit from 1 to 9 or a
// superscript, so "COM10" and "com0" pass.
TEST(CriticalFileNames, BareNamesAreAcceptedAndTheOthersRefused) {
  struct Case {
    const char* name;
    bool bare;
  } cases[] = {
      {"orvane.ctl", true}, {"a.b.c", true},    {"COM10", true},   {"CONFIG.SYS", true}, {"lpt", true},
      {"com0", true},       {"NULL", true},     {".profile", true}, {"CON", false},       {"con", false},
      {"Con.log", false},   {"COM1", false},    {"lpt5.txt", false}, {"AUX  .x", false},  {"a\\b", false},
      {"a/b", false},       {"d:x", false},     {"..", false},      {"...", false},      {"", false},
      {"COM\xb9", false},  {"LPT\xb3.x", false}, {"com\xb2", false}, {"COM\xb9\xb9", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.bare, IsBareFileName(c.name)) << "\"" << c.name << "\"";
}

TEST_F(CriticalFilesTest, AFileThatCannotBeCreatedEndsTheCopyWithItsWindowsError) {
  ConnectAs(4);
  LogTail log;
  int status = -1;
  // The folder "missing" does not exist, so Windows answers with error 3. The call returns 2, and
  // the combined code goes both to status and to the window.
  EXPECT_EQ(2, Start(media_ + "missing\\", &status));
  const int code = kPathNotFound * 65536 + 2;
  EXPECT_EQ(code, status);
  std::vector<MSG> got = window_.ProgressUntil(1);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(code, got[0].lParam);
  EXPECT_TRUE(Logged(log, "Error creating the backup file on the removable media. Error 3."));
  ASSERT_EQ(0, Start(media_, &status)) << status;
  ExpectCompleted();
}

TEST_F(CriticalFilesTest, ARefusedFileRequestResetsTheCopy) {
  ConnectAs(4);
  // File 1: the call fails with the Server Agent's status, and nothing is posted.
  model_.SetFileFault(1, Fault::Refuse);
  int status = -1;
  // A refusal by the Server Agent gives -1 with its status unchanged, unlike a local creation
  // failure, which gives 2 and a combined code.
  EXPECT_EQ(-1, Start(media_, &status));
  EXPECT_EQ(agentsim::BackupModel::kFileRefused, status);
  model_.SetFileFault(1, Fault::None);
  // File 2, asked for when file 1 completes: the window hears of it.
  model_.SetFileFault(2, Fault::Refuse);
  ASSERT_EQ(0, Start(media_, &status)) << status;
  std::vector<MSG> got = window_.ProgressUntil(2);
  // One message in all also proves that the refusal of file 1 above posted nothing, since such a
  // message would have been collected first.
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(2u, got[0].wParam);
  EXPECT_EQ(agentsim::BackupModel::kFileRefused, got[0].lParam);
  // A refused request is counted too: 1 from the failed start, then 1 and 2 from the second.
  EXPECT_EQ((std::vector<int32_t>{1, 1, 2}), model_.RequestedFiles());
  model_.SetFileFault(2, Fault::None);
  ASSERT_EQ(0, Start(media_, &status)) << status;
  ExpectCompleted();
  ExpectCopied(media_);
}

TEST_F(CriticalFilesTest, AMalformedChunkIsLoggedAndChangesNothing) {
  ConnectAs(4);
  model_.HoldChunks();
  int status = -1;
  ASSERT_EQ(0, Start(media_, &status)) << status;
  // Chunks the copy cannot take: a file index outside 1 to 3, a length beyond
  // the message, a name with no NUL in its field.
  auto chunk = [](int32_t index, int32_t length, const std::string& name, const std::string& data) {
    // The layout is a zero status (4 bytes), the name field (260), then three little-endian
    // integers at offsets 264, 268 and 272, and the data from 276 on.
    std::string payload(4, '\0');
    // Cut to 260 and then padded with NULs, a shorter name gets its terminator from the padding,
    // while the name of 260 letters fills the field and has none.
    std::string field = name.substr(0, 260);
    field.resize(260, '\0');
    payload += field;
    for (int32_t v : {index, 1000, length})
      for (int i = 0; i < 4; ++i) payload += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return payload + data;
  };
  const std::string bad[] = {chunk(4, 3, "orvane.log", "abc"), chunk(0, 3, "orvane.log", "abc"),
                             chunk(2, 50, "orvane.log", "abc"), chunk(2, -1, "orvane.log", "abc"),
                             chunk(2, 3, std::string(260, 'n'), "abc")};
  // The model's own chunks are held, so exactly the five pushed below can raise this count;
  // waiting for it ensures that all their log lines are written before they are read.
  size_t dispatched = DispatchedSoFar().size();
  LogTail log;
  for (const std::string& payload : bad) ASSERT_TRUE(PushChunk(payload));
  ASSERT_TRUE(WaitDispatched(dispatched + 5));
  std::vector<std::string> messages = Messages(log);
  ASSERT_EQ(5u, messages.size());
  for (const std::string& message : messages)
    EXPECT_EQ("Receive fails for async socket, Winsock Error = 10040", message);
  EXPECT_TRUE(window_.Pending().empty());
  model_.ReleaseChunks();
  // A completion with correct contents shows that the rejected chunks neither reset the copy nor
  // added bytes to file 2.
  ExpectCompleted();
  ExpectCopied(media_);
}

TEST_F(CriticalFilesTest, AFailureStatusInAChunkReachesTheWindowForTheCurrentFile) {
  ConnectAs(4);
  model_.HoldChunks();
  int status = -1;
  ASSERT_EQ(0, Start(media_, &status)) << status;
  // The explicit length keeps the two NUL bytes, at which the literal would otherwise end. Read
  // little-endian, 0x1759 is 5977.
  std::string payload = std::string("\x59\x17\0\0", 4);  // status 5977, nothing else
  ASSERT_TRUE(PushChunk(payload));
  MSG msg;
  ASSERT_TRUE(window_.Wait(kNotifyBackupProgress, &msg));
  // The payload holds no file index, so the service supplies that of the file in progress, which
  // is 2 because file 1 was complete in its reply.
  EXPECT_EQ(2u, msg.wParam);
  EXPECT_EQ(5977, msg.lParam);
  // A failure status does not end the copy. The wait above has already taken its message, so the
  // completion is again the only one counted.
  model_.ReleaseChunks();
  ExpectCompleted();
}

TEST_F(CriticalFilesTest, TheConsolesRequestsGoOnWhileTheDispatcherAsksForTheNextFiles) {
  ConnectAs(4);
  model_.SetChunkSize(512);  // many pushed chunks, and files asked for on the dispatcher thread
  int status = -1;
  ASSERT_EQ(0, Start(media_, &status)) << status;
  std::vector<MSG> got;
  int requests = 0;
  // A limit on the loop: if the two threads' requests blocked the copy without failing, the test
  // would end with no message instead of running on.
  ULONGLONG deadline = GetTickCount64() + 60000;
  while (got.empty() && GetTickCount64() < deadline) {
    int value = -1;
    ASSERT_EQ(0, cfQueryAutoLogBackup(name_.c_str(), &value, &status)) << status;
    ASSERT_EQ(0, cfSetAutoLogBackup(name_.c_str(), requests, &status)) << status;
    ++requests;
    MSG msg;
    // Waits 1 ms at most, so that the console's requests keep overlapping with those the
    // dispatcher thread makes for files 2 and 3.
    if (window_.Wait(kNotifyBackupProgress, &msg, 1)) got.push_back(msg);
  }
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(3u, got[0].wParam);
  EXPECT_EQ(0, got[0].lParam);
  EXPECT_GT(requests, 0);
  ASSERT_TRUE(ChunksHandled());
  ExpectCopied(media_);
}

TEST_F(CriticalFilesTest, NullWindowOrPathIsABadParameter) {
  ConnectAs(4);
  LogTail log;
  int status = -1;
  EXPECT_EQ(-1, cfBackupCriticalFiles(name_.c_str(), nullptr, &status, media_.c_str()));
  EXPECT_EQ(7029, status);
  // Reset so that the 7029 checked next must come from the second call and not from the first.
  status = -1;
  EXPECT_EQ(-1, cfBackupCriticalFiles(name_.c_str(), window_.Get(), &status, nullptr));
  EXPECT_EQ(7029, status);
  EXPECT_EQ((std::vector<std::string>{"Bad parameter found in a BackupRestore method.",
                                      "Bad parameter found in a BackupRestore method."}),
            Messages(log));
  EXPECT_TRUE(model_.RequestedFiles().empty());
  // Neither bad call may leave a copy marked as running, or this start would return 1.
  ASSERT_EQ(0, Start(media_, &status)) << status;
  ExpectCompleted();
}

}  // namespace
