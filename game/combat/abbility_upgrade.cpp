/*
 * Raises numeric fields of an ability's components by upgrade level, finding them through the type
 * registry. Resolve turns an entry's names into a component and field; Apply uses it to write
 * values, and the load step uses it to reject bad entries. Base values are captured on the first
 * Apply, so _stats must keep its size and order afterwards.
 */
#include "game/combat/abbility_upgrade.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/data/json_file.h"
#include "engine/data/read_context.h"
#include "engine/services/log.h"

namespace game {

void AbbilityUpgradeStat::Reflect(sb::TypeBuilder<AbbilityUpgradeStat>& t) {
  t.Field("_stat", &AbbilityUpgradeStat::_stat)
      .Field("_target", &AbbilityUpgradeStat::_target)
      .Field("_component", &AbbilityUpgradeStat::_component)
      .Field("_field", &AbbilityUpgradeStat::_field)
      .Field("_step", &AbbilityUpgradeStat::_step);
}

// Negative levels count as 0. A Cooldown of base 2 and step 0.5 is 0.5 at level 3, but at level 4
// the floor of 0.4 replaces 0. Damage 20 with step 5 reaches 35 at level 3.
double AbbilityUpgrade::Upgraded(AbbilityStat stat, double base, double step, int level) {
  level = std::max(level, 0);
  if (stat == AbbilityStat::Cooldown) return std::max(base - step * level, base * kMinCooldownShare);
  return base + step * level;
}

AbbilityUpgrade::Resolved AbbilityUpgrade::Resolve(const AbbilityUpgradeStat& stat) {
  Resolved r;
  sb::GameObject* target = stat._target ? stat._target.Get() : &GetGameObject();
  const sb::TypeRegistry& registry = sb::TypeRegistry::Instance();
  const sb::TypeInfo* wanted = registry.Find(stat._component);
  if (!wanted || !wanted->isComponent) {
    r.problem = "'_component' \"" + sb::Shorten(stat._component) + "\" is no component type";
    return r;
  }
  // IsA lets an entry name a base type; the first matching component wins.
  for (const auto& c : target->Components()) {
    const sb::TypeInfo* type = registry.TypeOf(*c);
    if (type && type->IsA(*wanted)) {
      r.component = c.get();
      break;
    }
  }
  if (!r.component) {
    r.problem = "object '" + sb::Shorten(target->Name()) + "' has no " + stat._component;
    return r;
  }
  // Looked up on the component's concrete type, so the entry may name a base component and still
  // reach a derived type's field.
  r.field = registry.TypeOf(*r.component)->FindField(stat._field);
  if (!r.field || !r.field->getNumber) {
    r.problem = stat._component + " has no number field '" + sb::Shorten(stat._field) + "'";
    // Both pointers are cleared, so callers need to test only the field.
    r.component = nullptr;
    r.field = nullptr;
  }
  return r;
}

void AbbilityUpgrade::Apply(int level) {
  const bool first = _bases.empty();
  if (first) _bases.assign(_stats.size(), 0.0);
  for (size_t i = 0; i < _stats.size(); ++i) {
    const AbbilityUpgradeStat& stat = _stats[i];
    Resolved r = Resolve(stat);
    if (!r.field) {
      sb::Log::Error("AbbilityUpgrade on '" + GetGameObject().Name() + "': _stats[" + std::to_string(i) +
                     "]: " + r.problem);
      // The base stays 0.0 in its slot, which keeps later indices aligned with _stats.
      continue;
    }
    void* instance = static_cast<sb::Object*>(r.component);
    // Must be read before the write below, or repeated calls would stack upgrades.
    if (first) _bases[i] = r.field->getNumber(instance);
    r.field->setNumber(instance, Upgraded(stat._stat, _bases[i], stat._step, level));
  }
  _appliedLevel = std::max(level, 0);
}

void AbbilityUpgrade::Reflect(sb::TypeBuilder<AbbilityUpgrade>& t) {
  t.Field("_stats", &AbbilityUpgrade::_stats);
  t.CustomRead([](AbbilityUpgrade& u, const sb::Json&, sb::ReadContext& ctx) {
    // Written as a negated >= so that NaN is refused too.
    for (size_t i = 0; i < u._stats.size(); ++i)
      if (!(u._stats[i]._step >= 0))
        return ctx.FailMessage("'_stats[" + std::to_string(i) + "]._step' must not be negative");
    // The objects are known once the whole file is read.
    sb::Ref<AbbilityUpgrade> self(&u);
    ctx.Defer([self](sb::ReadContext& c) {
      // An object gone by now has nothing to check and does not fail the load.
      if (!self) return true;
      for (size_t i = 0; i < self->_stats.size(); ++i) {
        Resolved r = self->Resolve(self->_stats[i]);
        if (!r.field) return c.FailMessage("'_stats[" + std::to_string(i) + "]': " + r.problem);
      }
      return true;
    });
    return true;
  });
}

}  // namespace game
