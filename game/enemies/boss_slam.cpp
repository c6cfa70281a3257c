/*
 * A single countdown, _timer, drives both phases of the slam, and _telegraphing tells them apart.
 * When it runs out, OnUpdate either opens a ring through Begin or resolves the open one through
 * Land, each of which sets the next countdown. Begin fixes _centre, which Land later measures the
 * hero against. CanSlam is tested first in every update, and Begin and Land rely on it when they
 * use the enemy controller and player without null checks.
 */
#include "game/enemies/boss_slam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/player/player_controller.h"

namespace game {

void BossSlam::Attack(DamageReciever* damageReciever) {
  if (damageReciever) damageReciever->TakeDamage(this);
}

// With _telegraphSeconds 1 and 0.25 left on the timer this gives 0.75. The clamp matters on the
// landing frame, where PlaceRing asks after _timer may have dropped below 0.
float BossSlam::Progress() const {
  if (!_telegraphing || _telegraphSeconds <= 0) return 0;
  return std::clamp(1.0f - _timer / _telegraphSeconds, 0.0f, 1.0f);
}

void BossSlam::OnCreate() {
  if (!_enemyController) _enemyController.Reset(GetComponentInParent<EnemyController>());
  if (GameEventsHolder* hub = GameEventsHolder::Instance()) {
    sb::Ref<BossSlam> self(this);
    // _finished is never cleared again, so this event ends the slams of this component for good.
    hub->PlayerFinished.Add(this, [self] {
      if (self) self->_finished = true;
    });
  }
  ShowRing(false);
}

void BossSlam::OnDisable() {
  _telegraphing = false;
  ShowRing(false);
}

bool BossSlam::CanSlam() const {
  const EnemyController* boss = _enemyController.Get();
  if (_finished || !boss || !boss->HasTarget()) return false;
  const DamageReciever* own = boss->DamageReciever();
  const PlayerController* hero = boss->Player();
  return own && own->Health() > 0 && hero && hero->DamageReciever() && hero->DamageReciever()->Health() > 0;
}

void BossSlam::OnUpdate() {
  if (!CanSlam()) {
    // The countdown is not reset here and stands still while blocked. A ring cancelled with 0.4 s
    // left is followed by a new one 0.4 s after slams are possible again.
    if (_telegraphing) {
      _telegraphing = false;
      ShowRing(false);
    }
    return;
  }
  // Happens once: without it _timer would start at 0 and the first ring would open on the waking
  // frame.
  if (!_wasAwake) {
    _wasAwake = true;
    _timer = _firstDelay;
  }
  _timer -= sb::Time::DeltaTime();
  if (_telegraphing) PlaceRing();
  if (_timer > 0) return;
  if (_telegraphing) {
    Land();
  } else {
    Begin();
  }
}

void BossSlam::Begin() {
  _centre = _enemyController->Player()->GetTransform().Position();
  _telegraphing = true;
  _timer = _telegraphSeconds;
  ShowRing(true);
  PlaceRing();
  Telegraphed.Invoke();
}

void BossSlam::Land() {
  _telegraphing = false;
  ShowRing(false);
  // The telegraph is taken off so that _interval runs from ring to ring: 3.5 - 1 leaves a pause of
  // 2.5 s. The 0.1 floor keeps a short gap when both values are equal.
  _timer = std::max(_interval - _telegraphSeconds, 0.1f);
  PlayerController* hero = _enemyController->Player();
  const sb::Vec3 at = hero->GetTransform().Position();
  // Height is ignored and the edge counts as a hit: with radius 2.5, offsets of 1.5 and 2 give
  // 6.25 against 6.25.
  const float dx = at.x - _centre.x, dz = at.z - _centre.z;
  if (dx * dx + dz * dz <= _radius * _radius) Attack(hero->DamageReciever());
  Landed.Invoke();
}

void BossSlam::ShowRing(bool shown) {
  if (_ring) _ring->SetActive(shown);
}

void BossSlam::PlaceRing() {
  // The ring stays on the ground where it was put, whatever the boss does.
  if (sb::GameObject* ring = _ring.Get()) {
    ring->GetTransform().SetPositionAndRotation(_centre + sb::Vec3(0, 0.03f, 0), sb::Quat(1, 0, 0, 0));
    const float d = 2 * _radius;
    sb::Transform& t = ring->GetTransform();
    // Undo the boss's own scale so the ring is _radius wide on the ground.
    const sb::Vec3 parentScale = t.Parent() ? t.Parent()->LossyScale() : sb::Vec3(1);
    // For radius 2.5 under a parent scaled by 2, the local width is 5 / 2 = 2.5.
    t.SetLocalScale(sb::Vec3(d / parentScale.x, 0.02f / parentScale.y, d / parentScale.z));
  }
  if (sb::GameObject* fill = _fill.Get()) {
    const float p = std::max(Progress(), 0.02f);
    fill->GetTransform().SetLocalScale(sb::Vec3(p, 1.5f, p));
  }
}

void BossSlam::Reflect(sb::TypeBuilder<BossSlam>& t) {
  t.Field("_enemyController", &BossSlam::_enemyController)
      .Field("_ring", &BossSlam::_ring)
      .Field("_fill", &BossSlam::_fill)
      .Field("_damage", &BossSlam::_damage)
      .Field("_radius", &BossSlam::_radius)
      .Field("_telegraphSeconds", &BossSlam::_telegraphSeconds)
      .Field("_interval", &BossSlam::_interval)
      .Field("_firstDelay", &BossSlam::_firstDelay)
      .Field("Telegraphed", &BossSlam::Telegraphed)
      .Field("Landed", &BossSlam::Landed);
  t.CustomRead([](BossSlam& s, const sb::Json&, sb::ReadContext& ctx) {
    // The negated comparisons also refuse NaN, which would pass a plain "<= 0" test.
    if (!(s._radius > 0) || !(s._telegraphSeconds > 0) || !(s._interval >= s._telegraphSeconds) || s._damage < 0 ||
        !(s._firstDelay >= 0))
      return ctx.FailMessage(
          "BossSlam: '_radius' and '_telegraphSeconds' must be above 0, '_interval' at least '_telegraphSeconds', "
          "'_damage' and '_firstDelay' not negative");
    return true;
  });
}

}  // namespace game
