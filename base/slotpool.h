// SlotPool: memory for the library's small objects that are made and freed by
// the thousand (tree nodes, associations), in slots of one size carved from
// larger chunks, so that making one costs a pop from a free list instead of a
// heap allocation. A request larger than the slot (a derived class) goes to the
// heap. The chunks are given back once no slot is in use. Safe to use from
// several threads; constant-initialised and never destroyed, so that objects
// freed late in a process's shut-down still find their pool.
#pragma once
#include <windows.h>

#include <cstddef>

class SlotPool {
 public:
  explicit constexpr SlotPool(size_t objectSize) : slotSize((objectSize + 7) & ~size_t{7}) {}
  SlotPool(const SlotPool&) = delete;
  SlotPool& operator=(const SlotPool&) = delete;

  // Memory for an object of size bytes; throws std::bad_alloc as new does.
  void* allocate(size_t size);
  // Gives back what allocate(size) returned; null is ignored.
  void release(void* p, size_t size);

 private:
  struct FreeSlot {
    FreeSlot* next;
  };
  struct Chunk {
    Chunk* next;
  };
  // Links a new chunk's slots into the free list (under the lock).
  void grow();
  void releaseChunks();

  const size_t slotSize;
  SRWLOCK lock = SRWLOCK_INIT;
  FreeSlot* freeSlots = nullptr;
  Chunk* chunks = nullptr;
  size_t inUse = 0;
  size_t nextChunkSlots = 64;
};

// The pool of tree nodes and associations. One pool serves both, so that a
// dictionary's new association and the node made for it right after lie side
// by side, and a lookup that reads one finds the other in the same cache line.
extern SlotPool treeEntryPool;
