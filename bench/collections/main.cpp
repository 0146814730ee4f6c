// OrderedCollection's add, addFirst, removeFirst and index access of N Integers
// against a std::deque<IObject*> doing the same, both sides taking a reference
// for each stored element and giving it up on removal. Index access is a
// sequential scan (atGet(i) for i = 0..N-1) and random access (the same N
// indexes in a shuffled order); GrowArray's scan is measured too. Prints each
// median and ratio, then the summary line, whose figures and ratios all belong
// to one case: N = 100,000 in blocks of 16, the library's default block size.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <numeric>
#include <random>

#include "base/moxbase.h"
#include "harness/harness.h"

namespace {

struct Case {
  long n;
  long blockSize;
  int reps;
};

const Case kSummaryCase = {100000, 16, 5};

using Pool = std::vector<Integer*>;
using Indexes = std::vector<long>;

enum class Op { add, addFirst, removeFirst, scan, random };

struct OpInfo {
  Op op;
  const char* name;
  bool filledFirst;  // the timed run starts from a sequence of N elements
};

const OpInfo kOps[] = {{Op::add, "add", false},
                       {Op::addFirst, "addFirst", false},
                       {Op::removeFirst, "removeFirst", true},
                       {Op::scan, "scan", true},
                       {Op::random, "random", true}};

// Index access through one sequence type's atGet, in the given order, on a
// sequence of N elements.
template <class Seq>
double timeAccess(const Case& c, const Pool& pool, const Indexes& order) {
  Seq* seq = nullptr;
  auto prepare = [&] {
    seq = Seq::create(c.blockSize);
    for (long i = 0; i < c.n; ++i) seq->add(pool[i]);
  };
  auto run = [&] {
    long long sum = 0;
    for (long i : order) sum += static_cast<Integer*>(seq->atGet(i))->getValue();
    bench::consume(sum);
  };
  return bench::medianMicros(c.reps, prepare, run, [&] { seq->delRef(); });
}

double timeCollection(const Case& c, const Pool& pool, const OpInfo& info, const Indexes& order) {
  if (info.op == Op::scan || info.op == Op::random) return timeAccess<OrderedCollection>(c, pool, order);
  OrderedCollection* seq = nullptr;
  auto prepare = [&] {
    seq = OrderedCollection::create(c.blockSize);
    if (info.filledFirst)
      for (long i = 0; i < c.n; ++i) seq->add(pool[i]);
  };
  auto run = [&] {
    for (long i = 0; i < c.n; ++i) {
      if (info.op == Op::add)
        seq->add(pool[i]);
      else if (info.op == Op::addFirst)
        seq->addFirst(pool[i]);
      else
        seq->removeFirst()->delRef();
    }
  };
  return bench::medianMicros(c.reps, prepare, run, [&] { seq->delRef(); });
}

double timeDeque(const Case& c, const Pool& pool, const OpInfo& info, const Indexes& order) {
  std::deque<IObject*> dq;
  auto store = [](IObject* o) { return static_cast<IObject*>(o->newRef()); };
  auto prepare = [&] {
    if (info.filledFirst)
      for (long i = 0; i < c.n; ++i) dq.push_back(store(pool[i]));
  };
  auto finish = [&] {
    for (IObject* o : dq) o->delRef();
    dq.clear();
  };
  auto run = [&] {
    switch (info.op) {
      case Op::add:
        for (long i = 0; i < c.n; ++i) dq.push_back(store(pool[i]));
        break;
      case Op::addFirst:
        for (long i = 0; i < c.n; ++i) dq.push_front(store(pool[i]));
        break;
      case Op::removeFirst:
        for (long i = 0; i < c.n; ++i) {
          dq.front()->delRef();
          dq.pop_front();
        }
        break;
      case Op::scan:
      case Op::random: {
        long long sum = 0;
        for (long i : order) sum += static_cast<Integer*>(dq[static_cast<size_t>(i)])->getValue();
        bench::consume(sum);
        break;
      }
    }
  };
  return bench::medianMicros(c.reps, prepare, run, finish);
}

// The indexes an access case visits: 0..N-1, or the same shuffled.
Indexes accessOrder(const Case& c, Op op) {
  Indexes order(static_cast<size_t>(c.n));
  std::iota(order.begin(), order.end(), 0L);
  if (op == Op::random) std::shuffle(order.begin(), order.end(), std::mt19937(20240611u));
  return order;
}

bool isSummaryCase(const Case& c) { return c.n == kSummaryCase.n && c.blockSize == kSummaryCase.blockSize; }

}  // namespace

int main() {
  const Case cases[] = {{1000, 16, 21}, {1000, 256, 21}, kSummaryCase, {100000, 256, 5}};
  Pool pool;
  for (long i = 0; i < 100000; ++i) pool.push_back(Integer::create(static_cast<int>(i)));

  std::vector<std::pair<std::string, double>> summary;
  double largest = 0;
  auto report = [&](const char* what, const char* op, const Case& c, double mine, double reference) {
    const double ratio = mine / reference;
    std::printf("%-17s %-12s N=%-6ld block=%-3ld %12.1f us   deque %10.1f us   ratio %8.2f\n", what, op, c.n,
                c.blockSize, mine, reference, ratio);
    if (!isSummaryCase(c)) return;
    const std::string key = std::string(what) == "GrowArray" ? std::string(op) + "_growarray" : std::string(op);
    summary.emplace_back(key + "_us", mine);
    summary.emplace_back("deque_" + key + "_us", reference);
    summary.emplace_back("ratio_" + key, ratio);
    largest = std::max(largest, ratio);
  };
  for (const OpInfo& info : kOps) {
    for (const Case& c : cases) {
      const Indexes order = accessOrder(c, info.op);
      report("OrderedCollection", info.name, c, timeCollection(c, pool, info, order),
             timeDeque(c, pool, info, order));
    }
  }
  const OpInfo growScan = kOps[3];
  for (const Case& c : cases) {
    const Indexes order = accessOrder(c, Op::scan);
    report("GrowArray", growScan.name, c, timeAccess<GrowArray>(c, pool, order),
           timeDeque(c, pool, growScan, order));
  }
  summary.emplace_back("ratio", largest);
  for (Integer* i : pool) i->delRef();
  std::printf("medians in microseconds; the summary is the case N=%ld, block %ld (ratio: the largest of its ratios)\n",
              kSummaryCase.n, kSummaryCase.blockSize);
  bench::printSummary("collections", summary);
  return 0;
}
