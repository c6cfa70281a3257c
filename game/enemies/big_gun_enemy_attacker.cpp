/*
 * Runs an enemy that keeps turning towards the player while its animation events fire bullets.
 * Attack raises _isAttack, starts the turning routine and the punch animation; each event from
 * _punchEventEmmiter then calls Shoot, which takes a bullet from the pool, aims it, launches it
 * and reports the shot. StopAttack only lowers the flag and asks for idle, so the routine ends by
 * itself. Without a player Shoot returns before it takes a bullet.
 */
#include "game/enemies/big_gun_enemy_attacker.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"
#include "engine/time/time.h"
#include "game/combat/attacker.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/ammo.h"
#include "game/enemies/ammo_pool.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/gun_handling.h"
#include "game/player/animation_event_emmiter.h"
#include "game/player/player_controller.h"

namespace game {

namespace {
constexpr float kThrowForce = 750;
}

void BigGunEnemyAttacker::OnCreate() {
  _attacker.Reset(GetComponent<game::Attacker>());
  _enemyController.Reset(GetComponent<EnemyController>());
  // These three are needed for a shot, so if one is missing the event stays unbound. _gun and
  // _shotEffect are optional and are checked where they are used.
  if (!_punchEventEmmiter || !_ammoSpawnPoint || !_ammoPool) {
    sb::Log::Error("BigGunEnemyAttacker on '" + GetGameObject().Name() +
                   "': _punchEventEmmiter, _ammoSpawnPoint or _ammoPool is not set");
    return;
  }
  // Bound to the virtual Shoot: a super big gun fires its fan.
  _punchEventEmmiter->Invoked.Add(this, &BigGunEnemyAttacker::Shoot);
}

void BigGunEnemyAttacker::OnFirstFrame() {
  if (_enemyController) _animationsController.Reset(_enemyController->AnimationsController());
}

void BigGunEnemyAttacker::Init(PlayerController* player) {
  EnemyAttacker::Init(player);
  // A null player clears the old transform too, so the turning loop does not go on following the
  // previous player.
  _playerTransform.Reset(player ? &player->GetTransform() : nullptr);
}

void BigGunEnemyAttacker::Attack() {
  // The flag has to be up before the routine starts, or its loop could end at once.
  _isAttack = true;
  // One turning loop at a time: a stop and a new attack within one frame
  // would otherwise leave the old loop running beside the new one.
  if (_lookAtCoroutine.IsRunning()) StopRoutine(_lookAtCoroutine);
  _lookAtCoroutine = StartRoutine(LookAtPlayer());
  // Covers an Attack that comes before OnFirstFrame has fetched the animations controller.
  if (!_animationsController && _enemyController) _animationsController.Reset(_enemyController->AnimationsController());
  if (_animationsController) _animationsController->Punch();
}

void BigGunEnemyAttacker::StopAttack() {
  _isAttack = false;
  if (_animationsController) _animationsController->Idle();
}

// Turns one step per frame, scaled by the frame time. A missing player only skips the step, so the
// loop goes on until the flag drops.
sb::Routine BigGunEnemyAttacker::LookAtPlayer() {
  while (_isAttack) {
    if (sb::Transform* player = _playerTransform.Get()) {
      sb::Transform& self = GetTransform();
      TurnTowards(self, LevelDirection(self.Position(), player->Position()), _lookAtPlayerSpeed,
                  sb::Time::DeltaTime());
    }
    co_await sb::Wait::Frame();
  }
}

// With no target the bullet still flies and is spent on the first solid collider, but hurts
// nobody. With no attacker component its damage is 0.
void BigGunEnemyAttacker::Launch(Ammo& ammo) {
  PlayerController* player = playerController.Get();
  ammo.Init(player ? player->DamageReciever() : nullptr, _attacker ? _attacker->Damage() : 0);
}

void BigGunEnemyAttacker::ReportShot() {
  if (_shotEffect) _shotEffect->Play();
  Fired.Invoke();
}

void BigGunEnemyAttacker::Shoot() {
  if (!playerController || !_ammoPool || !_ammoSpawnPoint) return;
  Ammo* ammo = _ammoPool->Get();
  // No bullet also means no muzzle flash and no Fired event.
  if (!ammo) return;
  sb::Transform& t = ammo->GetTransform();
  const sb::Vec3 muzzle = _ammoSpawnPoint->Position();
  t.SetPosition(muzzle);
  // Without a player transform the muzzle is aimed at itself, which leaves no direction and leads
  // to the fallbacks below.
  sb::Vec3 aim = LevelDirection(muzzle, _playerTransform ? _playerTransform->Position() : muzzle);
  // A player standing right on the muzzle's vertical: fire straight ahead.
  if (aim == sb::Vec3(0)) aim = LevelDirection(sb::Vec3(0), _ammoSpawnPoint->Forward());
  // A muzzle pointing straight up or down has no level direction either, so the enemy's own
  // forward is the last choice.
  if (aim == sb::Vec3(0)) aim = GetTransform().Forward();
  t.SetForward(aim);
  // Position and direction must be set by now, because Ammo::Init moves the bullet its first step
  // along its forward axis at once.
  Launch(*ammo);
  ReportShot();
}

void BigGunEnemyAttacker::ThrowWeapon() {
  if (!_gun) return;
  ThrowWeaponAway(*_gun, GetTransform(), kThrowForce);
}

void BigGunEnemyAttacker::Reflect(sb::TypeBuilder<BigGunEnemyAttacker>& t) {
  t.Field("_punchEventEmmiter", &BigGunEnemyAttacker::_punchEventEmmiter)
      .Field("_ammoSpawnPoint", &BigGunEnemyAttacker::_ammoSpawnPoint)
      .Field("_ammoPool", &BigGunEnemyAttacker::_ammoPool)
      .Field("_gun", &BigGunEnemyAttacker::_gun)
      .Field("_lookAtPlayerSpeed", &BigGunEnemyAttacker::_lookAtPlayerSpeed)
      .Field("_shotEffect", &BigGunEnemyAttacker::_shotEffect)
      .Field("Fired", &BigGunEnemyAttacker::Fired)
      .Method("Shoot", &BigGunEnemyAttacker::Shoot);
}

}  // namespace game
