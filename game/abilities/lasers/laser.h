#pragma once
// Laser: the beam of the lasers ability. While on, it is a line from the
// laser object along its forward axis to whatever the beam hits on _layer
// (or, hitting nothing, a free end that catches up with full length
// _maxDistance), with a spark effect at the hit point. Every _cooldown
// seconds it strikes the ability target under the beam with the ability's
// damage, and every frame it shoves the target it touches away along the
// beam at _pushPower units per second.
//
// Off -> Show() -> waits _showLaserDelay -> On -> Hide() -> Off. The first
// damage tick comes one _cooldown after the beam comes on. The beam is cast
// after all updates of the frame, so a tick reads the previous frame's hit.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "engine/math/math.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_types.h"

namespace sb {
class Collider;
class LineRenderer;
class ParticleSystem;
}  // namespace sb

namespace game {

class AbbilityTarget;
class LasersAbbility;

class Laser : public sb::Component {
 public:
  // The beam came on / went off (content binds the beam's sounds here).
  sb::Event<> Shown;
  sb::Event<> Hidden;

  // The ability the hits are credited to.
  void Init(LasersAbbility* abbility);
  // Starts showing the beam, unless a show is already on its way.
  void Show();
  // Beam off at once: cancels a pending show, stops the effects, the line
  // and the damage ticks, forgets the hit.
  void Hide();
  // One damage tick on the target: a hit, then Die if it left no health.
  void OnTargetDetected(AbbilityTarget* target);

  bool IsEnabled() const { return _isEnabled; }
  bool IsShowing() const { return _showCoroutine.IsRunning(); }
  // The collider under the beam after the last cast, or null.
  sb::Collider* HitCollider() const { return _hitCollider.Get(); }
  const sb::RaycastHit& Hit() const { return _hit; }
  sb::LineRenderer* Line() const { return _lineRenderer.Get(); }

  void OnCreate() override;
  void OnLateUpdate() override;
  // The spark effect lives detached in world space; it goes with the laser.
  void OnDestroy() override;

  static void Reflect(sb::TypeBuilder<Laser>& t);

 private:
  sb::Routine ShowLaser();
  sb::Routine DamageLoop();
  void ShoveAlongBeam(sb::Collider& collider);

  sb::Ref<sb::ParticleSystem> _startEffect;
  sb::Ref<sb::ParticleSystem> _damageEffect;
  sb::Ref<sb::LineRenderer> _lineRenderer;
  sb::LayerMask _layer;
  float _showLaserDelay = 0.1f;
  float _maxDistance = 10;
  float _easing = 2;
  float _cooldown = 0.5f;
  float _pushPower = 5;

  sb::Ref<LasersAbbility> _abbility;
  sb::RaycastHit _hit;
  // The hit's collider as a Ref: a tick reads the previous frame's hit,
  // whose collider may have been destroyed since.
  sb::Ref<sb::Collider> _hitCollider;
  sb::RoutineHandle _showCoroutine;
  sb::RoutineHandle _damageCoroutine;
  sb::Vec3 _laserTargetPos{0};
  bool _isEnabled = false;
};

}  // namespace game
