/*
 * Registers the ability catalogue and upgrade types, the target finders, and the item target with
 * its death effect, on top of the combat types, which it brings in itself.
 */
#include "game/combat/register_targeting.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/death_effect.h"

#include "game/combat/abbilities_collection_so.h"
#include "game/combat/abbilities_switcher.h"
#include "game/combat/abbility_info.h"
#include "game/combat/abbility_target_detector.h"
#include "game/combat/abbility_upgrade.h"
#include "game/combat/damaged_push_effect.h"
#include "game/combat/item_abbility_target.h"
#include "game/combat/item_death_effect.h"
#include "game/combat/overlap_box_target_finder.h"
#include "game/combat/register_combat.h"
#include "game/combat/sphere_overlap_target_finder.h"

namespace game {

void RegisterTargetingTypes(sb::TypeRegistry& registry) {
  // One type registered below answers for all of them, so a second call adds nothing.
  if (registry.Find<AbbilitiesCollectionSO>()) return;
  // Must run before the Adds below: AbbilityTarget and DeathEffect, used there as bases, are
  // registered by this call, which returns at once if they are already present.
  RegisterCombatTypes(registry);
  registry.Add<AbbilityInfo>("AbbilityInfo");
  registry.RegisterEnum<AbbilityStat>(
      {{"Damage", AbbilityStat::Damage}, {"Reach", AbbilityStat::Reach}, {"Cooldown", AbbilityStat::Cooldown}});
  registry.Add<AbbilityUpgradeStat>("AbbilityUpgradeStat");
  registry.Add<AbbilityUpgrade>("AbbilityUpgrade");
  registry.Add<AbbilitiesCollectionSO>("AbbilitiesCollectionSO");
  registry.Add<AbbilitiesSwitcher>("AbbilitiesSwitcher");
  registry.Add<AbbilityTargetFinder>("AbbilityTargetFinder");
  registry.Add<OverlapBoxTargetFinder, AbbilityTargetFinder>("OverlapBoxTargetFinder");
  registry.Add<SphereOverlapTargetFinder, AbbilityTargetFinder>("SphereOverlapTargetFinder");
  registry.Add<AbbilityTargetDetector>("AbbilityTargetDetector");
  // The need names the base DeathEffect, the type the item's own reference holds; ItemDeathEffect
  // is registered as derived from it.
  registry.Add<ItemAbbilityTarget, AbbilityTarget>("ItemAbbilityTarget")
      .Needs<DeathEffect>()
      .Needs<sb::Rigidbody>()
      .Needs<sb::Collider>();
  registry.Add<ItemDeathEffect, DeathEffect>("ItemDeathEffect");
  registry.Add<DamagedPushEffect>("DamagedPushEffect");
}

}  // namespace game
