#pragma once
// AmmoPool: where a gun enemy's bullets come from and go back to. A thin
// layer over ObjectsPool<Ammo>: bullets are instances of _prefab, made on
// demand (nothing ahead of time), resting inactive as children of the pool's
// object, handed out active and detached. At most _capacity bullets rest;
// a bullet returning to a full pool is destroyed.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "game/enemies/objects_pool.h"

namespace sb {
class Prefab;
}

namespace game {

class Ammo;

class AmmoPool : public sb::Component {
 public:
  // A bullet, active and detached, ready to be placed and launched.
  Ammo* Get();
  // Takes a spent bullet back (every bullet of this pool calls it itself).
  void Add(Ammo* ammo);

  const ObjectsPool<Ammo>& Pool() const { return _pool; }
  int Capacity() const { return _capacity; }

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<AmmoPool>& t);

 private:
  Ammo* CreateItem();
  void OnAdd(Ammo* item);
  void OnTake(Ammo* item);
  static bool IsFree(Ammo* ammo);
  static void Destroy(Ammo* ammo);

  sb::Ref<sb::Prefab> _prefab;
  int _capacity = 10;
  ObjectsPool<Ammo> _pool;
};

}  // namespace game
