/*
 * Keeps the client's list of one server's spaces in step with the server and sends the requests
 * that change them. Pushed messages enter through HandleAsyncUpdate, which replaces the list,
 * passes a storage list to its space or posts the engine state. Console calls find a space by
 * display name, send the request and change the list after a success. One lock, serviceLock,
 * guards the list, the Space pointers in it and the shared databases service, and nested calls
 * take it again on the same thread.
 */
#include "agent/services/storage/spaces.h"

#include <algorithm>

#include "agent/core/async_update.h"
#include "agent/core/client_log.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"
#include "agent/services/common/cooperative_lock.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/owned_lists.h"
#include "agent/services/common/requests.h"
#include "agent/services/common/service_status.h"
#include "agent/services/storage/storage_parsers.h"
#include "agent/services/storage/storage_records.h"
#include "agent/services/storage/storage_requests.h"
#include "framework/wnd.h"

namespace {

// The acquire and cease pairs go to the Subscription base; 1004, 1066 and 1067 are pushed by the
// server and sorted by HandleAsyncUpdate; the rest are requests sent from here, with the replies
// of the two database lists.
enum Code {
  kAcquire = 1052,
  kAcquireReply = 1060,
  kCease = 1053,
  kCeaseReply = 1061,
  kEngineUpdate = 1004,
  kUpdate = 1066,
  kStorageUpdate = 1067,
  kLock = 1050,
  kUnlock = 1051,
  kAddSpace = 1101,
  kDeleteSpace = 1105,
  kAllDatabases = 1109,
  kAllDatabasesReply = 1089,
  kSpaceDatabases = 1070,
  kSpaceDatabasesReply = 1071,
  kPageSize = 1117,
};

// The space type whose storage sizes are rounded to its allocation unit.
constexpr char kRoundedType = 1;

bool SameDrive(const Drive& one, const Drive& other) { return lstrcmpiA(one.GetName(), other.GetName()) == 0; }

// A drive that was not given counts as having no room, so rounding up for lack of nothing else
// needs a drive.
bool HasRoom(const Drive* drive, long long needed) { return drive && drive->GetFreeKb() >= needed; }

}  // namespace

Spaces::Spaces(DBServer* owner)
    : Subscription(owner, kAcquire, kAcquireReply, kCease, kCeaseReply), databases(owner) {
  CopyField(lockOwnerUser, "", sizeof lockOwnerUser);
  CopyField(lockOwnerMachine, "", sizeof lockOwnerMachine);
}

Spaces::~Spaces() { EliminateAll(); }

void Spaces::HandleAsyncUpdate(AsyncUpdate* update) {
  if (!update || update->total < kHeaderSize) return;
  // Held until the message is handled, so the space found for a storage list cannot be deleted
  // meanwhile.
  CSingleLock guard(serviceLock);
  switch (ReadHeader(update->buffer).code) {
    case kUpdate:
      UpdateData(update->total, update->buffer);
      return;
    case kStorageUpdate:
      RouteStorageList(update);
      return;
    case kEngineUpdate:
      PostEngineState(update);
      return;
    default:
      return;
  }
}

void Spaces::RouteStorageList(AsyncUpdate* update) {
  char name[33];
  int status = 0;
  if (ParseStorageSpaceName(MessageView{update->buffer, update->total, Coding()}, &status, name) != kParseOk) {
    ReportMalformed(true, nullptr);
    return;
  }
  // A message without a space name, or for a space that is not in the list, is dropped.
  Space* space = name[0] ? FindSpace(name, nullptr) : nullptr;
  if (space) space->GetStorages()->HandleAsyncUpdate(update);
}

void Spaces::PostEngineState(AsyncUpdate* update) {
  int status = 0;
  int state = 0;
  if (ParseRawEngineState(MessageView{update->buffer, update->total, Coding()}, &status, &state) != kParseOk) {
    ReportMalformed(true, nullptr);
    return;
  }
  CWnd* window = subscribedWindow;
  if (window && window->GetSafeHwnd())
    PostMessageA(window->GetSafeHwnd(), kNotifyEngineState, static_cast<WPARAM>(state), static_cast<LPARAM>(status));
}

void Spaces::UpdateData(int length, void* message) { ApplyMessage(length, static_cast<const char*>(message)); }

int Spaces::ApplyMessage(int length, const char* message) {
  CSingleLock guard(serviceLock);
  PurgePendingUpdates(kNotifySpaces);
  bool pushed = length >= kHeaderSize && ReadHeader(message).code == kUpdate;
  // Parsing fills a separate list, so a malformed message leaves the current one whole.
  SpaceArray read;
  int status = 0;
  if (ParseSpaceList(MessageView{message, length, Coding()}, server, &status, read) != kParseOk) {
    ReportMalformed(pushed, nullptr);
    if (pushed) PostHeldBack();
    return kParseMalformed;
  }
  // With another status the old list stays, and a pushed message still leads to a notice with a
  // copy of it and that status.
  if (status == 0) {
    // Every Space pointer taken from the list earlier dies here.
    EliminateAll();
    MoveElements(read, spaceList);
  }
  if (pushed) PostUnlessSuperseded(kNotifySpaces, new SpacesUpdate(CopySpaceList(), status), kUpdate);
  return kParseOk;
}

