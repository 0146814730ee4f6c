// The spaces and storages services against the simulator's storage model over
// TCP: names in both forms, requests that send the original bytes back, the
// pushed lists and the storage subscriptions they end, the engine state that
// reaches a spaces window as raw values, mirroring, the lock and the statuses.
#include <gtest/gtest.h>

#include "agent/services/monitoring/engine_state.h"
#include "agent/services/common/service_status.h"
#include "agent/services/storage/storage_records.h"
#include "agent/services/common/update_records.h"
#include "log_tail.h"
#include "services_messages.h"
#include "storage_fixture.h"

namespace {

using agentsim::StorageModel;

// Text field bytes of a request: the 33-byte tag and the text part.
std::string TagAt(const std::string& payload, size_t offset) { return payload.substr(offset, 33).c_str(); }
// The cut to the field's width keeps the next field out, and going through c_str() ends the text
// at its first zero byte, so the padding does not take part in a comparison. An offset past the
// end of the payload makes substr throw, which fails the test.
std::string TextAt(const std::string& payload, size_t offset, size_t width) {
  return payload.substr(offset + 33, width).c_str();
}

class StorageServices : public StorageServiceTest {};

// A spaces service whose lock another thread can probe.
class ProbedSpaces : public Spaces {
 public:
  using Spaces::Spaces;
  // True when a thread other than the caller holds the service's lock.
  bool HeldElsewhere() {
    // A critical section lets its owner enter again, so on the thread that holds the lock this
    // would succeed and answer false. The answer means something only when asked from a different
    // thread.
    if (!TryEnterCriticalSection(serviceLock.Get())) return true;
    // A successful try has taken the lock, so it is given back at once; otherwise the probing
    // thread would keep the service out of its own lock.
    LeaveCriticalSection(serviceLock.Get());
    return false;
  }
};

// The return value is the number of spaces, while the status comes back through the pointer. It
// starts at -1 so that the 0 checked below must have been written by the call.
TEST_F(StorageServices, AcquireKeepsEachSpaceInBothFormsWithItsSizes) {
  SpaceArray* copy = nullptr;
  int status = -1;
  ASSERT_EQ(3, spaces_->AcquireSpaces(window_.Get(), &copy, &status));
  EXPECT_EQ(0, status);
  ASSERT_EQ(3, copy->GetSize());
  struct Expected {
    const char* display;
    const char* original;
    const char* locale;
    char type;
    int multiple, total, free;
    const char* path;
  } expected[] = {
      {"datasp", "datasp", "en_us.8859-1", 1, 4, 600, 300, "C:\\orv\\data1.dat"},
      {"logsp", "logsp", "en_us.8859-1", 2, 1, 100, 60, "C:\\orv\\log1.dat"},
      {kOtherDisplay, kOtherName, kOtherLocale, 1, 2, 64, 64, "C:\\orv\\caf\xc3\xa9.dat"},
  };
  // The third row is the one where the forms differ: the display name is found by the client,
  // while the original bytes and their locale are kept beside it for later requests.
  for (int i = 0; i < 3; ++i) {
    const Space* space = copy->GetAt(i);
    EXPECT_STREQ(expected[i].display, space->GetName()) << i;
    EXPECT_STREQ(expected[i].original, space->GetOriginalName()) << i;
    EXPECT_STREQ(expected[i].locale, space->GetOriginalNameCodeset()) << i;
    EXPECT_EQ(expected[i].type, space->GetType()) << i;
    EXPECT_EQ(0, space->GetMirrored()) << i;
    EXPECT_EQ(expected[i].multiple, space->GetPageSizeMultiple()) << i;
    EXPECT_EQ(expected[i].total, space->GetSizeTotal()) << i;
    EXPECT_EQ(expected[i].free, space->GetSizeFree()) << i;
    EXPECT_STREQ(expected[i].path, space->GetPath()) << i;
    // The copy is the caller's: apart from the service's own list.
    EXPECT_NE(space, spaces_->FindSpace(expected[i].display, nullptr)) << i;
  }
  // Frees the caller's list with its spaces; the service's own list is a different set of objects
  // and is not touched.
  DeleteList(copy);
}

// One space is followed through its whole life here, and each request is read back from the
// simulator. The steps build on each other: the storages must be acquired before a mirror path can
// be set on one, and the storage object is still read for its path when it is deleted from the
// space.
TEST_F(StorageServices, RequestsNameAnExistingSpaceAndStorageByTheirOriginalBytesAndLocale) {
  ASSERT_TRUE(AcquireSpaces());
  StorageArray* storages = nullptr;
  int status = -1;
  ASSERT_EQ(1, spaces_->ForASpaceAcquireStorages(kOtherDisplay, window_.Get(), &storages, &status)) << status;
  ASSERT_EQ(1, storages->GetSize());
  Storage* storage = storages->GetAt(0);
  EXPECT_STREQ("C:\\orv\\caf\xc3\xa9.dat", storage->GetPath());
  EXPECT_STREQ("C:\\orv\\caf\xe9.dat", storage->GetOriginalPath());
  EXPECT_STREQ(kOtherLocale, storage->GetOriginalPathCodeset());
  std::string acquire = LastRequest(1057);
  // A tagged name takes 33 bytes of tag and 33 of text, so a request that carries just the space
  // name is 66 bytes long.
  ASSERT_EQ(66u, acquire.size());
  EXPECT_EQ(kOtherLocale, TagAt(acquire, 0));
  EXPECT_EQ(kOtherName, TextAt(acquire, 0, 33));

  // A mirror path for the storage: its original path goes back as it came,
  // the new mirror path in the client's code set and locale.
  storage->SetMirrorPath("E:\\mirror\\caf\xc3\xa9.mir");
  ASSERT_EQ(0, spaces_->ForASpaceAddMirroring(kOtherDisplay, storages, &status)) << status;
  std::string mirroring = LastRequest(1100);
  // The space name takes 66 bytes, the count 4, and the one storage two tagged paths of 33 + 257 =
  // 290 bytes each: 650 in all.
  ASSERT_EQ(size_t(66 + 4 + 2 * 290), mirroring.size());
  EXPECT_EQ(kOtherName, TextAt(mirroring, 0, 33));
  EXPECT_EQ(1, GetInt32(mirroring.data() + 66));
  // The first record starts after the name and the count, at 66 + 4 = 70. Its mirror path follows
  // one field later, at 70 + 290 = 360.
  EXPECT_EQ(kOtherLocale, TagAt(mirroring, 70));
  EXPECT_EQ("C:\\orv\\caf\xe9.dat", TextAt(mirroring, 70, 257));
  EXPECT_EQ("en_us.utf8", TagAt(mirroring, 70 + 290));
  EXPECT_EQ("E:\\mirror\\caf\xc3\xa9.mir", TextAt(mirroring, 70 + 290, 257));
  // The model holds the mirror path in the bytes that were sent, so the UTF-8 form shows up here
  // unconverted.
  EXPECT_EQ("E:\\mirror\\caf\xc3\xa9.mir", storage_->Spaces()[2].storages[0].mirror);

  ASSERT_EQ(0, spaces_->ForASpaceDeleteMirroring(kOtherDisplay, &status)) << status;
  EXPECT_EQ(kOtherName, TextAt(LastRequest(1104), 0, 33));
  // The storage is named by its display path, yet the request below carries the original bytes:
  // the service looks the path up among the space's storages to find them.
  ASSERT_EQ(0, spaces_->ForASpaceDeleteStorage(kOtherDisplay, storage->GetPath(), &status)) << status;
  std::string deletion = LastRequest(1106);
  // The path's tag follows the tagged space name, at 33 + 33 = 66; its text starts another 33
  // bytes later, which TextAt adds itself.
  EXPECT_EQ(kOtherLocale, TagAt(deletion, 33 + 33));
  EXPECT_EQ("C:\\orv\\caf\xe9.dat", TextAt(deletion, 66, 257));
  EXPECT_TRUE(storage_->Spaces()[2].storages.empty());
  ASSERT_EQ(0, spaces_->Delete(kOtherDisplay, &status)) << status;
  EXPECT_EQ(kOtherLocale, TagAt(LastRequest(1105), 0));
  // Both sides must drop the space: the model goes from three to two, and the lookup in the
  // client-side list finds nothing.
  EXPECT_EQ(2u, storage_->Spaces().size());
  EXPECT_EQ(nullptr, spaces_->FindSpace(kOtherDisplay, nullptr));
  DeleteList(storages);
}

// The subscription belongs to the space object in the service's list, not to its name. Replacing
// the list therefore ends it, even when a space of the same name comes back.
TEST_F(StorageServices, AStorageListPushedForASubscribedSpaceIsPostedUntilTheSpacesAreRebuilt) {
  ASSERT_TRUE(AcquireSpaces());
  StorageArray* storages = nullptr;
  int status = -1;
  // This call both fills the list and makes the window the receiver of later storage lists for the
  // space.
  ASSERT_EQ(2, spaces_->ForASpaceAcquireStorages("datasp", window_.Get(), &storages, &status));
  DeleteList(storages);
  auto changed = StorageModel::SampleSpaces();
  // A changed free size tells the pushed list apart from the one acquired before: 7 can only come
  // from the push.
  changed[0].storages[1].free = 7;
  storage_->SetSpaces(changed);
  storage_->PushStorages("datasp");
  DispatchNext(spaces_.get());
  std::vector<MSG> posted = Take(kNotifyStorages);
  ASSERT_EQ(1u, posted.size());
  auto* record = reinterpret_cast<StorageUpdate*>(posted[0].lParam);
  // The notification carries two pointers: the server's name in wParam and the update record in
  // lParam. Both have to be read before the message is released.
  EXPECT_STREQ(name_.c_str(), reinterpret_cast<const char*>(posted[0].wParam));
  EXPECT_EQ(0, record->GetStatus());
  EXPECT_STREQ("datasp", record->GetSpaceName());
  ASSERT_EQ(2, record->GetStorageList()->GetSize());
  EXPECT_EQ(7, record->GetStorageList()->GetAt(1)->GetFreeSize());
  Release(posted);

  // The rebuilt list has new spaces, whose storages nobody watches.
  storage_->PushSpaces();
  DispatchNext(spaces_.get());
  Release(Take(kNotifySpaces));
  // The pushed spaces come without storages, so the count falls from 2 to 0 until a storage list
  // arrives for the new object.
  EXPECT_EQ(0, spaces_->FindSpace("datasp", nullptr)->GetStorages()->GetStorageList()->GetSize());
  storage_->PushStorages("datasp");
  DispatchNext(spaces_.get());
  EXPECT_TRUE(Take(kNotifyStorages).empty());
  // The new space's list still takes the update, unwatched.
  EXPECT_EQ(2, spaces_->FindSpace("datasp", nullptr)->GetStorages()->GetStorageList()->GetSize());
}

// Such a list can arrive when a space has gone from the client side while its update was on the
// way. It must neither create a space nor touch the storages of another.
TEST_F(StorageServices, AStorageListForASpaceNotInTheListIsDropped) {
  ASSERT_TRUE(AcquireSpaces());
  StorageArray* storages = nullptr;
  int status = -1;
  ASSERT_EQ(2, spaces_->ForASpaceAcquireStorages("datasp", window_.Get(), &storages, &status));
  DeleteList(storages);
  LogTail log;
  Bytes payload;
  // The message is complete: status 0, the space name, a count of 1 and one whole record. Only the
  // unknown name can be the reason for dropping it.
  payload.Int(0).Text("nosuch", 33, "en_us.8859-1").Int(1).Text("Z:\\x", 257, "en_us.8859-1").Int(8).Int(8).Text("", 257,
                                                                                                           "en_us.8859-1");
  sim_.Push(1067, name_, payload.Str());
  DispatchNext(spaces_.get());
  EXPECT_TRUE(Take(kNotifyStorages).empty());
  EXPECT_EQ(2, spaces_->FindSpace("datasp", nullptr)->GetStorages()->GetStorageList()->GetSize());
  // An unknown space is no error here, so the drop leaves no log line, unlike a message that
  // cannot be parsed.
  EXPECT_TRUE(log.Lines().empty());
}

// For a spaces window the state travels in wParam and the status in lParam as plain numbers. A
// receiver must not treat either of them as a pointer, and there is nothing to free.
TEST_F(StorageServices, AnEngineStateReachesASpacesWindowAsRawValues) {
  ASSERT_TRUE(AcquireSpaces());
  struct Case {
    std::string payload;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {Bytes().Int(0).Int(7).Str(), 7, 0},
      {Bytes().Int(0).Int(0).Str(), 0, 0},
      {Bytes().Int(6005).Int(9).Str(), 9, 6005},  // the state as sent, whatever the status
      {Bytes().Int(6005).Str(), 0, 6005},         // a status alone
  };
  // Each payload is pushed and dispatched on its own, so exactly one message must be waiting. A
  // missing state is read as 0: the payload with 6005 alone gives wParam 0 and lParam 6005.
  for (const Case& c : cases) {
    sim_.Push(1004, name_, c.payload);
    DispatchNext(spaces_.get());
    std::vector<MSG> posted = Take(kNotifyEngineState);
    ASSERT_EQ(1u, posted.size()) << c.lParam << " " << c.wParam;
    EXPECT_EQ(c.wParam, posted[0].wParam) << c.lParam;
    EXPECT_EQ(c.lParam, posted[0].lParam) << c.lParam;
  }
  // A message too short for its status is logged and posts nothing.
  LogTail log;
  // The status is a 32-bit number, so two bytes cannot hold it.
  sim_.Push(1004, name_, "ab");
  DispatchNext(spaces_.get());
  // Drain is used instead of Take for one kind, so that a message of another kind would fail the
  // check too.
  EXPECT_TRUE(window_.Drain().empty());
  EXPECT_EQ(1u, log.Lines().size());
  // The result of an asynchronous engine change is not for the spaces window.
  sim_.Push(1119, name_, Bytes().Int(0).Int(3).Str());
  DispatchNext(spaces_.get());
  EXPECT_TRUE(window_.Drain().empty());
  // Without a window nothing is posted.
  int status = -1;
  // After Cease the service has no window. The push is still dispatched to it, which shows that
  // the service itself holds the message back.
  ASSERT_EQ(0, spaces_->Cease(&status));
  sim_.Push(1004, name_, Bytes().Int(0).Int(4).Str());
  DispatchNext(spaces_.get());
  EXPECT_TRUE(window_.Drain().empty());
}

// A failure status says that the update brings no usable list. The window is still told, and the
// record it gets is filled from the list the service already had.
TEST_F(StorageServices, ASpacesUpdateWithAFailureStatusKeepsTheListAndPostsThatStatus) {
  ASSERT_TRUE(AcquireSpaces());
  // With the model emptied, the three spaces found below can only be the old ones; a list taken
  // from the failed update would have none.
  storage_->SetSpaces({});
  storage_->PushSpaces(6003);
  DispatchNext(spaces_.get());
  std::vector<MSG> posted = Take(kNotifySpaces);
  ASSERT_EQ(1u, posted.size());
  auto* record = reinterpret_cast<SpacesUpdate*>(posted[0].lParam);
  EXPECT_EQ(6003, record->GetStatus());
  ASSERT_EQ(3, record->GetSpaceList()->GetSize());
  EXPECT_STREQ(kOtherDisplay, record->GetSpaceList()->GetAt(2)->GetName());
  EXPECT_EQ(0, record->GetSpaceList()->GetAt(0)->GetStorages()->GetStorageList()->GetSize());
  Release(posted);
  EXPECT_EQ(3, spaces_->GetSpaceList()->GetSize());

  // A successful update replaces the list.
  storage_->PushSpaces();
  DispatchNext(spaces_.get());
  posted = Take(kNotifySpaces);
  ASSERT_EQ(1u, posted.size());
  // The same empty model now gives an empty list, because the status is 0. Zero spaces is a valid
  // result and clears the client side.
  EXPECT_EQ(0, reinterpret_cast<SpacesUpdate*>(posted[0].lParam)->GetSpaceList()->GetSize());
  Release(posted);
  EXPECT_EQ(0, spaces_->GetSpaceList()->GetSize());
}

// The update is parsed as a whole before anything is replaced: one bad record, even the last,
// leaves the three known spaces in place.
TEST_F(StorageServices, AMalformedSpacesUpdateChangesNothingPostsNothingAndIsLogged) {
  ASSERT_TRUE(AcquireSpaces());
  // A record of 660 bytes: a tagged name of 66, 14 raw bytes, and two tagged texts of 290 each.
  // The cases below vary the count and the length around it.
  const std::string record = Bytes().Text("x", 33, "en_us.8859-1").Raw(std::string(14, '\1')).Text("", 257, "en_us.8859-1").Text("", 257, "en_us.8859-1").Str();
  const std::string cases[] = {
      Bytes().Int(0).Int(2).Raw(record).Str(),                          // one record short
      Bytes().Int(0).Int(1).Raw(record.substr(0, record.size() - 1)).Str(),  // cut record
      Bytes().Int(0).Int(-1).Str(),                                     // negative count
      Bytes().Int(0).Str(),                                             // no count
  };
  for (const std::string& payload : cases) {
    LogTail log;
    sim_.Push(1066, name_, payload);
    DispatchNext(spaces_.get());
    EXPECT_TRUE(Take(kNotifySpaces).empty());
    EXPECT_EQ(3, spaces_->GetSpaceList()->GetSize());
    // One line for each message, however it is broken. The tail is opened anew in every round, so
    // lines of earlier cases are not counted.
    EXPECT_EQ(1u, log.Lines().size());
  }
}

// Mirroring is applied to the client-side storages by path. A given path without a match is left
// out there, without failing the call or adding a storage.
TEST_F(StorageServices, MirroringPassesOverAPathTheSpaceDoesNotHold) {
  ASSERT_TRUE(AcquireSpaces());
  StorageArray* storages = nullptr;
  int status = -1;
  ASSERT_EQ(2, spaces_->ForASpaceAcquireStorages("datasp", window_.Get(), &storages, &status));
  StorageArray given;
  // The array itself is on the stack and its elements are on the heap, hence DeleteElements at the
  // end here and DeleteList for the acquired list.
  given.Add(new Storage("C:\\orv\\data1.dat", "M:\\data1.mir", 0, 0));
  given.Add(new Storage("X:\\not\\here.dat", "M:\\here.mir", 0, 0));
  ASSERT_EQ(0, spaces_->ForASpaceAddMirroring("datasp", &given, &status)) << status;
  Space* space = spaces_->FindSpace("datasp", nullptr);
  // This is the service's live list and not a copy, so the calls below show their effect in it
  // without another acquire.
  StorageArray* mine = space->GetStorages()->GetStorageList();
  EXPECT_STREQ("M:\\data1.mir", mine->GetAt(0)->GetMirrorPath());
  EXPECT_STREQ("", mine->GetAt(1)->GetMirrorPath());
  EXPECT_EQ(2, mine->GetSize());
  EXPECT_EQ(1, space->GetMirrored());
  // The request still names both given storages. Matching against the space's own list concerns
  // only the client side and does not shorten what is sent.
  EXPECT_EQ(2, GetInt32(LastRequest(1100).data() + 66));

  ASSERT_EQ(0, spaces_->ForASpaceDeleteMirroring("datasp", &status));
  EXPECT_STREQ("", mine->GetAt(0)->GetMirrorPath());
  // The mirrored flag follows the operation: 1 after mirroring was added, 0 again once it is
  // deleted, together with the emptied mirror path.
  EXPECT_EQ(0, space->GetMirrored());
  DeleteElements(given);
  DeleteList(storages);
}

TEST_F(StorageServices, ARefusedMirroringChangesNothing) {
  ASSERT_TRUE(AcquireSpaces());
  StorageArray* storages = nullptr;
  int status = -1;
  ASSERT_EQ(2, spaces_->ForASpaceAcquireStorages("datasp", window_.Get(), &storages, &status));
  // The mirror path is set on the caller's copy alone. The service's own storage must still be
  // without one after the refusal.
  storages->GetAt(0)->SetMirrorPath("M:\\m");
  // The handler replaces the model's answer for this code, so the request is sent as usual and
  // only its result is a refusal.
  sim_.Handle(1100, [](const agentsim::Request&) { return agentsim::Reply::Status(6044); });
  EXPECT_EQ(-1, spaces_->ForASpaceAddMirroring("datasp", storages, &status));
  EXPECT_EQ(6044, status);
  Space* space = spaces_->FindSpace("datasp", nullptr);
  EXPECT_STREQ("", space->GetStorages()->GetStorageList()->GetAt(0)->GetMirrorPath());
  EXPECT_EQ(0, space->GetMirrored());
  DeleteList(storages);
}

// The window may change only once a new acquire has fully succeeded. A caller that fails with a
// second window must not take the updates away from the first.
TEST_F(StorageServices, AFailedStorageAcquireLeavesTheWindowThatWasSubscribed) {
  ASSERT_TRUE(AcquireSpaces());
  StorageArray* storages = nullptr;
  int status = -1;
  ASSERT_EQ(2, spaces_->ForASpaceAcquireStorages("datasp", window_.Get(), &storages, &status));
  DeleteList(storages);
  struct Case {
    const char* what;
    // A refusal hands its own status through. The malformed case has status 0 but a body that
    // cannot be parsed, and the service reports that as 7013.
    agentsim::Reply reply;
    int status;
  } cases[] = {
      {"refused", agentsim::Reply::Status(6001), 6001},
      {"malformed", agentsim::Reply::Status(0, "short"), 7013},
  };
  for (Case& c : cases) {
    // These replies are built by hand and returned as they are, so the code has to be filled in
    // here.
    c.reply.code = 1064;
    TestWindow other;
    sim_.Handle(1057, [&](const agentsim::Request&) { return c.reply; });
    EXPECT_EQ(-1, spaces_->ForASpaceAcquireStorages("datasp", other.Get(), &storages, &status)) << c.what;
    EXPECT_EQ(c.status, status) << c.what;
    // The variable still held the address of the list deleted before, or the result of the
    // previous round, so null shows that a failed call clears it.
    EXPECT_EQ(nullptr, storages) << c.what;
    storage_->PushStorages("datasp");
    DispatchNext(spaces_.get());
    // Both windows are looked at: the push must miss the one whose acquire failed and reach the
    // old one exactly once.
    EXPECT_TRUE(other.Drain().empty()) << c.what;
    std::vector<MSG> posted = Take(kNotifyStorages);
    EXPECT_EQ(1u, posted.size()) << c.what;
    Release(posted);
  }
}

// Both spaces report to the same window with the same message kind. An acquire may therefore not
// throw away what waits there for another space.
TEST_F(StorageServices, AcquiringOneSpacesStoragesKeepsThePendingListOfAnother) {
  ASSERT_TRUE(AcquireSpaces());
  StorageArray* storages = nullptr;
  int status = -1;
  ASSERT_EQ(2, spaces_->ForASpaceAcquireStorages("datasp", window_.Get(), &storages, &status));
  DeleteList(storages);
  storage_->PushStorages("datasp");
  // The notification for the first space is now in the window's queue and is deliberately left
  // unread until the second acquire is done.
  DispatchNext(spaces_.get());
  // Only success matters here, so any count from 0 up is accepted.
  ASSERT_LE(0, spaces_->ForASpaceAcquireStorages("logsp", window_.Get(), &storages, &status)) << status;
  DeleteList(storages);
  std::vector<MSG> posted = Take(kNotifyStorages);
  ASSERT_EQ(1u, posted.size());
  EXPECT_STREQ("datasp", reinterpret_cast<StorageUpdate*>(posted[0].lParam)->GetSpaceName());
  Release(posted);
}

// A console that gives the spaces and the engine state one window: the raw
// engine state survives the engine state's purge of its own 1124s, and
// releasing it frees nothing.
TEST_F(StorageServices, ARawEngineStateSurvivesTheEngineStatesPurgeOfASharedWindow) {
  ASSERT_TRUE(AcquireSpaces());
  // A second service on the same server, given the same window. Each message pushed below is
  // dispatched to one of the two, which decides the form in which it is posted.
  EngineState engine(server_.get());
  int status = -1;
  ASSERT_EQ(0, engine.Acquire(window_.Get(), &status)) << status;
  // Any state value, also one that could be taken for a pointer.
  for (int32_t state : {7, 0x10000, 0x7FFFFFFF, -1}) {
    // The status 0x10001 is chosen like the states: a number that could pass for an address, so
    // neither parameter gives the raw form away by being small.
    sim_.Push(1004, name_, Bytes().Int(0x10001).Int(state).Str());
    DispatchNext(spaces_.get());
    sim_.Push(1004, name_, Bytes().Int(0).Int(8).Str());
    DispatchNext(&engine);
    std::vector<MSG> posted = Take(kNotifyEngineState);
    // The raw message was posted first and must come first. The engine state's own notification,
    // posted after it, has pointers in both parameters.
    ASSERT_EQ(2u, posted.size()) << state;
    EXPECT_EQ(static_cast<WPARAM>(state), posted[0].wParam);
    EXPECT_EQ(0x10001, posted[0].lParam);
    EXPECT_STREQ(name_.c_str(), reinterpret_cast<const char*>(posted[1].wParam));
    EXPECT_EQ(8, reinterpret_cast<EngineUpdate*>(posted[1].lParam)->GetState());
    // A console that frees every notification this way frees nothing of the raw one.
    Release(posted);
  }
}

TEST_F(StorageServices, TheLockRefusalNamesTheHolder) {
  ASSERT_TRUE(AcquireSpaces());
  // Neither null nor a usable address: a successful lock has to overwrite both with null, and a
  // call that left them alone would be noticed.
  char* user = reinterpret_cast<char*>(1);
  char* machine = reinterpret_cast<char*>(1);
  int status = -1;
  ASSERT_EQ(0, spaces_->LockSetups(&user, &machine, &status));
  EXPECT_EQ(nullptr, user);
  EXPECT_EQ(nullptr, machine);
  ASSERT_EQ(0, spaces_->UnlockSetups(&status));
  // Unlocking must reach the Server Agent, so the model is asked for the holder and not the
  // client.
  EXPECT_EQ("", storage_->LockHolder());

  storage_->HoldLock("ann", "desk-seven");
  EXPECT_EQ(-1, spaces_->LockSetups(&user, &machine, &status));
  EXPECT_EQ(StorageModel::kLockHeld, status);
  ASSERT_NE(nullptr, user);
  EXPECT_STREQ("ann", user);
  EXPECT_STREQ("desk-seven", machine);
  // These compare addresses, not texts: the caller gets pointers to the service's own fields. It
  // does not own them, and a later lock attempt can change what they show.
  EXPECT_EQ(spaces_->GetLockOwner(), user);
  EXPECT_EQ(spaces_->GetMachineOwner(), machine);

  // A refusal that names nobody empties the fields.
  sim_.Handle(1050, [](const agentsim::Request&) { return agentsim::Reply::Status(6099); });
  EXPECT_EQ(-1, spaces_->LockSetups(&user, &machine, &status));
  EXPECT_EQ(6099, status);
  // After a refusal without names the texts are empty but the pointers are not null, unlike after
  // success. Without this step the names of the previous holder would still be shown.
  EXPECT_STREQ("", user);
  EXPECT_STREQ("", machine);
}

// All these calls are answered from the client-side list. The Server Agent is not asked about a
// space or storage that the list does not hold.
TEST_F(StorageServices, UnknownSpacesAndStoragesGiveTheirStatuses) {
  ASSERT_TRUE(AcquireSpaces());
  StorageArray storages;
  StorageArray* out = nullptr;
  struct Case {
    const char* what;
    std::function<int(int*)> call;
    // In the last case the expected value is the 1234 set before the call: a storage missing from
    // a known space gives -1 and leaves the caller's status as it was. Callers cannot rely on the
    // status there.
    int status;
    // The operations on one space log a failed lookup, while Delete of a whole space only returns
    // the status.
    bool logged;
  } cases[] = {
      {"acquire storages", [&](int* s) { return spaces_->ForASpaceAcquireStorages("nosuch", window_.Get(), &out, s); },
       kStatusNoSuchSpace, true},
      {"cease storages", [&](int* s) { return spaces_->ForASpaceCeaseStorageUpdates("nosuch", s); }, kStatusNoSuchSpace,
       true},
      {"add mirroring", [&](int* s) { return spaces_->ForASpaceAddMirroring("nosuch", &storages, s); },
       kStatusNoSuchSpace, true},
      {"delete mirroring", [&](int* s) { return spaces_->ForASpaceDeleteMirroring("nosuch", s); }, kStatusNoSuchSpace,
       true},
      {"delete storage", [&](int* s) { return spaces_->ForASpaceDeleteStorage("nosuch", "C:\\orv\\data1.dat", s); },
       kStatusNoSuchSpace, true},
      {"the original name is not the display name", [&](int* s) { return spaces_->Delete(kOtherName, s); },
       kStatusNoSuchSpace, false},
      {"delete space", [&](int* s) { return spaces_->Delete("nosuch", s); }, kStatusNoSuchSpace, false},
      {"delete a storage the space lacks",
       [&](int* s) { return spaces_->ForASpaceDeleteStorage("datasp", "C:\\nosuch.dat", s); }, 1234, false},
  };
  for (const Case& c : cases) {
    size_t requests = sim_.Requests().size();
    LogTail log;
    int status = 1234;
    EXPECT_EQ(-1, c.call(&status)) << c.what;
    EXPECT_EQ(c.status, status) << c.what;
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(c.logged ? 1u : 0u, lines.size()) << c.what;
    if (c.logged) {
      EXPECT_EQ("Cannot find space name.", MessageOf(lines[0])) << c.what;
    }
    // The number of requests is compared before and after, which proves that nothing was sent.
    EXPECT_EQ(requests, sim_.Requests().size()) << c.what;
  }
  EXPECT_EQ(nullptr, out);
}

TEST_F(StorageServices, AnOperationOnOneSpaceHoldsTheSpacesLockThroughItsRequest) {
  // A rebuilt space list deletes each space with its storages: while a request
  // about one space is with the Server Agent, no rebuild may run.
  ProbedSpaces spaces(server_.get());
  SpaceArray* copy = nullptr;
  int status = -1;
  ASSERT_EQ(3, spaces.AcquireSpaces(window_.Get(), &copy, &status));
  DeleteList(copy);
  std::vector<std::pair<int32_t, bool>> seen;  // code, lock held by the test thread
  // The model runs the probe when a request arrives, while the calling test thread still waits for
  // its reply. That makes it another thread, as HeldElsewhere needs.
  storage_->SetRequestProbe([&](int32_t code) { seen.emplace_back(code, spaces.HeldElsewhere()); });
  StorageArray* storages = nullptr;
  Storage added("C:\\orv\\data3.dat", "", 16, 16);
  Drive drive("C:", "", 100, 1000);
  StorageArray none;
  CStringArray* names = nullptr;
  Space newSpace("newsp", "C:\\new.dat", 0, 0, 1, 0, server_.get(), 4);
  Storage first("C:\\new.dat", "", 16, 16);
  // The rows run in this order on one set of spaces: the storage added in the second row is the
  // one deleted later, and the subscription made in the first is the one ceased. A moved row may
  // find nothing to work on.
  struct Case {
    const char* what;
    int32_t code;
    bool held;
    // Calls that return a count are folded to 0 for success and -1 for failure, so that one check
    // fits every row.
    std::function<int()> call;
  } cases[] = {
      {"acquire storages", 1057, true,
       [&] { return spaces.ForASpaceAcquireStorages("datasp", window_.Get(), &storages, &status) < 0 ? -1 : 0; }},
      {"add storage", 1102, true, [&] { return spaces.ForASpaceAddStorage("datasp", &added, 2, &drive, nullptr, &status); }},
      {"add mirroring", 1100, true, [&] { return spaces.ForASpaceAddMirroring("datasp", &none, &status); }},
      {"delete mirroring", 1104, true, [&] { return spaces.ForASpaceDeleteMirroring("datasp", &status); }},
      {"delete storage", 1106, true,
       [&] { return spaces.ForASpaceDeleteStorage("datasp", "C:\\orv\\data3.dat", &status); }},
      {"cease storages", 1058, true, [&] { return spaces.ForASpaceCeaseStorageUpdates("datasp", &status); }},
      {"databases of the space", 1070, true,
       [&] { return spaces.SnapshotSpaceDatabases("datasp", &names, &status) < 0 ? -1 : 0; }},
      {"delete space", 1105, true, [&] { return spaces.Delete("logsp", &status); }},
      // Adding a space touches no existing one: its request goes without the lock.
      {"add space", 1101, false, [&] { return spaces.Add(&newSpace, &first, 2, &drive, nullptr, &status); }},
  };
  for (const Case& c : cases) {
    seen.clear();
    ASSERT_EQ(0, c.call()) << c.what << " " << status;
    // Each operation sends exactly one request. A second one would need its own look at the lock.
    ASSERT_EQ(1u, seen.size()) << c.what;
    EXPECT_EQ(c.code, seen[0].first) << c.what;
    EXPECT_EQ(c.held, seen[0].second) << c.what;
  }
  // The probe refers to local variables of this test, so it is removed before they go out of
  // scope.
  storage_->SetRequestProbe(nullptr);
  DeleteList(storages);
}

TEST_F(StorageServices, PageSizeComesFromTheServer) {
  storage_->SetPageSize(8);
  int pageSize = 0, status = -1;
  ASSERT_EQ(0, spaces_->SnapshotPageSize(&pageSize, &status));
  EXPECT_EQ(8, pageSize);
  sim_.Handle(1117, [](const agentsim::Request&) { return agentsim::Reply::Status(0); });
  LogTail log;
  // The reply has status 0 but no page size in it. The call fails with a receive status, and the 5
  // shows that the caller's value is not overwritten with a made-up one.
  pageSize = 5;
  EXPECT_EQ(-1, spaces_->SnapshotPageSize(&pageSize, &status));
  EXPECT_EQ(5, pageSize);
  EXPECT_EQ(kStatusReceiveFailed, status);
  EXPECT_EQ(1u, log.Lines().size());
}

// The locale is unknown and the byte 0xFF is not valid UTF-8, so no conversion is possible. The
// name then serves as its own display form, and the space can still be found and used.
TEST_F(StorageServices, ANameThatCannotBeConvertedIsShownAsItsBytesAndStillAddressed) {
  auto spaces = StorageModel::SampleSpaces();
  spaces[1].name = "odd\xff";
  spaces[1].locale = "zz_zz.none";
  storage_->SetSpaces(spaces);
  ASSERT_TRUE(AcquireSpaces());
  Space* space = spaces_->FindSpace("odd\xff", nullptr);
  ASSERT_NE(nullptr, space);
  EXPECT_STREQ("zz_zz.none", space->GetOriginalNameCodeset());
  StorageArray* storages = nullptr;
  int status = -1;
  ASSERT_EQ(1, spaces_->ForASpaceAcquireStorages("odd\xff", window_.Get(), &storages, &status)) << status;
  // The tag goes back as it was received, although the client cannot convert with it: the Server
  // Agent needs it to recognise the name.
  EXPECT_EQ("zz_zz.none", TagAt(LastRequest(1057), 0));
  DeleteList(storages);
}

TEST_F(StorageServices, WithoutTagsTheBytesGoBackAsTheyCame) {
  // Client and model must both be switched before the first acquire, since tags change the length
  // of every text field. With one side left as it was, the fields would be read at wrong offsets.
  server_->taggedStrings = 0;
  storage_->SetTexts(false, "en_us.8859-1");
  ASSERT_TRUE(AcquireSpaces());
  // Untagged, the name is shown as its bytes.
  Space* space = spaces_->FindSpace(kOtherName, nullptr);
  ASSERT_NE(nullptr, space);
  int status = -1;
  StorageArray* storages = nullptr;
  ASSERT_EQ(1, spaces_->ForASpaceAcquireStorages(kOtherName, window_.Get(), &storages, &status)) << status;
  // The whole request is the bare name and 29 zero bytes of padding, with no 33-byte tag in front.
  EXPECT_EQ(std::string(kOtherName) + std::string(29, '\0'), LastRequest(1057));
  DeleteList(storages);
  ASSERT_EQ(0, spaces_->Delete(kOtherName, &status)) << status;
}

}  // namespace
