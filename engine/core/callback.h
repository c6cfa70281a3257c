#pragma once
// Callback<R(Args...)>: a move-only callable for the callbacks the engine
// keeps during play (tween callbacks, routine wait conditions). Callables of
// up to kInlineBytes live inside the Callback; bigger ones (a lambda holding
// a couple of Refs and another callback, say) go to a recycled block of the
// block pool instead of the heap, so setting a callback every hit of a fight
// allocates nothing once the pool has grown. Empty when default-made, made
// from nullptr or from an empty std::function or null function pointer;
// calling an empty Callback is a fault, as with std::function.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/block_pool.h"

namespace sb {

template <class Signature>
class Callback;

namespace detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace detail

template <class R, class... Args>
class Callback<R(Args...)> {
 public:
  static constexpr std::size_t kInlineBytes = 32;

  Callback() noexcept = default;
  Callback(std::nullptr_t) noexcept {}
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, Callback> && std::is_invocable_r_v<R, D&, Args...>>>
  Callback(F&& f) {
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || detail::IsStdFunction<D>::value) {
      if (!f) return;
    }
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
      _ops = &kInlineOps<D>;
    } else {
      void* block = detail::PoolAllocate(sizeof(D));
      D* d = nullptr;
      try {
        d = ::new (block) D(std::forward<F>(f));
      } catch (...) {
        detail::PoolFree(block, sizeof(D));
        throw;
      }
      ::new (static_cast<void*>(_storage)) D*(d);
      _ops = &kPooledOps<D>;
    }
  }

  Callback(Callback&& o) noexcept { Take(o); }
  Callback& operator=(Callback&& o) noexcept {
    if (this != &o) {
      Reset();
      Take(o);
    }
    return *this;
  }
  Callback& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;
  ~Callback() { Reset(); }

  explicit operator bool() const noexcept { return _ops != nullptr; }
  R operator()(Args... args) const { return _ops->invoke(const_cast<unsigned char*>(_storage), std::forward<Args>(args)...); }

  void Reset() noexcept {
    if (_ops) _ops->destroy(_storage);
    _ops = nullptr;
  }

 private:
  struct Ops {
    R (*invoke)(void* storage, Args&&... args);
    // Moves the callable out of `from` into the empty `to` and ends it in `from`.
    void (*relocate)(void* from, void* to) noexcept;
    void (*destroy)(void* storage) noexcept;
  };

  template <class D>
  static constexpr bool kFitsInline = sizeof(D) <= kInlineBytes && alignof(D) <= alignof(std::max_align_t) &&
                                      std::is_nothrow_move_constructible_v<D>;

  template <class D>
  static constexpr Ops kInlineOps = {
      [](void* s, Args&&... args) -> R { return std::invoke(*static_cast<D*>(s), std::forward<Args>(args)...); },
      [](void* from, void* to) noexcept {
        ::new (to) D(std::move(*static_cast<D*>(from)));
        static_cast<D*>(from)->~D();
      },
      [](void* s) noexcept { static_cast<D*>(s)->~D(); },
  };

  template <class D>
  static constexpr Ops kPooledOps = {
      [](void* s, Args&&... args) -> R {
        return std::invoke(**static_cast<D**>(s), std::forward<Args>(args)...);
      },
      [](void* from, void* to) noexcept { ::new (to) D*(*static_cast<D**>(from)); },
      [](void* s) noexcept {
        D* d = *static_cast<D**>(s);
        d->~D();
        detail::PoolFree(d, sizeof(D));
      },
  };

  void Take(Callback& o) noexcept {
    if (!o._ops) return;
    o._ops->relocate(o._storage, _storage);
    _ops = o._ops;
    o._ops = nullptr;
  }

  alignas(std::max_align_t) unsigned char _storage[kInlineBytes];
  const Ops* _ops = nullptr;
};

}  // namespace sb
