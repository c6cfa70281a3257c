#pragma once
// AbbilityUpgrade: on an ability template's root, the stats that the
// ability's upgrade levels raise. Each entry names one number of one
// component on the template (the object, the component's type and the
// field, as an override would) and what kind of stat it is:
//
//   Damage and Reach grow by _step per level: base + _step * level.
//   Cooldown shortens by _step per level, never below a fifth of its base
//   (an ability that strikes without pause would be a different game).
//
// The switcher calls Apply once, right after it builds the ability, with
// the level the player bought (AbbilityInfo::UpgradeLevel). The content
// check refuses an entry whose object, component or field is not there, or
// whose field is not a plain number, or a negative step.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class GameObject;
}

namespace game {

enum class AbbilityStat { Damage, Reach, Cooldown };

struct AbbilityUpgradeStat {
  AbbilityStat _stat = AbbilityStat::Damage;
  sb::Ref<sb::GameObject> _target;  // the template's root when left empty
  std::string _component;           // registered type name, bases count
  std::string _field;
  float _step = 0;

  static void Reflect(sb::TypeBuilder<AbbilityUpgradeStat>& t);
};

class AbbilityUpgrade : public sb::Component {
 public:
  static constexpr double kMinCooldownShare = 0.2;

  // The value of a stat of base value at an upgrade level.
  static double Upgraded(AbbilityStat stat, double base, double step, int level);

  // Sets every named stat to its value at level (0 is the template as
  // designed). Calling it again starts from the template's values, not from
  // the last level. An entry that names nothing usable is logged and skipped.
  void Apply(int level);
  int AppliedLevel() const { return _appliedLevel; }

  const std::vector<AbbilityUpgradeStat>& Stats() const { return _stats; }
  // For templates made in code (tests).
  void SetStats(std::vector<AbbilityUpgradeStat> stats) { _stats = std::move(stats); }

  // The field of the stat's component, with the component, or a reason why not.
  struct Resolved {
    sb::Component* component = nullptr;
    const sb::FieldInfo* field = nullptr;
    std::string problem;
  };
  Resolved Resolve(const AbbilityUpgradeStat& stat);

  static void Reflect(sb::TypeBuilder<AbbilityUpgrade>& t);

 private:
  std::vector<AbbilityUpgradeStat> _stats;
  std::vector<double> _bases;  // the template's values, read on the first Apply
  int _appliedLevel = 0;
};

}  // namespace game
