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

// main builds a shuffled pool of keys and a pool of values for each size, then lends them by
// reference to short-lived side objects, one per container and operation. medianOf drives a side
// through prepare(), run() and finish() in that order, and the container stays in the side between
// those calls. This comparator makes the standard containers order pointers by the objects' cmp,
// so they look keys up by value rather than by address. The report lambda keeps the figures of the
// larger ratio for each operation, and the summary is built from those.
struct ByCmp {
  bool operator()(const IObject* a, const IObject* b) const { return a->cmp(b) < 0; }
};

using Pool = std::vector<Integer*>;

struct Case {
  long n;
  int reps;
};

// Returns the object again, so that a reference can be taken inside an insert expression.
IObject* counted(IObject* o) { return static_cast<IObject*>(o->newRef()); }

enum class Op { add, find, remove, atPut, atGet };

// A name other than the first four gives atGet, so a new operation needs its own test here.
Op opNamed(const std::string& name) {
  if (name == "add") return Op::add;
  if (name == "find") return Op::find;
  if (name == "remove") return Op::remove;
  return name == "atPut" ? Op::atPut : Op::atGet;
}

// Each side of a comparison keeps its container between the untimed
// preparation, the timed run of N operations and the untimed clean-up. The
// operation is decoded once, so that the timed loops hold only the work.

class TreeSide {
 public:
  TreeSide(const Case& c, const Pool& order, const std::string& op) : c(c), order(order), op(opNamed(op)) {}
  void prepare() {
    t = Btree::create();
    // Find and remove need the N keys present; add starts from an empty tree.
    if (op != Op::add)
      for (long i = 0; i < c.n; ++i) t->add(order[i]);
  }
  void run() {
    long long found = 0;
    for (long i = 0; i < c.n; ++i) {
      if (op == Op::add) {
        t->add(order[i]);
      } else if (op == Op::find) {
        found += t->find(order[i]) != nullptr;
      } else {
        // prepare() added each key once, so remove has an object to hand back, and the reference
        // the tree held is given up here.
        t->remove(order[i])->delRef();
      }
    }
    bench::consume(found);
  }
  void finish() { t->delRef(); }

 private:
  // The case and the pool are only referred to, so they must outlive the side.
  const Case& c;
  const Pool& order;
  const Op op;
  Btree* t = nullptr;
};

class SetSide {
 public:
  SetSide(const Case& c, const Pool& order, const std::string& op) : c(c), order(order), op(opNamed(op)) {}
  void prepare() {
    // The set is empty here, since finish() clears it after each repetition.
    if (op != Op::add)
      for (long i = 0; i < c.n; ++i) s.insert(counted(order[i]));
  }
  void run() {
    long long found = 0;
    for (long i = 0; i < c.n; ++i) {
      if (op == Op::add) {
        // The set stores bare pointers, so the reference is counted by hand, and only when the key
        // was really inserted.
        if (s.insert(order[i]).second) order[i]->newRef();
      } else if (op == Op::find) {
        found += s.find(order[i]) != s.end();
      } else {
        auto it = s.find(order[i]);
        (*it)->delRef();
        // Erasing by iterator makes no further comparison, so the object is not touched once its
        // reference is given up.
        s.erase(it);
      }
    }
    bench::consume(found);
  }
  void finish() {
    for (IObject* o : s) o->delRef();
    s.clear();
  }

 private:
  const Case& c;
  const Pool& order;
  const Op op;
  std::set<IObject*, ByCmp> s;
};

class DictionarySide {
 public:
  DictionarySide(const Case& c, const Pool& order, const Pool& values, const std::string& op)
      : c(c), order(order), values(values), op(opNamed(op)) {}
  void prepare() {
    d = Dictionary::create();
    if (op == Op::atGet)
      for (long i = 0; i < c.n; ++i) d->atPut(order[i], values[i]);
  }
  void run() {
    long long found = 0;
    for (long i = 0; i < c.n; ++i) {
      if (op == Op::atPut)
        d->atPut(order[i], values[i]);
      else
        found += d->atGet(order[i]) != nullptr;
    }
    bench::consume(found);
  }
  void finish() { d->delRef(); }

 private:
  const Case& c;
  const Pool& order;
  const Pool& values;
  const Op op;
  Dictionary* d = nullptr;
};

