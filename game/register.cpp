/*
 * Fills one type registry for the whole program by handing it to the engine's registration
 * function and then to each of the game's groups in turn. The work of adding types is left to
 * those functions, so a new group needs both its header here and a call below.
 */
#include "engine/data/register_engine.h"
#include "game/combat/register_combat.h"
#include "game/flow/register_flow.h"
#include "game/game.h"
#include "game/player/register_player.h"
#include "game/ui/register_hero_ui.h"
#include "game/economy/register_economy.h"
#include "game/enemies/register_enemies.h"
#include "game/flow/register_levels.h"
#include "game/world/register_world.h"
#include "game/combat/register_targeting.h"
#include "game/enemies/register_enemy_deaths.h"
#include "game/enemies/register_guns.h"
#include "game/abilities/lasers/register_lasers.h"
#include "game/abilities/wings/register_wings.h"
#include "game/abilities/fist/register_fist.h"
#include "game/abilities/fireball/register_fireball.h"
#include "game/abilities/tentacles/register_tentacles.h"
#include "game/ui/register_screens.h"
#include "game/economy/register_result_presenters.h"
#include "game/menu/register_menu.h"
#include "game/ui/register_hud.h"
#include "game/feel/register_feel.h"

namespace game {

void RegisterGameTypes(sb::TypeRegistry& registry) {
  // The engine's types go in before any of the game's.
  sb::RegisterEngineTypes(registry);
  RegisterFlowTypes(registry);
  RegisterCombatTypes(registry);
  RegisterPlayerTypes(registry);
  RegisterHeroUiTypes(registry);
  RegisterLevelTypes(registry);
  RegisterEconomyTypes(registry);
  // One folder may register in several steps: game/enemies has this call and, further down, those
  // for enemy deaths and guns.
  RegisterEnemyTypes(registry);
  RegisterWorldTypes(registry);
  RegisterTargetingTypes(registry);
  RegisterEnemyDeathTypes(registry);
  RegisterGunTypes(registry);
  // Each of the five ability folders registers separately, from lasers to tentacles.
  RegisterLasersTypes(registry);
  RegisterWingsTypes(registry);
  RegisterFistTypes(registry);
  RegisterFireballTypes(registry);
  RegisterTentaclesTypes(registry);
  RegisterScreenTypes(registry);
  RegisterResultPresenterTypes(registry);
  RegisterMenuTypes(registry);
  RegisterHudTypes(registry);
  RegisterFeelTypes(registry);
}

}  // namespace game
