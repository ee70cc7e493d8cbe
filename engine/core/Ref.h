#pragma once
// Weak references to scene objects and their components.
//
// A Ref tests as empty once the object it names has been removed from the
// scene (at once, not at the end of the frame), so behaviours can keep
// references across ticks without ever touching a removed object.
#include <memory>

namespace fh {

class GameObject;

// Every scene object owns one life token; a Ref watches it.
struct LifeToken {};

template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }  // NOLINT: implicit on purpose, like a pointer

  void reset(T* p = nullptr) {
    ptr_ = p;
    if (p) life_ = p->lifeToken(); else life_.reset();
  }
  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  Ref& operator=(T* p) { reset(p); return *this; }

 private:
  std::weak_ptr<LifeToken> life_;
  T* ptr_ = nullptr;
};

}  // namespace fh
