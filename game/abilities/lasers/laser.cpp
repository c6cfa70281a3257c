/*
 * Runs a beam in two rhythms that share _hitCollider: OnLateUpdate recasts the ray each frame and
 * stores what it met, while DamageLoop strikes that collider once per cooldown. ShowLaser sets
 * _isEnabled after its delay, and both stay idle without it.
 */
#include "game/abilities/lasers/laser.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/time/time.h"
#include "game/abilities/lasers/lasers_abbility.h"
#include "game/combat/abbility_target.h"

namespace game {

void Laser::Init(LasersAbbility* abbility) { _abbility.Reset(abbility); }

void Laser::OnCreate() {
  if (_damageEffect) _damageEffect->GetTransform().SetParent(nullptr, true);
  if (_lineRenderer) {
    // Both points are written in world coordinates: 0 is the laser's origin, 1 the far end.
    _lineRenderer->SetUseWorldSpace(true);
    _lineRenderer->SetPositionCount(2);
  }
  Hide();
}

void Laser::OnDestroy() {
  if (_damageEffect) sb::Destroy(&_damageEffect->GetGameObject());
}

void Laser::Show() {
  if (_showCoroutine.IsRunning()) return;
  _showCoroutine = StartRoutine(ShowLaser());
}

void Laser::Hide() {
  if (_showCoroutine.IsRunning()) StopRoutine(_showCoroutine);
  _showCoroutine.Clear();
  // A loop left waiting would wake under the next Show's beam and tick
  // beside that beam's own loop, doubling the damage.
  if (_damageCoroutine.IsRunning()) StopRoutine(_damageCoroutine);
  _damageCoroutine.Clear();
  // Remembered before the flag drops, so Hidden fires just for a beam that had come on; cancelling
  // a pending show stays silent.
  const bool wasOn = _isEnabled;
  _isEnabled = false;
  if (_startEffect) _startEffect->Stop();
  if (_damageEffect) _damageEffect->Stop();
  _hit = sb::RaycastHit{};
  _hitCollider.Reset();
  if (_lineRenderer) _lineRenderer->SetEnabled(false);
  if (wasOn) Hidden.Invoke();
}

sb::Routine Laser::ShowLaser() {
  co_await sb::Wait::Seconds(_showLaserDelay);
  const sb::Vec3 origin = GetTransform().Position();
  if (_lineRenderer) {
    _lineRenderer->SetPosition(0, origin);
    // Both ends start at the origin, so the beam grows out of the laser instead of flashing at its
    // last end point.
    _lineRenderer->SetPosition(1, origin);
    _lineRenderer->SetEnabled(true);
  }
  // Cleared before Shown fires, so a listener that calls Hide finds no pending show to stop;
  // DamageLoop then ends at its first check of _isEnabled.
  _showCoroutine.Clear();
  _isEnabled = true;
  if (_startEffect) _startEffect->Play();
  Shown.Invoke();
  _damageCoroutine = StartRoutine(DamageLoop());
}

sb::Routine Laser::DamageLoop() {
  while (_isEnabled) {
    // The first pass finds nothing, as Hide emptied the Ref and no cast has followed yet.
    if (sb::Collider* collider = _hitCollider.Get())
      if (AbbilityTarget* target = collider->GetGameObject().GetComponent<AbbilityTarget>()) OnTargetDetected(target);
    co_await sb::Wait::Seconds(_cooldown);
  }
}

void Laser::OnTargetDetected(AbbilityTarget* target) {
  if (!_isEnabled || !target || !_abbility) return;
  target->TakeAttack(_abbility.Get());
  if (target->Health() <= 0) target->Die(_abbility.Get());
}

void Laser::ShoveAlongBeam(sb::Collider& collider) {
  // Only what an ability can strike gets shoved: the beam may end on a wall
  // or the floor, which must stay where the level put them.
  AbbilityTarget* target = collider.GetGameObject().GetComponent<AbbilityTarget>();
  if (!target || target->IsDead()) return;
  sb::Vec3 along = GetTransform().Forward();
  // Flattened before normalizing, so a tilted beam pushes level and still at full speed: 5 units
  // per second over a 0.02 s frame moves the target 0.1.
  along.y = 0;
  along = sb::SafeNormalize(along);
  collider.GetTransform().Translate(along * (_pushPower * sb::Time::DeltaTime()));
}

void Laser::OnLateUpdate() {
  if (!_isEnabled) return;
  const sb::Transform& t = GetTransform();
  const sb::Vec3 origin = t.Position();
  const sb::Vec3 forward = t.Forward();
  if (_lineRenderer) _lineRenderer->SetPosition(0, origin);

  const bool hit = GetScene().GetSystem<sb::PhysicsWorld>().Raycast(origin, forward, _hit, _maxDistance, _layer);
  _hitCollider.Reset(hit ? _hit.collider : nullptr);
  if (!hit) {
    // Stop and Play are called on a change of state only, so the sparks are not restarted every
    // frame.
    if (_damageEffect && _damageEffect->IsEmitting()) _damageEffect->Stop();
    _laserTargetPos = origin + forward * _maxDistance;
    if (_lineRenderer) {
      const sb::Vec3 end = _lineRenderer->GetPosition(1);
      // A lost hit lets the end drift out: easing 2 and a 0.02 s frame cover 4% of the remaining
      // way, so an end at 5 of 10 units moves to 5.2. The clamp keeps a long frame from
      // overshooting.
      _lineRenderer->SetPosition(1, sb::Lerp(end, _laserTargetPos, sb::Clamp01(_easing * sb::Time::DeltaTime())));
    }
    return;
  }
  if (_lineRenderer) _lineRenderer->SetPosition(1, _hit.point);
  if (_damageEffect) {
    _damageEffect->GetTransform().SetPosition(_hit.point);
    if (!_damageEffect->IsEmitting()) _damageEffect->Play();
  }
  // Shoved after line and sparks are placed, so both stay at the point that was cast.
  if (_hit.collider) ShoveAlongBeam(*_hit.collider);
}

void Laser::Reflect(sb::TypeBuilder<Laser>& t) {
  t.Field("_startEffect", &Laser::_startEffect)
      .Field("_damageEffect", &Laser::_damageEffect)
      .Field("_lineRenderer", &Laser::_lineRenderer)
      .Field("_layer", &Laser::_layer)
      .Field("_showLaserDelay", &Laser::_showLaserDelay)
      .Field("_maxDistance", &Laser::_maxDistance)
      .Field("_easing", &Laser::_easing)
      .Field("_cooldown", &Laser::_cooldown)
      .Field("_pushPower", &Laser::_pushPower)
      .Field("Shown", &Laser::Shown)
      .Field("Hidden", &Laser::Hidden)
      .Method("Show", &Laser::Show)
      .Method("Hide", &Laser::Hide);
}

}  // namespace game
