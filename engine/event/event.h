#pragma once
// Event<Args...>: an ordered multicast list of listeners.
//  - Listeners bound in scene data run first, then those added by code, each
//    group in the order of adding.
//  - Invoke works on a snapshot taken when it starts: listeners added during
//    an invocation wait for the next one, and a listener removed during it is
//    still called this time (it was in the snapshot).
//  - A listener whose owner object has been destroyed is skipped.
// Slot<Args...>: a single listener; assigning replaces it; calling empty is a no-op.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace sb {

// Identifies a listener added with a lambda, for removal.
struct Listener {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

template <class... Args>
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds owner->method; identified by (owner, method) for Remove.
  template <class O>
  void Add(O* owner, void (O::*method)(Args...)) {
    auto e = std::make_shared<Entry>();
    SetOwner(*e, owner);
    e->key = MethodKey(owner, method);
    e->fn = [owner, method](Args... args) { (owner->*method)(args...); };
    _code.push_back(std::move(e));
  }

  // Removes the first listener added as (owner, method); unknown pairs are ignored.
  template <class O>
  void Remove(O* owner, void (O::*method)(Args...)) {
    auto key = MethodKey(owner, method);
    for (auto it = _code.begin(); it != _code.end(); ++it) {
      if ((*it)->key == key) {
        _code.erase(it);
        return;
      }
    }
  }

  // Adds a callable; owner (may be null) decides liveness.
  template <class F>
  Listener Add(const Object* owner, F&& fn) {
    auto e = std::make_shared<Entry>();
    SetOwner(*e, owner);
    e->id = ++_nextId;
    e->fn = std::function<void(Args...)>(std::forward<F>(fn));
    _code.push_back(std::move(e));
    return Listener{_nextId};
  }

  void Remove(Listener l) {
    for (auto it = _code.begin(); it != _code.end(); ++it) {
      if ((*it)->id == l.id && l.id != 0) {
        _code.erase(it);
        return;
      }
    }
  }

  // A listener set up in scene data (the loader adds these).
  void AddBound(const Object* target, std::function<void(Args...)> fn) {
    auto e = std::make_shared<Entry>();
    SetOwner(*e, target);
    e->fn = std::move(fn);
    _bound.push_back(std::move(e));
  }

  // Removes listeners added by code; scene bindings stay.
  void RemoveAll() { _code.clear(); }
  size_t Count() const { return _bound.size() + _code.size(); }

  void Invoke(Args... args) {
    if (_bound.empty() && _code.empty()) return;
    // The snapshot goes on top of one stack shared by every event of this
    // signature, and comes off when the call ends; a nested Invoke (of this
    // event or another) works above it. No event keeps a buffer of its own,
    // so the first Invoke of a new object's event allocates nothing once the
    // stack has grown.
    auto& stack = SnapshotStack();
    const size_t start = stack.size();
    struct Pop {
      std::vector<std::shared_ptr<Entry>>& stack;
      size_t start;
      ~Pop() { stack.resize(start); }
    } pop{stack, start};
    stack.insert(stack.end(), _bound.begin(), _bound.end());
    stack.insert(stack.end(), _code.begin(), _code.end());
    const size_t end = stack.size();
    // Indexed and copied each time: a nested Invoke may grow the stack and move it.
    for (size_t i = start; i < end; ++i) {
      std::shared_ptr<Entry> e = stack[i];
      if (e->hasOwner && !(e->life && e->life->alive)) continue;
      e->fn(args...);
    }
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  // The bytes of an owner and a method, held in place: a handler removed in
  // the middle of a fight (a marker's target dies) builds nothing to find it.
  struct MethodId {
    unsigned char bytes[4 * sizeof(void*)] = {};
    bool operator==(const MethodId& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
  };
  struct Entry {
    std::function<void(Args...)> fn;
    std::shared_ptr<LifeToken> life;
    bool hasOwner = false;
    uint64_t id = 0;
    MethodId key;
  };

  template <class O>
  static void SetOwner(Entry& e, const O* owner) {
    if (!owner) return;
    const Object* o = detail::AsObject(owner);
    if (!o) return;
    e.hasOwner = true;
    e.life = o->Life();
  }

  template <class O, class M>
  static MethodId MethodKey(O* owner, M method) {
    static_assert(sizeof(owner) + sizeof(method) <= sizeof(MethodId::bytes), "a method pointer this wide needs a wider key");
    MethodId k;
    std::memcpy(k.bytes, &owner, sizeof(owner));
    std::memcpy(k.bytes + sizeof(owner), &method, sizeof(method));
    return k;
  }

  static std::vector<std::shared_ptr<Entry>>& SnapshotStack() {
    static std::vector<std::shared_ptr<Entry>> stack;
    return stack;
  }

  std::vector<std::shared_ptr<Entry>> _bound, _code;
  uint64_t _nextId = 0;
};

template <class... Args>
class Slot {
 public:
  template <class F>
  Slot& operator=(F&& fn) {
    _fn = std::function<void(Args...)>(std::forward<F>(fn));
    return *this;
  }
  Slot& operator=(std::nullptr_t) {
    _fn = nullptr;
    return *this;
  }
  void operator()(Args... args) const {
    if (_fn) _fn(args...);
  }
  explicit operator bool() const { return static_cast<bool>(_fn); }

 private:
  std::function<void(Args...)> _fn;
};

}  // namespace sb
