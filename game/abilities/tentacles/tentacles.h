#pragma once
// Tentacles: the hero grows a set of tentacles. At every poke of the attack
// loop, walking or standing, each target in reach goes to the nearest free
// tentacle, in the finder's order, until no tentacle is free; a target that
// already holds a tentacle gets one more only while its health is above
// twice _damage (one more strike would not finish it). The tentacles do the
// reaching, striking and throwing themselves (Tentacle).
//
// The hero's death calls Hide(): every tentacle halts where it is and the
// ability shrinks to nothing over 0.5 s; no tentacle is sent out after it.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "game/combat/abbility.h"

namespace sb {
class Transform;
}

namespace game {

class AbbilityTarget;
class AbbilityTargetFinder;
class DamagedPushEffect;
class Tentacle;

class Tentacles : public Abbility {
 public:
  // Seconds the ability takes to shrink away in Hide().
  static constexpr float kHideDuration = 0.5f;

  int Damage() const override { return _damage; }
  void Attack(DamageReciever* damageReciever) override;
  void Attack() override;
  void FindPosition() override;
  void Hide() override;
  AbbilityKind Kind() const override { return AbbilityKind::Tentacles; }

  // Some tentacle's Target is this target.
  bool IsTargetFree(const AbbilityTarget* target) const;
  // The free tentacle nearest to the point (the earlier one of equals), or null.
  Tentacle* GetNearestFreeTentacle(const sb::Transform& point) const;

  const std::vector<sb::Ref<Tentacle>>& GetTentacles() const { return _tentacles; }
  bool IsHidden() const { return _isHidden; }

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<Tentacles>& t);

 private:
  std::vector<sb::Ref<Tentacle>> _tentacles;
  sb::Ref<AbbilityTargetFinder> _targetFinder;
  int _damage = 10;
  sb::Ref<DamagedPushEffect> _pushEffect;
  // Set by Hide: a dead hero sends out no more tentacles.
  bool _isHidden = false;
};

}  // namespace game
