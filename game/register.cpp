#include "engine/data/register_engine.h"
#include "game/combat/register_combat.h"
#include "game/flow/register_flow.h"
#include "game/game.h"
#include "game/player/register_player.h"
#include "game/ui/register_hero_ui.h"
#include "game/economy/register_economy.h"
#include "game/flow/register_levels.h"

namespace game {

void RegisterGameTypes(sb::TypeRegistry& registry) {
  sb::RegisterEngineTypes(registry);
  RegisterFlowTypes(registry);
  RegisterCombatTypes(registry);
  RegisterPlayerTypes(registry);
  RegisterHeroUiTypes(registry);
  RegisterLevelTypes(registry);
  RegisterEconomyTypes(registry);
}

}  // namespace game
