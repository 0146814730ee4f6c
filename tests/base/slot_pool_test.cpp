// The slot pool that tree nodes and associations come from: slots never
// overlap (also under several threads), objects of derived classes larger than
// a slot get memory of their own, and every slot is usable again once freed.
#include <windows.h>

#include <cstring>
#include <set>
#include <vector>

#include "base/slotpool.h"
#include "support.h"

namespace {

// An association carrying more data than a pooled slot holds.
class WideAssociation : public Association {
  DECLARE_DYNCREATE(WideAssociation)

 public:
  static WideAssociation* make(IObject* key, unsigned char fill) {
    WideAssociation* a = static_cast<WideAssociation*>(createByRecord(RUNTIME_CLASS(WideAssociation)));
    a->putKey(key);
    std::memset(a->payload, fill, sizeof a->payload);
    return a;
  }
  bool filledWith(unsigned char fill) const {
    for (unsigned char b : payload)
      if (b != fill) return false;
    return true;
  }

 private:
  unsigned char payload[200];
};

IMPLEMENT_DYNCREATE(WideAssociation, Association)

struct Worker {
  SlotPool* pool;
  unsigned tag;
  bool intact = true;
};

// Takes and gives back slots in rounds, each slot stamped with the thread's tag
// and checked before it is given back.
DWORD WINAPI churn(LPVOID arg) {
  Worker& w = *static_cast<Worker*>(arg);
  std::vector<unsigned*> held;
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < 300; ++i) {
      unsigned* slot = static_cast<unsigned*>(w.pool->allocate(16));
      slot[0] = slot[1] = slot[2] = slot[3] = w.tag + static_cast<unsigned>(i);
      held.push_back(slot);
    }
    for (size_t i = 0; i < held.size(); ++i) {
      const unsigned expected = w.tag + static_cast<unsigned>(i);
      w.intact = w.intact && held[i][0] == expected && held[i][3] == expected;
      w.pool->release(held[i], 16);
    }
    held.clear();
  }
  return 0;
}

}  // namespace

TEST(SlotPool, SlotsAreDistinctAndReusedOnceFreed) {
  static SlotPool pool(20);
  std::set<void*> seen;
  std::vector<void*> taken;
  for (int i = 0; i < 1000; ++i) {
    void* p = pool.allocate(20);
    ASSERT_TRUE(seen.insert(p).second) << "slot " << i << " handed out twice";
    ASSERT_EQ(0u, reinterpret_cast<UINT_PTR>(p) % 8) << "slots are 8-byte aligned";
    std::memset(p, 0xAB, 20);
    taken.push_back(p);
  }
  pool.release(taken[500], 20);
  EXPECT_EQ(taken[500], pool.allocate(20)) << "a freed slot is handed out again";
  for (void* p : taken) pool.release(p, 20);
  // All slots free: the pool starts over and still serves.
  void* again = pool.allocate(8);
  ASSERT_NE(nullptr, again);
  std::memset(again, 0, 8);
  pool.release(again, 8);
  pool.release(nullptr, 20);
}

TEST(SlotPool, SeveralThreadsNeverShareASlot) {
  static SlotPool pool(16);
  Worker workers[4] = {{&pool, 0x10000000u}, {&pool, 0x20000000u}, {&pool, 0x30000000u}, {&pool, 0x40000000u}};
  HANDLE threads[4];
  for (int i = 0; i < 4; ++i) threads[i] = CreateThread(nullptr, 0, churn, &workers[i], 0, nullptr);
  WaitForMultipleObjects(4, threads, TRUE, INFINITE);
  for (int i = 0; i < 4; ++i) {
    CloseHandle(threads[i]);
    EXPECT_TRUE(workers[i].intact) << "thread " << i << " found its slot written by another";
  }
}

TEST(SlotPool, DerivedAssociationsLargerThanASlotKeepTheirData) {
  // Wide associations and pooled ones interleaved in one dictionary's life:
  // a wide one given a pooled slot would overlap its neighbours.
  std::vector<WideAssociation*> wide;
  std::vector<Association*> plain;
  for (int i = 0; i < 300; ++i) {
    Integer* k = Integer::create(i);
    wide.push_back(WideAssociation::make(k, static_cast<unsigned char>(i)));
    plain.push_back(Association::create(k, k));
    k->delRef();
  }
  Dictionary* d = Dictionary::create();
  for (Association* a : plain) d->atPut(a->key(), a);
  for (int i = 0; i < 300; ++i) {
    EXPECT_TRUE(wide[i]->filledWith(static_cast<unsigned char>(i))) << "wide association " << i;
    EXPECT_EQ(i, static_cast<Integer*>(wide[i]->key())->getValue());
    EXPECT_EQ(plain[i], d->atGet(plain[i]->key()));
  }
  d->delRef();
  for (WideAssociation* a : wide) a->delRef();
  for (Association* a : plain) a->delRef();
}