int Spaces::AcquireSpaces(CWnd* window, SpaceArray** spaces, int* status) {
  *spaces = nullptr;
  if (Acquire(window, status) != 0) return -1;
  // Locked after the exchange, so that the copy and the returned size come from the same list.
  CSingleLock guard(serviceLock);
  *spaces = CopySpaceList();
  return spaceList.GetSize();
}

// Traced with pages of 4 and a multiple of 8, the unit is 32. A total of 100 has rest 4 and up 28:
// with 128 free it becomes 128, otherwise 96. A total of 20 without room still becomes 32, since
// rounding down would leave nothing.
void Spaces::AdjustSpaceStorageSize(Space* space, Storage* storage, int pageSize, const Drive* drive,
                                    const Drive* mirrorDrive) {
  if (space->GetType() != kRoundedType) return;
  // Sizes are int32 on the wire; the sums are made wider so that none wraps.
  long long unit = static_cast<long long>(pageSize) * space->GetPageSizeMultiple();
  // Leaves before the remainder below, which a unit of 0 would make a division by zero.
  if (unit <= 0) return;
  long long total = storage->GetTotSize();
  long long rest = total % unit;
  if (rest == 0) return;
  long long up = unit - rest;
  long long needed = total + up;
  // Both copies on one drive need the room together: for 128 each, 256 free. No mirror drive means
  // no condition.
  bool mirrorFits = !mirrorDrive || (drive && SameDrive(*drive, *mirrorDrive) ? HasRoom(drive, 2 * needed)
                                                                               : HasRoom(mirrorDrive, needed));
  long long delta;
  if (HasRoom(drive, needed) && mirrorFits)
    delta = up;
  else if (total < unit)
    delta = unit - total;
  else
    delta = -rest;
  storage->SetTotSize(static_cast<int>(total + delta));
  // Free sizes stop at 0: with 2 free, a change of -4 gives 0, so they can move less than the
  // totals.
  storage->SetFreeSize(static_cast<int>(std::max(0LL, storage->GetFreeSize() + delta)));
  space->SetSizeTotal(static_cast<int>(space->GetSizeTotal() + delta));
  space->SetSizeFree(static_cast<int>(std::max(0LL, space->GetSizeFree() + delta)));
}

int Spaces::Add(Space* space, Storage* storage, int pageSize, Drive* drive, Drive* mirrorDrive, int* status) {
  if (!space || !storage) return RefuseBadParameter("cfAddSpace", status);
  // Must come before the payload, which is built from these two objects with their rounded sizes.
  AdjustSpaceStorageSize(space, storage, pageSize, drive, mirrorDrive);
  WireWriter payload;
  BuildAddSpace(payload, Coding(), *space, *storage);
  int result = Send(kAddSpace, payload.Data(), payload.Size(), nullptr, nullptr, status);
  if (result != 0) return result;
  // The lock is taken for the list alone, once the server has accepted the space.
  CSingleLock guard(serviceLock);
  auto* copy = new Space(space, server);
  copy->GetStorages()->AppendCopy(storage);
  spaceList.Add(copy);
  return 0;
}

int Spaces::Delete(const char* name, int* status) {
  // Held across the request, so that space and index still fit the list when the reply comes.
  CSingleLock guard(serviceLock);
  int index = 0;
  Space* space = FindSpace(name, &index);
  if (!space) {
    if (status) *status = kStatusNoSuchSpace;
    return -1;
  }
  WireWriter payload;
  BuildSpaceNameRequest(payload, Coding(), *space);
  int result = Send(kDeleteSpace, payload.Data(), payload.Size(), nullptr, nullptr, status);
  if (result == 0) {
    delete space;
    spaceList.RemoveAt(index);
  }
  return result;
}

int Spaces::LockSetups(char** ownerUser, char** ownerMachine, int* status) {
  char user[kNameWidth];
  char machine[kMachineWidth];
  ReadConsoleIdentity(user, machine);
  TextCoding coding = Coding();
  WireWriter payload;
  BuildLockRequest(payload, coding, user, machine);
  char* reply = nullptr;
  int length = 0;
  int result = Send(kLock, payload.Data(), payload.Size(), &reply, &length, status);
  // A refusal names the holder, whatever its status (nobody when it carries
  // its status alone).
  if (result != 0 && reply &&
      ParseLockOwner(MessageView{reply, length, coding}, lockOwnerUser, lockOwnerMachine) != kParseOk)
    ReportMalformed(false, status);
  // The reply is this function's to free, once parsed; without one this deletes null, which does
  // nothing.
  delete[] reply;
  if (ownerUser) *ownerUser = result == 0 ? nullptr : lockOwnerUser;
  if (ownerMachine) *ownerMachine = result == 0 ? nullptr : lockOwnerMachine;
  return result;
}

