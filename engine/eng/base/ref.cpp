#include "eng/base/ref.h"

#include <algorithm>
#include <cassert>

#include "eng/base/log.h"

namespace eng {

Ref::~Ref() = default;

void Ref::retain() {
  assert(refCount_ > 0);
  ++refCount_;
}

void Ref::release() {
  assert(refCount_ > 0);
  if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
  // Releasing may autorelease more objects (a destructor creating helpers):
  // those wait for the next drain.
  std::vector<Ref*> batch;
  batch.swap(objects_);
  for (Ref* object : batch) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
