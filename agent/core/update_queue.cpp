#include "agent/core/update_queue.h"

UpdateQueue::UpdateQueue() : event(CreateEventA(nullptr, FALSE, FALSE, nullptr)), eventCreated(event != nullptr) {}

UpdateQueue::~UpdateQueue() {
  for (AsyncUpdate* update : updates) delete update;
  updates.clear();
  if (eventCreated) CloseHandle(event);
}

void UpdateQueue::Put(AsyncUpdate* update) {
  CSingleLock guard(lock);
  bool wasEmpty = updates.empty();
  updates.push_back(update);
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
