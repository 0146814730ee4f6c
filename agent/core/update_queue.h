// The hand-over of pushed messages from the receiver thread to the dispatcher
// thread: a list in arrival order, guarded by a critical section, and an
// auto-reset event that wakes the dispatcher.
#pragma once
#include <windows.h>

#include <deque>

#include "agent/core/agent_api.h"
#include "agent/core/async_update.h"
#include "framework/lock.h"

class AGENT_API UpdateQueue {
 public:
  UpdateQueue();
  // Destroys the updates still queued and closes the event.
  ~UpdateQueue();
  UpdateQueue(const UpdateQueue&) = delete;
  UpdateQueue& operator=(const UpdateQueue&) = delete;

  // Appends the update (the queue owns it until Get). The event is signalled
  // when the queue was empty: the dispatcher empties the queue after each
  // wake-up, so a queue that already held updates has a wake-up pending.
  void Put(AsyncUpdate* update);
  // Appends count updates in their order, with one signal at most.
  void Put(AsyncUpdate* const* updates, int count);
  // The oldest update, handed to the caller; null when the queue is empty.
  AsyncUpdate* Get();
  // Signalled when updates arrive; null when it could not be created.
  HANDLE Event() const { return event; }
  // The number of updates waiting.
  int Count();
  // Whether an update of that code for that server waits.
  bool Holds(const char* serverName, int code);

 private:
  std::deque<AsyncUpdate*> updates;  // allocated in blocks, not per node
  CCriticalSectionLock lock;
  HANDLE event;
  bool eventCreated;
};

// Whether an update of that code for that server waits in the process's queue:
// the services' probe for notifications that a newer update will supersede.
AGENT_API bool UpdateWaits(const char* serverName, int code);
