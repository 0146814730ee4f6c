#include "agent/core/update_queue.h"

#include <cstring>

#include "agent/core/process_objects.h"
#include "agent/core/wire.h"

UpdateQueue::UpdateQueue() : event(CreateEventA(nullptr, FALSE, FALSE, nullptr)), eventCreated(event != nullptr) {}

UpdateQueue::~UpdateQueue() {
  for (AsyncUpdate* update : updates) delete update;
  updates.clear();
  if (eventCreated) CloseHandle(event);
}

void UpdateQueue::Put(AsyncUpdate* update) { Put(&update, 1); }

void UpdateQueue::Put(AsyncUpdate* const* added, int count) {
  if (count <= 0) return;
  bool wasEmpty = false;
  {
    CSingleLock guard(lock);
    wasEmpty = updates.empty();
    updates.insert(updates.end(), added, added + count);
  }
  // Signalled once the lock is left: the dispatcher it wakes takes the lock
  // at once, and under Wine waiting for a held critical section costs two
  // round trips through the Wine server.
  if (wasEmpty && eventCreated) SetEvent(event);  // a failure to signal is ignored
}

AsyncUpdate* UpdateQueue::Get() {
  CSingleLock guard(lock);
  if (updates.empty()) return nullptr;
  AsyncUpdate* update = updates.front();
  updates.pop_front();
  return update;
}

int UpdateQueue::Count() {
  CSingleLock guard(lock);
  return static_cast<int>(updates.size());
}

bool UpdateQueue::Holds(const char* serverName, int code) {
  if (!serverName) return false;
  CSingleLock guard(lock);
  for (AsyncUpdate* update : updates) {
    MessageHeader header = ReadHeader(update->buffer);
    if (header.code == code && strcmp(header.serverName, serverName) == 0) return true;
  }
  return false;
}

bool UpdateWaits(const char* serverName, int code) {
  UpdateQueue* queue = TheUpdateQueue();
  return queue && queue->Holds(serverName, code);
}
