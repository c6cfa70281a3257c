/*
 * Plays and stops a set of fireball flights under one parent object. The component switches the
 * parent and passes each call on to its points, and each point drives its own fireball through
 * tweens. No tween handles are kept, so stopping finds the tweens by their transform.
 */
#include "game/menu/fireballs_animation.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace game {

void FireballsAnimation::FireballAnimationPoint::Play() {
  sb::Transform* fireball = _fireball.Get();
  if (!fireball) return;
  fireball->GetGameObject().SetActive(false);
  // The reset happens while the fireball is hidden, so the jump back to the parent's origin isn't
  // seen and each flight starts from there.
  fireball->SetLocalPosition(sb::Vec3(0));
  fireball->GetGameObject().SetActive(true);
  // _speed is passed as a duration, so a larger value flies slower: with 2 and a delay of 0.5 the
  // fireball arrives after 2.5 seconds.
  sb::Tweens::MoveLocal(*fireball, _targetPosition, _speed).SetDelay(_moveToTargetDelay);
}

void FireballsAnimation::FireballAnimationPoint::Stop() {
  if (sb::Transform* fireball = _fireball.Get()) sb::Tweens::Kill(*fireball);
}

void FireballsAnimation::PlayFireballsAnimation() {
  if (_fireballsParent) _fireballsParent->GetGameObject().SetActive(true);
  for (FireballAnimationPoint& point : _animationPoints) point.Play();
}

void FireballsAnimation::StopFireballsAnimation() {
  // Hiding the parent hides the fireballs under it; their own active flags and positions stay as
  // they are until the next Play resets them.
  if (_fireballsParent) _fireballsParent->GetGameObject().SetActive(false);
  for (FireballAnimationPoint& point : _animationPoints) point.Stop();
}

void FireballsAnimation::FireballAnimationPoint::Reflect(sb::TypeBuilder<FireballAnimationPoint>& t) {
  t.Field("_targetPosition", &FireballAnimationPoint::_targetPosition)
      .Field("_upBounce", &FireballAnimationPoint::_upBounce)
      .Field("_speed", &FireballAnimationPoint::_speed)
      .Field("_fireball", &FireballAnimationPoint::_fireball)
      .Field("_moveToTargetDelay", &FireballAnimationPoint::_moveToTargetDelay)
      .Field("_startBounceDelay", &FireballAnimationPoint::_startBounceDelay);
}

void FireballsAnimation::Reflect(sb::TypeBuilder<FireballsAnimation>& t) {
  t.Field("_fireballsParent", &FireballsAnimation::_fireballsParent)
      .Field("_animationPoints", &FireballsAnimation::_animationPoints)
      .Method("PlayFireballsAnimation", &FireballsAnimation::PlayFireballsAnimation)
      .Method("StopFireballsAnimation", &FireballsAnimation::StopFireballsAnimation);
}

}  // namespace game