class MapSide {
 public:
  MapSide(const Case& c, const Pool& order, const Pool& values, const std::string& op)
      : c(c), order(order), values(values), op(opNamed(op)) {}
  void prepare() {
    if (op == Op::atGet)
      for (long i = 0; i < c.n; ++i) put(i);
  }
  void run() {
    long long found = 0;
    for (long i = 0; i < c.n; ++i) {
      if (op == Op::atPut) {
        put(i);
      } else {
        auto it = m.find(order[i]);
        // A null value counts as not found, to match the atGet test in DictionarySide.
        found += it != m.end() && it->second;
      }
    }
    bench::consume(found);
  }
  void finish() {
    for (auto& kv : m) {
      kv.first->delRef();
      kv.second->delRef();
    }
    m.clear();
  }

 private:
  // A new key takes a reference to itself and to its value. For a key already present only the
  // value changes: the old one is released, and the key is not counted again.
  void put(long i) {
    auto r = m.emplace(order[i], values[i]);
    if (r.second) {
      order[i]->newRef();
    } else {
      r.first->second->delRef();
      r.first->second = values[i];
    }
    values[i]->newRef();
  }

  const Case& c;
  const Pool& order;
  const Pool& values;
  const Op op;
  std::map<IObject*, IObject*, ByCmp> m;
};

// The median time of reps runs of one side.
template <class Side>
double medianOf(int reps, Side side) {
  // The lambdas capture side by reference, so the three steps work on one container.
  return bench::medianMicros(reps, [&] { side.prepare(); }, [&] { side.run(); }, [&] { side.finish(); });
}

// One op's figures in one case.
struct Figures {
  long n = 0;
  std::string reference;
  double mine = 0, ref = 0;
  // Above 1 the first container is the slower: 150 us against 100 us gives 1.5.
  double ratio() const { return mine / ref; }
};

}  // namespace

int main() {
  // With an odd number of repetitions the median is the true middle: rank 15 of 31 times, rank 3
  // of 7, counting from 0.
  const Case cases[] = {{1000, 31}, {100000, 7}};
  const char* ops[] = {"add", "find", "remove", "atPut", "atGet"};
  // A fixed seed gives the same key order on each run of the program.
  std::mt19937 rng(12345);
  std::map<std::string, Figures> worst;
  for (const Case& c : cases) {
    Pool order, values;
    for (long i = 0; i < c.n; ++i) {
      order.push_back(Integer::create(static_cast<int>(i)));
      values.push_back(Integer::create(static_cast<int>(-i)));
    }
    std::shuffle(order.begin(), order.end(), rng);
    auto report = [&](const char* op, const char* mine, double a, const char* ref, double b) {
      const Figures f{c.n, ref, a, b};
      std::printf("%-6s N=%-6ld %-10s %10.1f us   %-8s %10.1f us   ratio %5.2f\n", op, c.n, mine, a, ref, b, f.ratio());
      // n == 0 marks an operation without figures. It is tested first because its ratio would be 0
      // / 0, a NaN that no comparison could replace.
      if (worst[op].n == 0 || f.ratio() > worst[op].ratio()) worst[op] = f;
    };
    for (const char* op : {"add", "find", "remove"})
      report(op, "Btree", medianOf(c.reps, TreeSide(c, order, op)), "set", medianOf(c.reps, SetSide(c, order, op)));
    for (const char* op : {"atPut", "atGet"})
      report(op, "Dictionary", medianOf(c.reps, DictionarySide(c, order, values, op)), "map",
             medianOf(c.reps, MapSide(c, order, values, op)));
    // The pools' own references keep the objects alive while the sides run, so they are given up
    // last.
    for (Integer* i : order) i->delRef();
    for (Integer* i : values) i->delRef();
  }
  std::vector<std::pair<std::string, double>> summary;
  double largest = 0;
  // This array sets the output order, and its names must match those reported above: worst[op]
  // would insert empty figures for an unknown one.
  for (const char* op : ops) {
    const Figures& f = worst[op];
    summary.emplace_back(std::string(op) + "_n", static_cast<double>(f.n));
    summary.emplace_back(std::string(op) + "_us", f.mine);
    summary.emplace_back(f.reference + "_" + op + "_us", f.ref);
    summary.emplace_back(std::string("ratio_") + op, f.ratio());
    largest = std::max(largest, f.ratio());
  }
  summary.emplace_back("ratio", largest);
  std::printf(
      "medians in microseconds for N operations; the summary gives for each op the case of its larger ratio "
      "(<op>_n is its N)\n");
  bench::printSummary("tree", summary);
  return 0;
}
