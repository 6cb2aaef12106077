#pragma once
// Intrusive reference counting. An object starts with one reference owned by
// whoever created it; `create()` functions hand that reference to the
// autorelease pool, which drops it at the end of the frame unless someone
// retained the object meanwhile (a parent node, a RefPtr, an action).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  void release();
  Ref* autorelease();
  uint32_t referenceCount() const { return refCount_; }

 protected:
  Ref() = default;

 private:
  uint32_t refCount_ = 1;
};

// Objects handed over with autorelease(); drained once per frame by the director.
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  void add(Ref* object);
  void drain();
  size_t size() const { return objects_.size(); }
  bool contains(const Ref* object) const;

 private:
  std::vector<Ref*> objects_;
};

// Allocates T, runs its init(args...) and autoreleases it; null when init fails.
// The usual body of a class's static create().
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
  T* object = new T();
  if (object->init(static_cast<Args&&>(args)...)) {
    object->autorelease();
    return object;
  }
  delete object;
  return nullptr;
}

}  // namespace eng
