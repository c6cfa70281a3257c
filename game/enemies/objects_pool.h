#pragma once
// ObjectsPool<T>: a bounded first-in first-out pool of scene objects (bullets
// and anything else that is spawned often and lives briefly).
//
// Items are handed out by pointer and held as Ref<T>, so an item destroyed
// behind the pool's back simply drops out of it. The pool keeps at most
// `capacity` items; an item added to a full pool is refused and handed to
// onDestroy. Get() prefers the free item that has rested longest, creates a
// new one while the pool is below capacity, and otherwise hands out the
// front item whether free or not. Newly created items skip onAdd: they enter
// the queue only when they are added back.
//
// The queue is a ring of `capacity` slots allocated once, so a steady
// take-and-return cycle never touches the heap.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace game {

template <class T>
class ObjectsPool {
 public:
  using CreateFunction = std::function<T*()>;
  using ItemAction = std::function<void(T*)>;
  using FreeCondition = std::function<bool(T*)>;

  ObjectsPool() = default;
  ObjectsPool(CreateFunction createFunction, ItemAction onAdd, ItemAction onTake, FreeCondition isFreeCondition,
              ItemAction onDestroy, int capacity)
      : _createFunction(std::move(createFunction)),
        _onAdd(std::move(onAdd)),
        _onTake(std::move(onTake)),
        _isFreeCondition(std::move(isFreeCondition)),
        _onDestroy(std::move(onDestroy)),
        _capacity(capacity > 0 ? capacity : 0),
        _items(static_cast<size_t>(_capacity)) {}

  // Puts item at the back of the queue and calls onAdd, or, when the pool
  // already holds `capacity` items, calls onDestroy instead.
  void Add(T* item) {
    if (!item) return;
    if (_count >= _capacity) {
      if (_onDestroy) _onDestroy(item);
      return;
    }
    PushBack(item);
    if (_onAdd) _onAdd(item);
  }

  // An item, after onTake: a free pooled one if there is any, else a new one
  // while below capacity, else the front one.
  T* Get() {
    T* item = nullptr;
    if (_count > 0) item = TryGetFreeItem();
    if (!item) {
      if (_count < _capacity || _count == 0) item = CreateItem();
      else item = PopFront();
    }
    if (item && _onTake) _onTake(item);
    return item;
  }

  // Items resting in the queue.
  int Count() const { return _count; }
  int Capacity() const { return _capacity; }
  // The queued item at position i from the front (0 = next in line).
  T* At(int i) const { return _items[Slot(i)].Get(); }

 private:
  T* CreateItem() { return _createFunction ? _createFunction() : nullptr; }

  // One pass over the queue: non-free items go back to the end in their
  // order, so a pass that finds nothing leaves the order as it was.
  T* TryGetFreeItem() {
    for (int n = _count; n > 0; --n) {
      sb::Ref<T> front = std::move(_items[Slot(0)]);
      _head = Slot(1);
      --_count;
      T* item = front.Get();
      if (!item) continue;  // destroyed elsewhere: forget it
      if (!_isFreeCondition || _isFreeCondition(item)) return item;
      PushBack(item);
    }
    return nullptr;
  }

  T* PopFront() {
    while (_count > 0) {
      sb::Ref<T> front = std::move(_items[Slot(0)]);
      _head = Slot(1);
      --_count;
      if (T* item = front.Get()) return item;
    }
    return CreateItem();
  }

  void PushBack(T* item) {
    _items[Slot(_count)].Reset(item);
    ++_count;
  }

  size_t Slot(int i) const { return static_cast<size_t>((_head + i) % _capacity); }

  CreateFunction _createFunction;
  ItemAction _onAdd;
  ItemAction _onTake;
  FreeCondition _isFreeCondition;
  ItemAction _onDestroy;
  int _capacity = 0;
  std::vector<sb::Ref<T>> _items;
  int _head = 0;
  int _count = 0;
};

}  // namespace game
