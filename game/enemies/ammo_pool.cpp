/*
 * Supplies bullets by plugging its own create, add, take and free callbacks into ObjectsPool. A
 * created bullet is subscribed to Add, so it comes back without the shooter's help: Ammo::Spend
 * raises OnDestroyed, and that event calls Add. OnCreate has to run before the first Get, because
 * it sets the callbacks up.
 */
#include "game/enemies/ammo_pool.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/data/read_context.h"
#include "engine/services/log.h"
#include "game/enemies/ammo.h"

namespace game {

void AmmoPool::OnCreate() {
  // The lambdas capture this, so the pool object must not be used after this component is gone.
  _pool = ObjectsPool<Ammo>([this] { return CreateItem(); }, [this](Ammo* a) { OnAdd(a); },
                            [this](Ammo* a) { OnTake(a); }, &AmmoPool::IsFree, &AmmoPool::Destroy, _capacity);
}

Ammo* AmmoPool::Get() { return _pool.Get(); }

void AmmoPool::Add(Ammo* ammo) { _pool.Add(ammo); }

// Makes one bullet and ties it to this pool. Each failure is logged and gives null, which
// BigGunEnemyAttacker::Shoot checks for before firing.
Ammo* AmmoPool::CreateItem() {
  if (!_prefab) {
    sb::Log::Error("AmmoPool on '" + GetGameObject().Name() + "': _prefab is not set");
    return nullptr;
  }
  sb::GameObject* instance = GetScene().Instantiate(*_prefab, &GetTransform(), true);
  Ammo* ammo = instance ? instance->GetComponent<Ammo>() : nullptr;
  if (!ammo) {
    sb::Log::Error("AmmoPool on '" + GetGameObject().Name() + "': _prefab has no Ammo on its root");
    // An instance without Ammo could never be handed out or returned, so it is removed instead of
    // piling up under the pool.
    if (instance) sb::Destroy(instance);
    return nullptr;
  }
  ammo->OnDestroyed.Add(this, &AmmoPool::Add);
  return ammo;
}

void AmmoPool::OnAdd(Ammo* item) {
  item->GetGameObject().SetActive(false);
  item->GetTransform().SetParent(&GetTransform(), true);
}

void AmmoPool::OnTake(Ammo* item) {
  item->GetGameObject().SetActive(true);
  item->GetTransform().SetParent(nullptr, true);
}

// An inactive parent also makes a bullet count as free, since the whole hierarchy is checked.
bool AmmoPool::IsFree(Ammo* ammo) { return !ammo->GetGameObject().ActiveInHierarchy(); }

void AmmoPool::Destroy(Ammo* ammo) { sb::Destroy(&ammo->GetGameObject()); }

void AmmoPool::Reflect(sb::TypeBuilder<AmmoPool>& t) {
  t.Field("_prefab", &AmmoPool::_prefab).Field("_capacity", &AmmoPool::_capacity);
  t.CustomRead([](AmmoPool& p, const sb::Json&, sb::ReadContext& ctx) {
    if (p._capacity < 0) return ctx.FailMessage("AmmoPool: '_capacity' must not be negative");
    return true;
  });
}

}  // namespace game
