// The spaces, storages, mirroring and drives replies and pushes split at every
// byte boundary (a console of client type 4).
#include "boundary_fixture.h"

namespace {

using agentsim::StorageModel;

// Runs the space and storage calls through the same whole-then-split comparison, connected as
// client type 4. The helpers build on each other: AcquireStorages first calls AcquireSpaces, which
// puts the sample spaces back into the model, so rows that add or delete something can run again
// and again. Rows that change something then use Changed to append the lists pushed afterwards,
// which makes both the reply and its effect part of the compared words.
class StorageBoundaryTest : public BoundaryTest {
 protected:
  // The model's sample spaces, and the agent's copy of them acquired anew.
  std::string AcquireSpaces() {
    // Undoes what an earlier run added, deleted or mirrored, and has to come before the acquire so
    // that the agent's copy starts from the samples too.
    storage_.SetSpaces(StorageModel::SampleSpaces());
    SpaceArray* spaces = nullptr;
    int status = -5;
    int result = cfAcquireSpaces(Name(), spacesWindow_.Get(), &spaces, &status);
    std::string text = Result(result, status) + " " + EachText(spaces, SpaceText);
    if (spaces) DeleteList(spaces);
    spacesWindow_.Drain();
    return text;
  }
  // Acquiring the spaces first gives the agent both windows, which Changed needs when it waits for
  // both lists. The storages are those of "datasp" only, so the rows that wait for a storage list
  // change that space.
  std::string AcquireStorages() {
    AcquireSpaces();
    StorageArray* storages = nullptr;
    int status = -5;
    int result = cfAcquireStorages(Name(), storagesWindow_.Get(), "datasp", &storages, &status);
    std::string text = Result(result, status) + " " + EachText(storages, StorageText);
    if (storages) DeleteList(storages);
    storagesWindow_.Drain();
    return text;
  }
  // A change: its result, then the lists it pushed.
  std::string Changed(int result, int status, bool storages) {
    // Pass true for storages only after AcquireStorages; a row that changes whole spaces passes
    // false, as it has no storage list to wait for. Adding a space gives "result 0 status 0
    // 1129...", where 1129 opens the text of the space notification.
    std::string text = Result(result, status);
    if (storages) text += " " + storagesWindow_.Await(kNotifyStorages);
    return text + " " + spacesWindow_.Await(kNotifySpaces);
  }
  // The array is read only when the call reports more than zero drives; a failure or an empty list
  // gives null.
  Drive* FirstDrive() {
    CTypedPtrArray<CObArray, Drive*>* drives = nullptr;
    int status = 0;
    return cfSnapshotDrives(Name(), &drives, &status) > 0 ? drives->GetAt(0) : nullptr;
  }
};

TEST_F(StorageBoundaryTest, SpaceAndStorageListsGiveTheSameOutcomeInAnySegments) {
  ExpectSameWhateverTheSegments({
      {"spaces acquired", 4, false, 1052, [&] { return AcquireSpaces(); },
       "result 3 status 0 {space datasp|datasp|en_us.8859-1 type 1"},
      {"spaces pushed", 4, true, 1066,
       [&] {
         AcquireSpaces();
         storage_.PushSpaces();
         // The expected words show the name converted for the client, then the server's own bytes,
         // then the locale. This space carries fr_fr.8859-1, not the en_us.8859-1 of the fixture,
         // so \xe9 is converted by the space's own locale.
         return spacesWindow_.Await(kNotifySpaces);
       },
       "space caf\xc3\xa9|caf\xe9|fr_fr.8859-1"},
      {"storages acquired", 4, false, 1057, [&] { return AcquireStorages(); },
       "result 2 status 0 {storage C:\\orv\\data1.dat"},
      {"storages pushed", 4, true, 1067,
       [&] {
         AcquireStorages();
         storage_.PushStorages("datasp");
         return storagesWindow_.Await(kNotifyStorages);
       },
       "datasp {storage C:\\orv\\data1.dat"},
      {"storage updates ceased", 4, false, 1058,
       [&] {
         // Subscribes again at each run, so there are updates to cease every time.
         AcquireStorages();
         int status = -5;
         int result = cfCeaseStorageUpdates(Name(), "datasp", &status);
         return Result(result, status);
       },
       "result 0 status 0"},
      {"space updates ceased", 4, false, 1053,
       [&] { return Called([&](int* s) { return cfCeaseSpaceUpdates(Name(), s); }); }, "result 0 status 0"},
      {"databases of a space", 4, false, 1070,
       [&] {
         AcquireSpaces();
         CStringArray* names = nullptr;
         int status = -5;
         int result = cfSnapshotSpaceDatabases(Name(), "datasp", &names, &status);
         return Result(result, status) + " " + ListText(names);
       },
       "[sales,stock]"},
      {"page size", 4, false, 1117,
       [&] {
         int pageSize = -1, status = -5;
         int result = cfSnapshotOrvanePageSize(Name(), &pageSize, &status);
         return Result(result, status) + " page " + std::to_string(pageSize);
       },
       "page 2"},
      {"drives", 4, false, 1069,
       [&] {
         CTypedPtrArray<CObArray, Drive*>* drives = nullptr;
         int status = -5;
         int result = cfSnapshotDrives(Name(), &drives, &status);
         return Result(result, status) + " " + EachText(drives, DriveText);
       },
       "drive C:|"},
  });
}

TEST_F(StorageBoundaryTest, ChangesAndTheLockGiveTheSameOutcomeInAnySegments) {
  ExpectSameWhateverTheSegments({
      {"lock granted", 4, false, 1050,
       [&] {
         storage_.HoldLock("", "");
         return LockText(cfLockSpaceStorageChanges);
       },
       "result 0 status 0 holder -@-"},
      {"lock refused", 4, false, 1050,
       [&] {
         storage_.HoldLock("bob", "far-desk");
         return LockText(cfLockSpaceStorageChanges);
       },
       "status 6073 holder bob@far-desk"},
      {"lock released", 4, false, 1051,
       [&] { return Called([&](int* s) { return cfUnlockSpaceStorageChanges(Name(), s); }); }, "result 0 status 0"},
      {"a space added", 4, false, 1101,
       [&] {
         AcquireSpaces();
         Space space("newsp", "C:\\orv\\new.dat", 0, 0, 1, 0, nullptr, 2);
         Storage storage("C:\\orv\\new.dat", "", 10, 10);
         int status = -5;
         int result = cfAddSpace(Name(), &space, &storage, 2, FirstDrive(), nullptr, &status);
         // The storage was passed by address, so its size is read after the call and any change
         // the call made to it is compared as well.
         return Changed(result, status, false) + " size " + std::to_string(storage.GetTotSize());
       },
       "result 0 status 0 1129"},
      {"a storage added", 4, false, 1102,
       [&] {
         AcquireStorages();
         // The new storage is listed under the client's locale en_us.utf8, and with 24 where 20
         // was given here, so the expected words come from the pushed list and not from this
         // object.
         Storage added("C:\\orv\\data3.dat", "", 20, 20);
         int status = -5;
         int result = cfAddStorage(Name(), "datasp", &added, 2, FirstDrive(), nullptr, &status);
         return Changed(result, status, true) + " size " + std::to_string(added.GetTotSize());
       },
       "storage C:\\orv\\data3.dat|C:\\orv\\data3.dat|en_us.utf8 24/"},
      {"mirroring added", 4, false, 1100,
       [&] {
         AcquireStorages();
         StorageArray mirrors;
         Storage mirror("C:\\orv\\data1.dat", "E:\\m\\data1.dat", 400, 120);
         mirrors.Add(&mirror);
         int status = -5;
         int result = cfAddMirroring(Name(), "datasp", &mirrors, &status);
         // The array holds the address of a local object that is destroyed before the array.
         // RemoveAll drops the pointer without deleting what it points to.
         mirrors.RemoveAll();
         return Changed(result, status, true);
       },
       "datasp|datasp|en_us.8859-1 type 1 mirrored 1"},
      {"mirroring deleted", 4, false, 1104,
       [&] {
         AcquireStorages();
         int status = -5;
         int result = cfDeleteMirroring(Name(), "datasp", &status);
         // The expected words cover only the result and status, but both pushed lists are in the
         // text and must be equal in each run.
         return Changed(result, status, true);
       },
       "result 0 status 0"},
      {"a storage deleted", 4, false, 1106,
       [&] {
         AcquireStorages();
         int status = -5;
         // The storage goes from the model at each run and is back through the samples that
         // AcquireStorages sets.
         int result = cfDeleteStorage(Name(), "datasp", "D:\\orv\\data2.dat", &status);
         return Changed(result, status, true);
       },
       "result 0 status 0"},
      {"a space deleted", 4, false, 1105,
       [&] {
         AcquireSpaces();
         int status = -5;
         int result = cfDeleteSpace(Name(), "logsp", &status);
         return Changed(result, status, false);
       },
       "result 0 status 0"},
  });
}

}  // namespace
