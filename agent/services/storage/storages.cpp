/*
 * Keeps the client's list of one space's storages in step with the server. Requests go out through
 * Send, and the local list or mirror state changes only after the server has accepted them.
 * Acquire replies and pushed lists both pass through ApplyMessage, which replaces the list under
 * the service lock; a pushed one is also posted to the window. Methods call each other while
 * holding that lock, so it must allow the same thread to take it again.
 */
#include "agent/services/storage/storages.h"

#include <cstring>

#include "agent/core/wire.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/owned_lists.h"
#include "agent/services/storage/space.h"
#include "agent/services/storage/storage_parsers.h"
#include "agent/services/storage/storage_records.h"
#include "agent/services/storage/storage_requests.h"

namespace {

enum Code {
  kAcquire = 1057,
  kAcquireReply = 1064,
  kCease = 1058,
  kCeaseReply = 1065,
  kUpdate = 1067,
  kAddMirroring = 1100,
  kAddStorage = 1102,
  kDeleteMirroring = 1104,
  kDeleteStorage = 1106,
};

}  // namespace

// SetSpace must be called before any request, since the payloads are built from the space without
// a null test.
Storages::Storages(DBServer* owner)
    : Subscription(owner, kAcquire, kAcquireReply, kCease, kCeaseReply), space(nullptr) {}

Storages::~Storages() { EliminateAll(); }

void Storages::BuildSpaceName(WireWriter& out) const { BuildSpaceNameRequest(out, Coding(), *space); }

int Storages::Acquire(CWnd* window, int* status) {
  WireWriter payload;
  BuildSpaceName(payload);
  char* reply = nullptr;
  int length = 0;
  int result = Send(acquireCode, payload.Data(), payload.Size(), &reply, &length, status);
  if (result == 0) {
    // One lock covers the window change, the list and a possible restore, so a pushed list applied
    // in between can't see a window that is then withdrawn.
    CSingleLock guard(serviceLock);
    CWnd* before = subscribedWindow;
    subscribedWindow = window;
    if (ApplyMessage(length, reply) != kParseOk) {
      // A failed acquire leaves the subscription as it was.
      subscribedWindow = before;
      if (status) *status = kParseMalformed;
      result = -1;
    }
  }
  delete[] reply;
  return result;
}

int Storages::Cease(int* status) {
  // The window is dropped before the request, and stays dropped even if the request fails.
  subscribedWindow = nullptr;
  WireWriter payload;
  BuildSpaceName(payload);
  return Send(ceaseCode, payload.Data(), payload.Size(), nullptr, nullptr, status);
}

void Storages::UpdateData(int length, void* message) { ApplyMessage(length, static_cast<const char*>(message)); }

int Storages::ApplyMessage(int length, const char* message) {
  CSingleLock guard(serviceLock);
  // Only this space's pending lists are superseded; another space's stay.
  PurgePendingUpdates(kNotifyStorages, [this](LPARAM record) {
    return strcmp(reinterpret_cast<const StorageUpdate*>(record)->GetSpaceName(), space->GetName()) == 0;
  });
  // The length is tested before the header is read. Only a pushed list is posted below; the reply
  // to an acquire goes back to its caller instead.
  bool pushed = length >= kHeaderSize && ReadHeader(message).code == kUpdate;
  // Parsing into a separate array keeps the current list intact when the message is malformed or
  // carries a non-zero status.
  StorageArray read;
  int status = 0;
  if (ParseStorageList(MessageView{message, length, Coding()}, &status, read) != kParseOk) {
    ReportMalformed(pushed, nullptr);
    return kParseMalformed;
  }
  if (status == 0) {
    // The old storages are deleted here, so pointers from FindStorage or GetStorageList don't
    // outlive the lock under which they were obtained.
    EliminateAll();
    MoveElements(read, storageList);
  }
  // Every list is posted: a later list of another space of this server must
  // not stand in for this one.
  if (pushed) PostUpdate(kNotifyStorages, new StorageUpdate(this, space->GetName(), status));
  return kParseOk;
}

int Storages::AcquireStorages(CWnd* window, StorageArray** storages, int* status) {
  *storages = nullptr;
  if (Acquire(window, status) != 0) return -1;
  // Acquire has released the lock, so a pushed list may have come in since. Copying and counting
  // under one lock makes the returned number match the copy.
  CSingleLock guard(serviceLock);
  *storages = CopyList(storageList);
  return storageList.GetSize();
}

int Storages::Add(Storage* storage, int* status) {
  if (!storage) return -1;
  WireWriter payload;
  BuildAddStorage(payload, Coding(), *space, *storage);
  int result = Send(kAddStorage, payload.Data(), payload.Size(), nullptr, nullptr, status);
  // The list gets its own copy; the caller keeps ownership of the given storage.
  if (result == 0) AppendCopy(storage);
  return result;
}

void Storages::AppendCopy(const Storage* storage) {
  CSingleLock guard(serviceLock);
  storageList.Add(new Storage(storage));
}

int Storages::AddMirroring(StorageArray* storages, int* status) {
  if (!storages) return -1;
  WireWriter payload;
  BuildAddMirroring(payload, Coding(), *space, *storages);
  int result = Send(kAddMirroring, payload.Data(), payload.Size(), nullptr, nullptr, status);
  if (result != 0) return result;
  CSingleLock guard(serviceLock);
  // Matching is by display path. Given A and B while the list holds A and C, only A takes its new
  // mirror path, C keeps what it had, and the space is still marked as mirrored.
  for (int i = 0; i < storages->GetSize(); ++i) {
    const Storage* given = storages->GetAt(i);
    Storage* mine = FindStorage(given->GetPath(), nullptr);
    if (mine) mine->SetMirrorPath(given->GetMirrorPath());
  }
  space->SetMirror(1);
  return 0;
}

int Storages::DeleteMirroring(int* status) {
  WireWriter payload;
  BuildSpaceName(payload);
  int result = Send(kDeleteMirroring, payload.Data(), payload.Size(), nullptr, nullptr, status);
  if (result != 0) return result;
  CSingleLock guard(serviceLock);
  for (int i = 0; i < storageList.GetSize(); ++i) storageList[i]->SetMirrorPath("");
  space->SetMirror(0);
  return 0;
}

int Storages::Delete(const char* path, int* status) {
  // Held from the search to the removal, so that no pushed list can delete the storage or shift
  // its index while the request is under way.
  CSingleLock guard(serviceLock);
  int index = 0;
  Storage* storage = FindStorage(path, &index);
  if (!storage) return -1;
  WireWriter payload;
  BuildDeleteStorage(payload, Coding(), *space, *storage);
  int result = Send(kDeleteStorage, payload.Data(), payload.Size(), nullptr, nullptr, status);
  if (result == 0) {
    delete storage;
    storageList.RemoveAt(index);
  }
  return result;
}

// The first match wins. Without one, the index is left untouched.
Storage* Storages::FindStorage(const char* path, int* index) {
  CSingleLock guard(serviceLock);
  for (int i = 0; i < storageList.GetSize(); ++i) {
    if (storageList[i]->ComparePath(path)) {
      if (index) *index = i;
      return storageList[i];
    }
  }
  return nullptr;
}

StorageArray* Storages::CopyStorageList() {
  CSingleLock guard(serviceLock);
  return CopyList(storageList);
}

void Storages::EliminateAll() { DeleteElements(storageList); }
