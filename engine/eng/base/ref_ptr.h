#pragma once
// Owning pointer over the intrusive count: holds one reference for its lifetime.
#include <utility>

namespace eng {

template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) {  // NOLINT: implicit on purpose, it reads like a raw pointer
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~RefPtr() { reset(); }

  RefPtr& operator=(T* p) {
    if (p) p->retain();
    T* old = std::exchange(p_, p);
    if (old) old->release();
    return *this;
  }
  RefPtr& operator=(const RefPtr& o) { return *this = o.p_; }
  RefPtr& operator=(RefPtr&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }

  void reset() {
    if (T* old = std::exchange(p_, nullptr)) old->release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const T* p) const { return p_ == p; }

 private:
  T* p_ = nullptr;
};

}  // namespace eng
