/*
 * Deals the finder's targets out to the tentacles. OnCreate hands each listed tentacle this
 * ability and the shared push effect, which it needs before its first target. Attack() then only
 * assigns targets; the tentacles run their own sequences and strike in this ability's name. Hide
 * ends both halves, blocking new assignments and halting the tentacles.
 */
#include "game/abilities/tentacles/tentacles.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/services/log.h"
#include "engine/tween/tween.h"
#include "game/abilities/tentacles/tentacle.h"
#include "game/abilities/tentacles/tentacles_position.h"
#include "game/combat/abbility_target.h"
#include "game/combat/abbility_target_finder.h"
#include "game/combat/damaged_push_effect.h"

namespace game {

void Tentacles::OnCreate() {
  const std::string where = "Tentacles on '" + GetGameObject().Name() + "': ";
  if (!_targetFinder) sb::Log::Error(where + "_targetFinder is empty");
  if (_tentacles.empty()) sb::Log::Error(where + "_tentacles lists no tentacle");
  for (const sb::Ref<Tentacle>& tentacle : _tentacles)
    if (tentacle) tentacle->Init(this, _pushEffect.Get());
    else sb::Log::Error(where + "an entry of _tentacles is empty");
}

void Tentacles::Attack(DamageReciever* damageReciever) {
  if (damageReciever) damageReciever->TakeDamage(this);
}

// Without an anchor in the scene the ability stays where it is.
void Tentacles::FindPosition() {
  TentaclesPosition* anchor = GetScene().FindObjectOfType<TentaclesPosition>();
  if (!anchor) return;
  sb::Transform& t = GetTransform();
  t.SetParent(&anchor->GetTransform(), false);
  t.SetLocalPosition(anchor->Offset());
  t.SetLocalRotation(sb::Quat(1, 0, 0, 0));
}

void Tentacles::Hide() {
  _isHidden = true;
  // The tentacles run their own coroutines, which shrinking this object would not stop.
  for (const sb::Ref<Tentacle>& tentacle : _tentacles)
    if (tentacle) tentacle->StopAttack();
  sb::Tweens::Scale(GetTransform(), 0.0f, kHideDuration);
}

// True when no listed tentacle holds the target; empty entries are skipped.
bool Tentacles::IsTargetFree(const AbbilityTarget* target) const {
  for (const sb::Ref<Tentacle>& tentacle : _tentacles)
    if (tentacle && tentacle->Target() == target) return false;
  return true;
}

Tentacle* Tentacles::GetNearestFreeTentacle(const sb::Transform& point) const {
  Tentacle* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  const sb::Vec3 p = point.Position();
  for (const sb::Ref<Tentacle>& tentacle : _tentacles) {
    if (!tentacle || !tentacle->IsFree()) continue;
    const float d = glm::length(tentacle->GetTransform().Position() - p);
    // Strictly nearer only: of equals, the earlier tentacle stays.
    if (d < best) best = d, nearest = tentacle.Get();
  }
  return nearest;
}

void Tentacles::Attack() {
  if (_isHidden || !_targetFinder) return;
  // SetTarget starts a tentacle's sequence at once, which may shove or kill
  // a target: the pass walks Refs of one query.
  std::vector<sb::Ref<AbbilityTarget>> targets;
  for (AbbilityTarget* target : _targetFinder->Find()) targets.emplace_back(target);
  for (const sb::Ref<AbbilityTarget>& ref : targets) {
    AbbilityTarget* target = ref.Get();
    if (!target) continue;
    // With _damage 10, a target already held is passed over at 20 health and gets another tentacle
    // at 21. An assignment counts at once, so a target listed twice in one pass is already held
    // the second time.
    if (!IsTargetFree(target) && target->Health() - 2 * _damage <= 0) continue;
    Tentacle* tentacle = GetNearestFreeTentacle(target->GetTransform());
    // No tentacle is free, so the targets further down the list are left for a later attack.
    if (!tentacle) return;
    tentacle->SetTarget(target);
  }
}

void Tentacles::Reflect(sb::TypeBuilder<Tentacles>& t) {
  t.Field("_tentacles", &Tentacles::_tentacles)
      .Field("_targetFinder", &Tentacles::_targetFinder)
      .Field("_damage", &Tentacles::_damage)
      .Field("_pushEffect", &Tentacles::_pushEffect);
}

}  // namespace game
