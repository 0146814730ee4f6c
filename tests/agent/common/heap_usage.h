// What the leak tests measure: the bytes in use in the process's heaps.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>

// Bytes in use in every heap of the process.
inline size_t HeapBytesInUse() {
  HANDLE heaps[64];
  DWORD count = GetProcessHeaps(64, heaps);
  size_t used = 0;
  for (DWORD i = 0; i < count && i < 64; ++i) {
    PROCESS_HEAP_ENTRY entry{};
    HeapLock(heaps[i]);
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += entry.cbData;
    HeapUnlock(heaps[i]);
  }
  return used;
}

// Runs round(i) 50 times to settle the heaps, then 3000 times more, each round
// expected to give `expected`; the heap may then have grown by less than 16 KiB.
// One record, list or name copy leaked per round would be 3000 x 20 bytes or more.
template <class Round>
void ExpectHeapSteady(int expected, Round round) {
  for (int i = 0; i < 50; ++i) ASSERT_EQ(expected, round(i));
  size_t before = HeapBytesInUse();
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(expected, round(i));
  size_t after = HeapBytesInUse();
  EXPECT_LT(after, before + 16 * 1024) << before << " -> " << after;
}
