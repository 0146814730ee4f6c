/*
 * Drives the agent's space and storage calls against one server, step by step, and stops at the
 * first step that fails. A step that changes something then waits on window_ until a notification
 * shows the expected number of spaces or storages. Those numbers depend on the order of the steps
 * and on the server starting with three spaces. Acquire fills drives_, pageSize_ and spaceNames_
 * for the later steps and takes the lock that Cease gives back.
 */
#include "storage_demo.h"

#include <cstdio>

namespace {

const DWORD kNotificationWaitMs = 10000;
const char kDemoSpace[] = "demosp";

// Returns false so that a caller can print the failure and leave in one statement.
bool Failed(const char* what, int status) {
  printf("  %s failed: status %d\n", what, status);
  return false;
}

// A null list counts as -1, which no awaited count can equal, so it is not mistaken for an empty
// list.
int CountOf(const SpaceArray* spaces) { return spaces ? spaces->GetSize() : -1; }

}  // namespace

// Keeps the pointer and not a copy, so the name has to outlive this object.
StorageDemo::StorageDemo(const char* serverName) : name_(serverName) {}

bool StorageDemo::Run() {
  if (!window_.Created()) {
    printf("  the spaces' window cannot be made\n");
    return false;
  }
  // The order counts: Acquire supplies what the later steps read, AddStorage needs the space made
  // by AddSpace, and DeleteAll expects both to exist.
  return Acquire() && AddSpace() && AddStorage() && Mirror() && ListDatabases() && DeleteAll() && Cease();
}

bool StorageDemo::Acquire() {
  int status = 0;
  int count = cfSnapshotDrives(name_, &drives_, &status);
  if (count < 0) return Failed("cfSnapshotDrives", status);
  printf("  %d drives on the server's machine:\n", count);
  for (int i = 0; i < count; ++i)
    printf("    %-4s %d KB free of %d KB\n", drives_->GetAt(i)->GetName(), drives_->GetAt(i)->GetFreeKb(),
           drives_->GetAt(i)->GetTotalKb());
  if (cfSnapshotOrvanePageSize(name_, &pageSize_, &status) != 0) return Failed("cfSnapshotOrvanePageSize", status);
  printf("  page size: %d KB\n", pageSize_);
  SpaceArray* spaces = nullptr;
  // This call also subscribes window_: later changes of the space list arrive there as
  // kNotifySpaces.
  if (cfAcquireSpaces(name_, window_.Get(), &spaces, &status) < 0) return Failed("cfAcquireSpaces", status);
  printf("  acquired %s\n", static_cast<const char*>(DescribeSpaces(spaces)));
  // The names are copied into strings because the spaces they belong to are freed next.
  for (int i = 0; i < spaces->GetSize(); ++i) spaceNames_.push_back(spaces->GetAt(i)->GetName());
  DeleteList(spaces);
  // The server's engine state changes now, and the change reaches the spaces window too.
  if (!window_.WaitFor([](const MSG& m) { return m.message == kNotifyEngineState; }, kNotificationWaitMs))
    return Failed("the engine state on the spaces window", 0);
  char* user = nullptr;
  char* machine = nullptr;
  if (cfLockSpaceStorageChanges(name_, &user, &machine, &status) != 0)
    return Failed("cfLockSpaceStorageChanges", status);
  printf("  the space and storage lock is ours\n");
  return true;
}

// Compares only the number of spaces. After mirroring, which leaves that number alone, the wait
// shows that a list arrived; whether it says "mirrored" is seen in the printed text.
bool StorageDemo::AwaitSpaces(const char* what, int count) {
  if (window_.WaitFor(
          [count](const MSG& m) {
            // The message is tested before the cast, because lParam points to a SpacesUpdate only
            // for kNotifySpaces; for the engine state it is a plain value.
            return m.message == kNotifySpaces &&
                   CountOf(reinterpret_cast<const SpacesUpdate*>(m.lParam)->GetSpaceList()) == count;
          },
          kNotificationWaitMs))
    return true;
  printf("  the space list after %s did not arrive\n", what);
  return false;
}

bool StorageDemo::AwaitStorages(const char* what, int count) {
  if (window_.WaitFor(
          [count](const MSG& m) {
            const StorageArray* list = reinterpret_cast<const StorageUpdate*>(m.lParam)->GetStorageList();
            return m.message == kNotifyStorages && list && list->GetSize() == count;
          },
          kNotificationWaitMs))
    return true;
  printf("  the storage list after %s did not arrive\n", what);
  return false;
}

bool StorageDemo::WatchStorages() {
  StorageArray* storages = nullptr;
  int status = 0;
  if (cfAcquireStorages(name_, window_.Get(), kDemoSpace, &storages, &status) < 0)
    return Failed("cfAcquireStorages", status);
  printf("  watching the storages of %s: %s\n", kDemoSpace, static_cast<const char*>(DescribeStorages(storages)));
  DeleteList(storages);
  return true;
}

