// OrderedCollection's add, atGet, addFirst and removeFirst of N Integers against
// a std::deque<IObject*> doing the same, both sides taking a reference for each
// stored element and giving it up on removal. Prints each median and ratio,
// then the summary line.
#include <cstdio>
#include <deque>
#include <map>

#include "base/moxbase.h"
#include "harness/harness.h"

namespace {

struct Case {
  long n;
  long blockSize;
  int reps;
};

using Pool = std::vector<Integer*>;

double timeCollection(const Case& c, const Pool& pool, const std::string& op) {
  OrderedCollection* seq = nullptr;
  auto prepare = [&] {
    seq = OrderedCollection::create(c.blockSize);
    if (op == "atGet" || op == "removeFirst")
      for (long i = 0; i < c.n; ++i) seq->add(pool[i]);
  };
  auto finish = [&] { seq->delRef(); };
  auto run = [&] {
    if (op == "add") {
      for (long i = 0; i < c.n; ++i) seq->add(pool[i]);
    } else if (op == "addFirst") {
      for (long i = 0; i < c.n; ++i) seq->addFirst(pool[i]);
    } else if (op == "atGet") {
      long long sum = 0;
      for (long i = 0; i < c.n; ++i) sum += static_cast<Integer*>(seq->atGet(i))->getValue();
      bench::consume(sum);
    } else {
      for (long i = 0; i < c.n; ++i) seq->removeFirst()->delRef();
    }
  };
  return bench::medianMicros(c.reps, prepare, run, finish);
}

double timeDeque(const Case& c, const Pool& pool, const std::string& op) {
  std::deque<IObject*> dq;
  auto store = [](IObject* o) { return static_cast<IObject*>(o->newRef()); };
  auto prepare = [&] {
    if (op == "atGet" || op == "removeFirst")
      for (long i = 0; i < c.n; ++i) dq.push_back(store(pool[i]));
  };
  auto finish = [&] {
    for (IObject* o : dq) o->delRef();
    dq.clear();
  };
  auto run = [&] {
    if (op == "add") {
      for (long i = 0; i < c.n; ++i) dq.push_back(store(pool[i]));
    } else if (op == "addFirst") {
      for (long i = 0; i < c.n; ++i) dq.push_front(store(pool[i]));
    } else if (op == "atGet") {
      long long sum = 0;
      for (long i = 0; i < c.n; ++i) sum += static_cast<Integer*>(dq[i])->getValue();
      bench::consume(sum);
    } else {
      for (long i = 0; i < c.n; ++i) {
        dq.front()->delRef();
        dq.pop_front();
      }
    }
  };
  return bench::medianMicros(c.reps, prepare, run, finish);
}

}  // namespace

int main() {
  const Case cases[] = {{1000, 16, 21}, {1000, 256, 21}, {100000, 16, 5}, {100000, 256, 5}};
  const char* ops[] = {"add", "atGet", "addFirst", "removeFirst"};
  Pool pool;
  for (long i = 0; i < 100000; ++i) pool.push_back(Integer::create(static_cast<int>(i)));

  std::map<std::string, double> worst;
  std::vector<std::pair<std::string, double>> summary;
  for (const char* op : ops) {
    for (const Case& c : cases) {
      const double mine = timeCollection(c, pool, op);
      const double reference = timeDeque(c, pool, op);
      const double ratio = mine / reference;
      std::printf("%-12s N=%-6ld block=%-3ld OrderedCollection %12.1f us   deque %10.1f us   ratio %8.2f\n", op, c.n,
                  c.blockSize, mine, reference, ratio);
      worst[op] = std::max(worst[op], ratio);
      if (c.n == 100000 && c.blockSize == 256) {
        summary.emplace_back(std::string(op) + "_us", mine);
        summary.emplace_back(std::string("deque_") + op + "_us", reference);
      }
    }
  }
  double largest = 0;
  for (const char* op : ops) {
    summary.emplace_back(std::string("ratio_") + op, worst[op]);
    largest = std::max(largest, worst[op]);
  }
  summary.emplace_back("ratio", largest);
  for (Integer* i : pool) i->delRef();
  std::printf("medians in microseconds; each ratio_<op> is the largest over the four cases\n");
  bench::printSummary("collections", summary);
  return 0;
}