int Spaces::UnlockSetups(int* status) { return Send(kUnlock, nullptr, 0, nullptr, nullptr, status); }

int Spaces::SnapshotPageSize(int* pageSize, int* status) {
  char* reply = nullptr;
  int length = 0;
  int result = Send(kPageSize, nullptr, 0, &reply, &length, status);
  int size = 0;
  // Reads into a local, so the caller's page size changes after a full success alone.
  if (result == 0 && ParseStatusValue(MessageView{reply, length, Coding()}, 0, status, &size) != kParseOk) {
    ReportMalformed(false, status);
    result = -1;
  }
  delete[] reply;
  if (result == 0 && pageSize) *pageSize = size;
  return result;
}

template <class Call>
int Spaces::ForASpace(const char* name, int* status, Call call) {
  CSingleLock guard(serviceLock);
  Space* space = FindSpace(name, nullptr);
  if (!space) {
    FailWith(status, kStatusNoSuchSpace, IDS_NO_SPACE);
    return -1;
  }
  // The reference holds for this call alone: once the lock is free, a new list may delete the
  // space.
  return call(*space);
}

int Spaces::ForASpaceAcquireStorages(const char* name, CWnd* window, StorageArray** storages, int* status) {
  *storages = nullptr;
  return ForASpace(name, status, [&](Space& space) { return space.GetStorages()->AcquireStorages(window, storages, status); });
}

int Spaces::ForASpaceCeaseStorageUpdates(const char* name, int* status) {
  return ForASpace(name, status, [&](Space& space) { return space.GetStorages()->Cease(status); });
}

int Spaces::ForASpaceAddStorage(const char* name, Storage* storage, int pageSize, Drive* drive, Drive* mirrorDrive,
                                int* status) {
  // Checked before the space is looked up, because the rounding may read the storage without a
  // test of its own.
  if (!storage) return RefuseBadParameter("cfAddStorage", status);
  return ForASpace(name, status, [&](Space& space) {
    AdjustSpaceStorageSize(&space, storage, pageSize, drive, mirrorDrive);
    return space.GetStorages()->Add(storage, status);
  });
}

int Spaces::ForASpaceAddMirroring(const char* name, StorageArray* storages, int* status) {
  if (!storages) return RefuseBadParameter("cfAddMirroring", status);
  return ForASpace(name, status, [&](Space& space) { return space.GetStorages()->AddMirroring(storages, status); });
}

int Spaces::ForASpaceDeleteMirroring(const char* name, int* status) {
  return ForASpace(name, status, [&](Space& space) { return space.GetStorages()->DeleteMirroring(status); });
}

int Spaces::ForASpaceDeleteStorage(const char* name, const char* path, int* status) {
  return ForASpace(name, status, [&](Space& space) { return space.GetStorages()->Delete(path, status); });
}

int Spaces::SnapshotSpaceDatabases(const char* name, CStringArray** names, int* status) {
  *names = nullptr;
  // The databases service is set up for one request at a time, so the lock covers both setting it
  // and the snapshot; otherwise another call could swap the request in between.
  CSingleLock guard(serviceLock);
  Space* space = name ? FindSpace(name, nullptr) : nullptr;
  if (space) {
    WireWriter payload;
    BuildSpaceNameRequest(payload, Coding(), *space);
    databases.SetRequest(kSpaceDatabases, kSpaceDatabasesReply, payload.Data(), payload.Size());
  } else {
    databases.SetRequest(kAllDatabases, kAllDatabasesReply, nullptr, 0);
  }
  if (databases.Snapshot(status) != 0) return -1;
  *names = &databases.GetDisplayNames();
  return (*names)->GetSize();
}

// Names are compared in list order and the first match wins; index is not written when nothing
// matches, so callers test the pointer.
Space* Spaces::FindSpace(const char* name, int* index) {
  CSingleLock guard(serviceLock);
  for (int i = 0; i < spaceList.GetSize(); ++i) {
    if (spaceList[i]->CompareName(name)) {
      if (index) *index = i;
      return spaceList[i];
    }
  }
  return nullptr;
}

// The caller owns the array and its spaces. Each copy has an empty storage service, so storages
// must be acquired through the live space.
SpaceArray* Spaces::CopySpaceList() {
  CSingleLock guard(serviceLock);
  auto* copy = new SpaceArray;
  for (int i = 0; i < spaceList.GetSize(); ++i) copy->Add(new Space(spaceList[i], server));
  return copy;
}

void Spaces::EliminateAll() { DeleteElements(spaceList); }