bool StorageDemo::AddSpace() {
  Space space(kDemoSpace, "C:\\orv\\demo1.dat", 0, 0, 1, 0, nullptr, 4);
  // A unit of 4 pages with a page size in whole KB is a multiple of 4 KB, which 21 is not, so the
  // size asked for has to be rounded.
  Storage storage("C:\\orv\\demo1.dat", "", 21, 21);
  printf("  adding space %s (type 1, 4 pages a unit) with a storage of 21 KB on C: ...\n", kDemoSpace);
  int status = 0;
  // The first drive of the snapshot is taken to be C:, as AddStorage takes the second to be E:;
  // the paths in the storages have to agree with that. The storage goes in by pointer, and its
  // size is read back afterwards.
  if (cfAddSpace(name_, &space, &storage, pageSize_, drives_->GetAt(0), nullptr, &status) != 0)
    return Failed("cfAddSpace", status);
  printf("    C: has the room: the storage was rounded up to %d KB\n", storage.GetTotSize());
  // Four is the three spaces the server starts with plus the new one.
  return AwaitSpaces("the new space", 4) && WatchStorages();
}

bool StorageDemo::AddStorage() {
  Storage storage("E:\\orv\\demo2.dat", "", 21, 21);
  printf("  adding a storage of 21 KB on E: to %s ...\n", kDemoSpace);
  int status = 0;
  if (cfAddStorage(name_, kDemoSpace, &storage, pageSize_, drives_->GetAt(1), nullptr, &status) != 0)
    return Failed("cfAddStorage", status);
  printf("    E: lacks the room: the storage was rounded down to %d KB\n", storage.GetTotSize());
  // The space list is awaited before the storages are acquired again, because a list that came
  // later would end the new subscription.
  return AwaitStorages("the new storage", 2) && AwaitSpaces("the new storage", 4) && WatchStorages();
}

// Takes its own list of the storages, gives each one a mirror path and passes the edited list to
// cfAddMirroring. With two storages the paths end in demo1.mir and demo2.mir.
bool StorageDemo::Mirror() {
  StorageArray* storages = nullptr;
  int status = 0;
  if (cfAcquireStorages(name_, window_.Get(), kDemoSpace, &storages, &status) < 0)
    return Failed("cfAcquireStorages", status);
  for (int i = 0; i < storages->GetSize(); ++i) {
    CString mirror;
    mirror.Format("F:\\mirror\\demo%d.mir", i + 1);
    storages->GetAt(i)->SetMirrorPath(mirror);
  }
  printf("  mirroring %s ...\n", kDemoSpace);
  // The result is kept so that the list is freed on failure too, before the return.
  int result = cfAddMirroring(name_, kDemoSpace, storages, &status);
  DeleteList(storages);
  if (result != 0) return Failed("cfAddMirroring", status);
  // Mirroring changes neither number, so 2 storages and 4 spaces are awaited here and again after
  // unmirroring.
  if (!AwaitStorages("mirroring", 2) || !AwaitSpaces("mirroring", 4) || !WatchStorages()) return false;
  printf("  removing the mirror of %s ...\n", kDemoSpace);
  if (cfDeleteMirroring(name_, kDemoSpace, &status) != 0) return Failed("cfDeleteMirroring", status);
  return AwaitStorages("unmirroring", 2) && AwaitSpaces("unmirroring", 4) && WatchStorages();
}

bool StorageDemo::ListDatabases() {
  // The names date from Acquire, before the demo space was added, so that space is not asked
  // about. The unknown name goes into a copy to leave spaceNames_ as it was.
  std::vector<std::string> spaces = spaceNames_;
  spaces.push_back("nosuch");
  for (const std::string& space : spaces) {
    CStringArray* names = nullptr;
    int status = 0;
    int count = cfSnapshotSpaceDatabases(name_, space.c_str(), &names, &status);
    if (count < 0) return Failed("cfSnapshotSpaceDatabases", status);
    printf("  databases of %s%s:", static_cast<const char*>(Printable(space.c_str())),
           space == "nosuch" ? " (not a space: all of the server's)" : "");
    for (int i = 0; i < count; ++i) printf(" %s", static_cast<const char*>(Printable(names->GetAt(i))));
    printf("\n");
  }
  return true;
}

bool StorageDemo::DeleteAll() {
  int status = 0;
  printf("  deleting the storage on E: ...\n");
  if (cfDeleteStorage(name_, kDemoSpace, "E:\\orv\\demo2.dat", &status) != 0) return Failed("cfDeleteStorage", status);
  // One storage is left, the one the space was made with; deleting the space then brings the space
  // count back from 4 to 3.
  if (!AwaitStorages("the deletion", 1) || !AwaitSpaces("the deletion", 4)) return false;
  printf("  deleting space %s ...\n", kDemoSpace);
  if (cfDeleteSpace(name_, kDemoSpace, &status) != 0) return Failed("cfDeleteSpace", status);
  return AwaitSpaces("the deletion", 3);
}

// Undoes Acquire in reverse: the lock, taken last, is released first, and then the subscription
// ends.
bool StorageDemo::Cease() {
  int status = 0;
  if (cfUnlockSpaceStorageChanges(name_, &status) != 0) return Failed("cfUnlockSpaceStorageChanges", status);
  if (cfCeaseSpaceUpdates(name_, &status) != 0) return Failed("cfCeaseSpaceUpdates", status);
  printf("  the lock is released and the spaces are no longer watched\n");
  return true;
}
