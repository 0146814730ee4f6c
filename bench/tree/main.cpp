// Btree add, find and remove of N Integers in random order against a
// std::set<IObject*> ordered by the same cmp, and Dictionary atPut and atGet
// against a std::map with that comparison. Both sides take a reference for
// each stored object and give it up on removal. Prints each median and ratio,
// then the summary line.
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "base/moxbase.h"
#include "harness/harness.h"

namespace {

struct ByCmp {
  bool operator()(const IObject* a, const IObject* b) const { return a->cmp(b) < 0; }
};

using Pool = std::vector<Integer*>;

struct Case {
  long n;
  int reps;
};

IObject* counted(IObject* o) { return static_cast<IObject*>(o->newRef()); }

double timeTree(const Case& c, const Pool& order, const std::string& op) {
  Btree* t = nullptr;
  auto prepare = [&] {
    t = Btree::create();
    if (op != "add")
      for (long i = 0; i < c.n; ++i) t->add(order[i]);
  };
  auto run = [&] {
    long long found = 0;
    for (long i = 0; i < c.n; ++i) {
      if (op == "add") {
        t->add(order[i]);
      } else if (op == "find") {
        found += t->find(order[i]) != nullptr;
      } else {
        t->remove(order[i])->delRef();
      }
    }
    bench::consume(found);
  };
  return bench::medianMicros(c.reps, prepare, run, [&] { t->delRef(); });
}

double timeSet(const Case& c, const Pool& order, const std::string& op) {
  std::set<IObject*, ByCmp> s;
  auto prepare = [&] {
    if (op != "add")
      for (long i = 0; i < c.n; ++i) s.insert(counted(order[i]));
  };
  auto run = [&] {
    long long found = 0;
    for (long i = 0; i < c.n; ++i) {
      if (op == "add") {
        if (s.insert(order[i]).second) order[i]->newRef();
      } else if (op == "find") {
        found += s.find(order[i]) != s.end();
      } else {
        auto it = s.find(order[i]);
        (*it)->delRef();
        s.erase(it);
      }
    }
    bench::consume(found);
  };
  auto finish = [&] {
    for (IObject* o : s) o->delRef();
    s.clear();
  };
  return bench::medianMicros(c.reps, prepare, run, finish);
}

double timeDictionary(const Case& c, const Pool& order, const Pool& values, const std::string& op) {
  Dictionary* d = nullptr;
  auto prepare = [&] {
    d = Dictionary::create();
    if (op == "atGet")
      for (long i = 0; i < c.n; ++i) d->atPut(order[i], values[i]);
  };
  auto run = [&] {
    long long found = 0;
    for (long i = 0; i < c.n; ++i) {
      if (op == "atPut")
        d->atPut(order[i], values[i]);
      else
        found += d->atGet(order[i]) != nullptr;
    }
    bench::consume(found);
  };
  return bench::medianMicros(c.reps, prepare, run, [&] { d->delRef(); });
}

double timeMap(const Case& c, const Pool& order, const Pool& values, const std::string& op) {
  std::map<IObject*, IObject*, ByCmp> m;
  auto put = [&](long i) {
    auto r = m.emplace(order[i], values[i]);
    if (r.second) {
      order[i]->newRef();
    } else {
      r.first->second->delRef();
      r.first->second = values[i];
    }
    values[i]->newRef();
  };
  auto prepare = [&] {
    if (op == "atGet")
      for (long i = 0; i < c.n; ++i) put(i);
  };
  auto run = [&] {
    long long found = 0;
    for (long i = 0; i < c.n; ++i) {
      if (op == "atPut") {
        put(i);
      } else {
        auto it = m.find(order[i]);
        found += it != m.end() && it->second;
      }
    }
    bench::consume(found);
  };
  auto finish = [&] {
    for (auto& kv : m) {
      kv.first->delRef();
      kv.second->delRef();
    }
    m.clear();
  };
  return bench::medianMicros(c.reps, prepare, run, finish);
}

}  // namespace

int main() {
  const Case cases[] = {{1000, 31}, {100000, 7}};
  std::mt19937 rng(12345);
  std::map<std::string, double> worst;
  std::vector<std::pair<std::string, double>> summary;
  for (const Case& c : cases) {
    Pool order, values;
    for (long i = 0; i < c.n; ++i) {
      order.push_back(Integer::create(static_cast<int>(i)));
      values.push_back(Integer::create(static_cast<int>(-i)));
    }
    std::shuffle(order.begin(), order.end(), rng);
    auto report = [&](const char* op, const char* mine, double a, const char* ref, double b) {
      std::printf("%-6s N=%-6ld %-10s %10.1f us   %-8s %10.1f us   ratio %5.2f\n", op, c.n, mine, a, ref, b, a / b);
      worst[op] = std::max(worst[op], a / b);
      if (c.n == 100000) {
        summary.emplace_back(std::string(op) + "_us", a);
        summary.emplace_back(std::string(ref) + "_" + op + "_us", b);
      }
    };
    for (const char* op : {"add", "find", "remove"})
      report(op, "Btree", timeTree(c, order, op), "set", timeSet(c, order, op));
    for (const char* op : {"atPut", "atGet"})
      report(op, "Dictionary", timeDictionary(c, order, values, op), "map", timeMap(c, order, values, op));
    for (Integer* i : order) i->delRef();
    for (Integer* i : values) i->delRef();
  }
  double largest = 0;
  for (const char* op : {"add", "find", "remove", "atPut", "atGet"}) {
    summary.emplace_back(std::string("ratio_") + op, worst[op]);
    largest = std::max(largest, worst[op]);
  }
  summary.emplace_back("ratio", largest);
  std::printf("medians in microseconds for N operations; each ratio_<op> is the larger of N=1000 and N=100000\n");
  bench::printSummary("tree", summary);
  return 0;
}
