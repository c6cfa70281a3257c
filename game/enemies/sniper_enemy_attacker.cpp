#include "game/enemies/sniper_enemy_attacker.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"
#include "engine/time/time.h"
#include "game/combat/attacker.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/ammo.h"
#include "game/enemies/ammo_pool.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/enemies/gun_handling.h"
#include "game/enemies/sniper_animation_events_emmiter.h"
#include "game/player/player_controller.h"
#include "game/ui/palette_tint.h"

namespace game {

namespace {
// The sight's colours by what they warn of, as the palette names them.
constexpr std::string_view kAimRole = "sniper aim";
constexpr std::string_view kPrepareRole = "sniper prepare";
constexpr std::string_view kShotRole = "sniper sight";
}  // namespace

namespace {
constexpr float kThrowForce = 500;
}

void SniperEnemyAttacker::OnCreate() {
  _enemyController.Reset(GetComponent<EnemyController>());
  _attacker.Reset(GetComponent<game::Attacker>());
  if (!_line || !_eventEmmiter || !_bulletPool) {
    sb::Log::Error("SniperEnemyAttacker on '" + GetGameObject().Name() +
                   "': _line, _eventEmmiter or _bulletPool is not set");
    return;
  }
  // The line's own transform doubles as the muzzle, so the sight and the bullet start from the
  // same position and rotation.
  _shootPoint.Reset(&_line->GetTransform());
  _line->SetUseWorldSpace(true);
  // Point 0 is the muzzle and point 1 the far end; PlaceLine writes both by index.
  _line->SetPositionCount(2);
  _eventEmmiter->Aimed.Add(this, &SniperEnemyAttacker::OnAimed);
  _eventEmmiter->PreparedToShoot.Add(this, &SniperEnemyAttacker::OnPrepearedForShoot);
  _eventEmmiter->Shot.Add(this, &SniperEnemyAttacker::OnShot);
}

void SniperEnemyAttacker::OnFirstFrame() {
  if (_enemyController) _animationsController.Reset(_enemyController->AnimationsController());
  ShowLine(false);
}

// Fetches the animation layer on demand, so an attack that begins before OnFirstFrame can still
// find it.
EnemyAnimationsController* SniperEnemyAttacker::Animations() {
  if (!_animationsController && _enemyController) _animationsController.Reset(_enemyController->AnimationsController());
  return _animationsController.Get();
}

void SniperEnemyAttacker::Init(PlayerController* player) {
  EnemyAttacker::Init(player);
  // A null player clears the transform; LookAtPlayer then leaves both the facing and _lookAngle as
  // they were.
  _playerTransform.Reset(player ? &player->GetTransform() : nullptr);
}

void SniperEnemyAttacker::ShowLine(bool shown) {
  if (!_line) return;
  // Only a change from hidden to shown needs immediate placing, as LaserPosition skips a disabled
  // line and its points may be stale.
  const bool comingOn = shown && !_line->Enabled();
  _line->SetEnabled(shown);
  // Hidden, it was not kept in place.
  if (comingOn && _isAttack) PlaceLine();
}

void SniperEnemyAttacker::StopLoops() {
  // A stop and a new attack within one frame would otherwise leave the old
  // loops running beside the new ones (turning twice as fast, for one).
  for (sb::RoutineHandle* h : {&_enableLaserCoroutine, &_lookAtCoroutine, &_checkCoroutine, &_laserPositionCoroutine}) {
    if (h->IsRunning()) StopRoutine(*h);
    // Clearing the handle also covers routines that ended by themselves, so no old handle is
    // carried into the next attack.
    h->Clear();
  }
}

void SniperEnemyAttacker::Attack() {
  StopLoops();
  _isAttack = true;
  EnemyMover* mover = _enemyController ? _enemyController->EnemyMover() : nullptr;
  // The length is read once per attack: 2.5 + 1.5 = 4 units with the mover's defaults. A later
  // change of stopping distance shows up at the next Attack, and without a mover the length is 0.
  _lineLength = mover ? mover->StoppingDistance() : 0;
  _enableLaserCoroutine = StartRoutine(EnableLaser());
  // Started ahead of CheckForAttackAbbility, which depends on the _lookAngle written here.
  _lookAtCoroutine = StartRoutine(LookAtPlayer());
  // The firing animation goes on before the first aim check, so a player
  // already outside the allowed angle switches it off again at once instead
  // of being fired at by an animation that nothing else would stop.
  if (EnemyAnimationsController* animations = Animations()) animations->Punch();
  // Matches the Punch call above, so the check does not start the animation a second time while
  // the angle is allowed.
  _isShooting = true;
  _checkCoroutine = StartRoutine(CheckForAttackAbbility());
  _laserPositionCoroutine = StartRoutine(LaserPosition());
}

sb::Routine SniperEnemyAttacker::EnableLaser() {
  co_await sb::Wait::Seconds(_lineShowDelay);
  // The flag is tested again because the attack may have ended during the delay.
  if (_isAttack) ShowLine(true);
}

sb::Routine SniperEnemyAttacker::LookAtPlayer() {
  while (_isAttack) {
    if (sb::Transform* player = _playerTransform.Get()) {
      sb::Transform& self = GetTransform();
      // The stored angle is the one before this frame's turn, so the check judges the facing the
      // enemy had, not the one it has just taken.
      _lookAngle = TurnTowards(self, LevelDirection(self.Position(), player->Position()), _lookAtPlayerSpeed,
                               sb::Time::DeltaTime());
    }
    co_await sb::Wait::Frame();
  }
}

sb::Routine SniperEnemyAttacker::CheckForAttackAbbility() {
  while (_isAttack) {
    if (_lookAngle <= _allowedAngleToShoot) {
      if (!_isShooting) {
        _isShooting = true;
        if (EnemyAnimationsController* animations = Animations()) animations->Punch();
      }
    } else if (_isShooting) {
      _isShooting = false;
      if (EnemyAnimationsController* animations = Animations()) animations->Idle();
      ShowSightColor(_shotColor, kShotRole);
    }
    co_await sb::Wait::Frame();
  }
}

sb::Routine SniperEnemyAttacker::LaserPosition() {
  while (_isAttack) {
    // Most of an attack goes by with the sight off (before its delay, from a
    // shot to the next aim): a sight nobody sees needs no ray.
    if (_line && _line->Enabled()) PlaceLine();
    co_await sb::Wait::Frame();
  }
}

void SniperEnemyAttacker::PlaceLine() {
  if (!_line || !_shootPoint) return;
  const sb::Vec3 origin = _shootPoint->Position();
  const sb::Vec3 forward = _shootPoint->Forward();
  _line->SetPosition(0, origin);
  // Trigger colliders are ignored, so the sight passes through trigger volumes and ends on solid
  // colliders in _layer.
  const bool hit = GetScene().GetSystem<sb::PhysicsWorld>().Raycast(origin, forward, _hit, _lineLength, _layer,
                                                                    sb::QueryTriggerInteraction::Ignore);
  // A miss draws the full length: with _lineLength 4 the end lies 4 units ahead of the muzzle. A
  // hit without a collider keeps the previous end point.
  if (!hit) _line->SetPosition(1, origin + forward * _lineLength);
  else if (_hit.collider) _line->SetPosition(1, _hit.point);
}

// The aim and the last moment before the shot are told apart by colour
// alone; the colour-blind palette gives them colours that differ for every
// kind of colour vision, and the default palette keeps the designer's.
void SniperEnemyAttacker::ShowSightColor(const sb::Gradient& colors, std::string_view role) {
  if (!_line) return;
  PaletteTint* tint = _line->GetComponent<PaletteTint>();
  if (tint && tint->IsColorBlind())
    _line->SetColorGradient(tint->InPalette(colors, role));
  else
    _line->SetColorGradient(colors);
}

void SniperEnemyAttacker::OnAimed() {
  ShowLine(true);
  ShowSightColor(_aimColor, kAimRole);
}

void SniperEnemyAttacker::OnPrepearedForShoot() {
  if (_lookAtCoroutine.IsRunning()) StopRoutine(_lookAtCoroutine);
  _lookAtCoroutine.Clear();
  ShowSightColor(_prepareForShootColor, kPrepareRole);
}

void SniperEnemyAttacker::OnShot() {
  PlayerController* player = playerController.Get();
  if (!player || !_bulletPool || !_shootPoint) return;
  if (Ammo* ammo = _bulletPool->Get()) {
    ammo->GetTransform().SetPositionAndRotation(_shootPoint->Position(), _shootPoint->Rotation());
    ammo->Init(player->DamageReciever(), _attacker ? _attacker->Damage() : 0);
  }
  if (_shotEffect) _shotEffect->Play();
  Fired.Invoke();
  ShowLine(false);
  ShowSightColor(_shotColor, kShotRole);
  if (!_lookAtCoroutine.IsRunning()) _lookAtCoroutine = StartRoutine(LookAtPlayer());
}

void SniperEnemyAttacker::StopAttack() {
  // Cleared first, so anything still waiting on the flag sees the attack as over while the sight,
  // animation and routines are shut down.
  _isAttack = false;
  ShowLine(false);
  if (_animationsController) _animationsController->Idle();
  StopLoops();
}

void SniperEnemyAttacker::ThrowWeapon() {
  ShowLine(false);
  if (_gun) ThrowWeaponAway(*_gun, GetTransform(), kThrowForce);
}

void SniperEnemyAttacker::Reflect(sb::TypeBuilder<SniperEnemyAttacker>& t) {
  t.Field("_eventEmmiter", &SniperEnemyAttacker::_eventEmmiter)
      .Field("_line", &SniperEnemyAttacker::_line)
      .Field("_lineShowDelay", &SniperEnemyAttacker::_lineShowDelay)
      .Field("_gun", &SniperEnemyAttacker::_gun)
      .Field("_layer", &SniperEnemyAttacker::_layer)
      .Field("_lookAtPlayerSpeed", &SniperEnemyAttacker::_lookAtPlayerSpeed)
      .Field("_aimColor", &SniperEnemyAttacker::_aimColor)
      .Field("_prepareForShootColor", &SniperEnemyAttacker::_prepareForShootColor)
      .Field("_shotColor", &SniperEnemyAttacker::_shotColor)
      .Field("_allowedAngleToShoot", &SniperEnemyAttacker::_allowedAngleToShoot)
      .Field("_bulletPool", &SniperEnemyAttacker::_bulletPool)
      .Field("_shotEffect", &SniperEnemyAttacker::_shotEffect)
      .Field("Fired", &SniperEnemyAttacker::Fired)
      .Method("OnAimed", &SniperEnemyAttacker::OnAimed)
      .Method("OnPrepearedForShoot", &SniperEnemyAttacker::OnPrepearedForShoot)
      .Method("OnShot", &SniperEnemyAttacker::OnShot);
}

}  // namespace game
