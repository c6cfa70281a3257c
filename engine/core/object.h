#pragma once
// Object: the base of everything that lives in a scene or as an asset.
// Ref<T>: a non-owning reference that reads as empty once its target is destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace sb {

// Shared between an object and every Ref to it; outlives the object so a
// stale Ref can still ask whether its target exists.
struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  uint32_t InstanceId() const { return _id; }
  bool IsAlive() const { return _life->alive; }
  const std::shared_ptr<LifeToken>& Life() const { return _life; }

 protected:
  // Called by the owner once the object is gone for the game: every Ref to it
  // reads empty from here on, even before the memory is released.
  void MarkDestroyed() { _life->alive = false; }

 private:
  friend class Scene;
  friend class Assets;
  std::string _name;
  std::shared_ptr<LifeToken> _life;
  uint32_t _id;
};

namespace detail {
template <class T>
const Object* AsObject(const T* p) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return p;
  } else {
    return dynamic_cast<const Object*>(p);
  }
}
}  // namespace detail

// Ref<T> works for any T that is an Object or an interface implemented by one.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  void Reset(T* p = nullptr) {
    _ptr = p;
    const Object* o = p ? detail::AsObject(p) : nullptr;
    _life = o ? o->Life() : nullptr;
    if (p && !o) _life.reset(), _ptr = nullptr;
  }

  T* Get() const { return (_life && _life->alive) ? _ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator!() const { return Get() == nullptr; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator!=(std::nullptr_t) const { return Get() != nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return Get() == o.Get();
  }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  T* _ptr = nullptr;
  std::shared_ptr<LifeToken> _life;
};

}  // namespace sb
