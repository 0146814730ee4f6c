/*
 * Hands out fixed-size slots from a free list threaded through the unused slots themselves.
 * allocate pops the head, calling grow when the list is empty; release pushes the slot back and,
 * once the last one is returned, drops the chunks. The size alone tells pool memory from heap
 * memory, so release must get the size that was given to allocate.
 */
#include "base/slotpool.h"

#include <algorithm>
#include <new>

#include "base/association.h"
#include "base/btreenode.h"

SlotPool treeEntryPool(std::max(sizeof(BtreeNode), sizeof(Association)));

namespace {

// Chunks grow from 64 slots to this many, doubling.
constexpr size_t kLargestChunkSlots = 8192;

// The slots start past the chunk's header, aligned to 8 bytes.
constexpr size_t kChunkHeader = (sizeof(void*) + 7) & ~size_t{7};

class Exclusive {
 public:
  explicit Exclusive(SRWLOCK& lock) : lock(lock) { AcquireSRWLockExclusive(&lock); }
  ~Exclusive() { ReleaseSRWLockExclusive(&lock); }
  Exclusive(const Exclusive&) = delete;
  Exclusive& operator=(const Exclusive&) = delete;

 private:
  SRWLOCK& lock;
};

}  // namespace

void* SlotPool::allocate(size_t size) {
  if (size > slotSize) return ::operator new(size);
  Exclusive guard(lock);
  if (!freeSlots) grow();
  FreeSlot* slot = freeSlots;
  freeSlots = slot->next;
  ++inUse;
  return slot;
}

void SlotPool::release(void* p, size_t size) {
  if (!p) return;
  if (size > slotSize) {
    ::operator delete(p);
    return;
  }
  Exclusive guard(lock);
  FreeSlot* slot = static_cast<FreeSlot*>(p);
  slot->next = freeSlots;
  freeSlots = slot;
  // At zero every slot is on the free list, so no live object lies in the chunks about to be
  // freed.
  if (--inUse == 0) releaseChunks();
}

void SlotPool::grow() {
  const size_t count = nextChunkSlots;
  char* memory = static_cast<char*>(::operator new(kChunkHeader + count * slotSize));
  Chunk* chunk = reinterpret_cast<Chunk*>(memory);
  chunk->next = chunks;
  chunks = chunk;
  // Linked so that the first slot is handed out first.
  for (size_t i = count; i-- > 0;) {
    FreeSlot* slot = reinterpret_cast<FreeSlot*>(memory + kChunkHeader + i * slotSize);
    slot->next = freeSlots;
    freeSlots = slot;
  }
  // Successive chunks hold 64, 128, 256 slots and so on; after seven doublings the count stays at
  // 8192.
  if (nextChunkSlots < kLargestChunkSlots) nextChunkSlots *= 2;
}

void SlotPool::releaseChunks() {
  while (chunks) {
    Chunk* following = chunks->next;
    ::operator delete(chunks);
    chunks = following;
  }
  freeSlots = nullptr;
  nextChunkSlots = 64;
}
