/*
 * Checks reference counting through a counter of live objects and the counts themselves. New
 * objects start out held by a shared autorelease pool, a RefPtr or a parent node adds a reference
 * of its own, and draining the pool gives up the pool's share. The pool is one instance for all
 * tests, so each test drains it first.
 */
#include <gtest/gtest.h>

#include "eng/base/ref.h"
#include "eng/base/ref_ptr.h"
#include "eng/scene/node.h"

namespace {

struct Probe : eng::Ref {
  static int alive;
  Probe() { ++alive; }
  ~Probe() override { --alive; }
  bool init() { return true; }
};
int Probe::alive = 0;

TEST(Objects, AutoreleasedObjectDiesAtDrainUnlessRetained) {
  auto& pool = eng::AutoreleasePool::instance();
  pool.drain();
  Probe* kept = eng::makeAutoreleased<Probe>();
  eng::makeAutoreleased<Probe>();
  EXPECT_EQ(Probe::alive, 2);
  eng::RefPtr<Probe> owner(kept);
  // One reference is the pool's and one is owner's; the drain below takes away the first.
  EXPECT_EQ(kept->referenceCount(), 2u);
  pool.drain();
  EXPECT_EQ(Probe::alive, 1);
  EXPECT_EQ(kept->referenceCount(), 1u);
  owner.reset();
  EXPECT_EQ(Probe::alive, 0);
}

TEST(Objects, RefPtrCopiesMovesAndReassigns) {
  eng::AutoreleasePool::instance().drain();
  eng::RefPtr<Probe> a(eng::makeAutoreleased<Probe>());
  eng::RefPtr<Probe> b(eng::makeAutoreleased<Probe>());
  eng::AutoreleasePool::instance().drain();
  eng::RefPtr<Probe> c = a;
  EXPECT_EQ(a->referenceCount(), 2u);
  eng::RefPtr<Probe> d = std::move(c);
  EXPECT_FALSE(c);
  EXPECT_EQ(a->referenceCount(), 2u);
  d = b;  // drops the second reference to a
  EXPECT_EQ(a->referenceCount(), 1u);
  a = a.get();  // self-assignment keeps the object
  EXPECT_EQ(Probe::alive, 2);
  a.reset();
  b.reset();
  d.reset();
  EXPECT_EQ(Probe::alive, 0);
}

TEST(Objects, ParentKeepsChildAlive) {
  eng::AutoreleasePool::instance().drain();
  eng::RefPtr<eng::Node> parent(eng::Node::create());
  eng::Node* child = eng::Node::create();
  parent->addChild(child);
  eng::AutoreleasePool::instance().drain();
  // `child` is a raw pointer, so the one reference left is the parent's.
  EXPECT_EQ(child->referenceCount(), 1u);
  EXPECT_EQ(child->getParent(), parent.get());
}

}  // namespace
