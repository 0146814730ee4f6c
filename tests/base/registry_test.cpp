// The dependents registry: registration, change notification, clean-up on
// destruction, and the dictionaries' life.
#include <string>

#include "support.h"

namespace {

// Records every update it receives as "dependent<-model:aspect".
class Watcher : public IObject {
  DECLARE_DYNCREATE(Watcher)

 public:
  static Watcher* make(char name) {
    Watcher* w = static_cast<Watcher*>(createByRecord(RUNTIME_CLASS(Watcher)));
    w->name = name;
    return w;
  }
  // The model is cast to Watcher and the aspect read as a C string, so tests here must change
  // Watchers and pass text.
  void update(IObject* model, void* aspect) override {
    log += std::string(1, name) + "<-" + static_cast<Watcher*>(model)->name + ":" + static_cast<const char*>(aspect) + " ";
  }
  char name = '?';
  // One log shared by the watchers, so the order of updates across them can be compared as one
  // string.
  static std::string log;
};
IMPLEMENT_DYNCREATE(Watcher, IObject)
std::string Watcher::log;

struct RegistryProbe : IObject {
  static bool exists() { return m_Dependents != nullptr || m_DependsOn != nullptr; }
  // Adds up the entries of both dictionaries, so a single pair of two objects counts as 2.
  static long entries() { return m_Dependents ? m_Dependents->size() + m_DependsOn->size() : 0; }
};

class Registry : public testing::Test {
 protected:
  void SetUp() override {
    Watcher::log.clear();
    a = Watcher::make('a');
    b = Watcher::make('b');
    c = Watcher::make('c');
  }
  // A test that destroys a watcher early must set its pointer to null, or it would be released
  // twice here. With the watchers gone the registry must be gone too, so clean-up is checked after
  // each test.
  void TearDown() override {
    for (Watcher* w : {a, b, c})
      if (w) w->delRef();
    EXPECT_FALSE(RegistryProbe::exists()) << "the registry outlived its last entries";
  }
  // Takes over the caller's reference to the list and gives it up. A missing list reads "null", an
  // empty one gives an empty string.
  std::string namesOf(OrderedCollection* list) {
    std::string s;
    if (!list) return "null";
    list->eachDo(
        [](IObject* e, void* out) -> IObject* {
          *static_cast<std::string*>(out) += static_cast<Watcher*>(e)->name;
          return nullptr;
        },
        &s);
    list->delRef();
    return s;
  }
  Watcher* a = nullptr;
  Watcher* b = nullptr;
  Watcher* c = nullptr;
};

// An array, since a string literal does not convert to a plain void* like the aspect of update.
char kAspect[] = "x";

}  // namespace

TEST_F(Registry, UpdatesReachEachDependentOnceInRegistrationOrder) {
  EXPECT_EQ(c, a->addDependent(c));
  a->addDependent(b);
  a->addDependent(c);
  a->changed(kAspect);
  EXPECT_EQ("c<-a:x b<-a:x ", Watcher::log);
  EXPECT_EQ("cb", namesOf(a->dependents()));
  EXPECT_EQ("a", namesOf(b->isDependentOn()));
  Watcher::log.clear();
  a->changedWith(kAspect);
  EXPECT_EQ("c<-a:x b<-a:x ", Watcher::log);
  EXPECT_EQ(1, refs(b)) << "the registry holds no reference";
}

TEST_F(Registry, SelfDependence) {
  a->addDependent(a);
  a->changed(kAspect);
  EXPECT_EQ("a<-a:x ", Watcher::log);
  EXPECT_EQ("a", namesOf(a->isDependentOn()));
}

TEST_F(Registry, DestructionRemovesADependent) {
  a->addDependent(b);
  a->addDependent(c);
  b->delRef();
  b = nullptr;
  a->changed(kAspect);
  EXPECT_EQ("c<-a:x ", Watcher::log);
  EXPECT_EQ("c", namesOf(a->dependents()));
  // A destroyed model leaves its dependents' lists too.
  a->delRef();
  a = nullptr;
  EXPECT_EQ("", namesOf(c->isDependentOn()));
}

// b depending on a makes two entries. Destroying a drops its own and empties b's, leaving 1;
// destroying b drops that one and the dictionaries with it. c then brings them back by depending
// on itself.
TEST_F(Registry, DictionariesGoWithTheLastPairAndReturn) {
  EXPECT_FALSE(RegistryProbe::exists());
  b->dependsOn(a);
  EXPECT_TRUE(RegistryProbe::exists());
  EXPECT_EQ(2, RegistryProbe::entries());
  a->delRef();
  a = nullptr;
  EXPECT_EQ(1, RegistryProbe::entries()) << "b's emptied entry stays until b goes";
  b->delRef();
  b = nullptr;
  EXPECT_FALSE(RegistryProbe::exists());
  c->addDependent(c);
  EXPECT_TRUE(RegistryProbe::exists());
  c->delRef();
  c = nullptr;
}

// For a watcher, removeDependent answers the receiver whether or not anything was removed, so the
// lists have to show the effect. dependsOn and stopDependingOn work on the same pair from the
// dependent's side.
TEST_F(Registry, RemovingDependents) {
  EXPECT_EQ("null", namesOf(a->dependents())) << "never registered";
  EXPECT_EQ(a, a->removeDependent(b)) << "nothing registered at all";
  a->addDependent(b);
  EXPECT_EQ(a, a->removeDependent(c)) << "not a dependent";
  EXPECT_EQ(a, a->removeDependent(b));
  EXPECT_EQ("", namesOf(a->dependents())) << "an emptied entry gives an empty collection";
  EXPECT_EQ("", namesOf(b->isDependentOn()));
  a->changed(kAspect);
  EXPECT_EQ("", Watcher::log);
  b->dependsOn(a);
  b->stopDependingOn(a);
  EXPECT_EQ("", namesOf(a->dependents()));
  EXPECT_EQ(2, RegistryProbe::entries()) << "removeDependent keeps the entries";
}

// The refusal holds for a node or pointer on either side of the pair, and a refused call must not
// create the dictionaries.
TEST_F(Registry, TreeNodesAndPointersAreRefused) {
  Integer* i = Integer::create(1);
  BtreeNode* node = BtreeNode::create(i);
  IPointer* pointer = IPointer::create(a);
  EXPECT_EQ(nullptr, a->addDependent(nullptr));
  EXPECT_EQ(nullptr, a->addDependent(node));
  EXPECT_EQ(nullptr, node->addDependent(a));
  EXPECT_EQ(nullptr, a->addDependent(pointer));
  EXPECT_EQ(nullptr, pointer->addDependent(a));
  EXPECT_EQ(nullptr, pointer->removeDependent(a));
  EXPECT_EQ(nullptr, node->dependents());
  EXPECT_FALSE(RegistryProbe::exists());
  for (IObject* o : {static_cast<IObject*>(node), static_cast<IObject*>(pointer), static_cast<IObject*>(i)})
    o->delRef();
}
