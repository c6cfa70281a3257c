/*
 * Registers flow components and the GameEvent asset type under fixed string names.
 * GameEventsHolder is added first and doubles as the mark that the set is present.
 */
#include "game/flow/fall_objects_disabler.h"
#include "game/flow/game_event.h"
#include "game/flow/game_event_listener.h"
#include "game/flow/game_event_raiser.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/flow/register_flow.h"
#include "game/flow/sdk_events_raiser.h"
#include "game/flow/social_init.h"
#include "game/flow/time_scaler.h"

namespace game {

void RegisterFlowTypes(sb::TypeRegistry& registry) {
  // A repeated call on the same registry stops here, so no name is added twice.
  if (registry.Find<GameEventsHolder>()) return;
  registry.Add<GameEventsHolder>("GameEventsHolder");
  registry.Add<ReferencesHolder>("ReferencesHolder");
  // An asset rather than a component, hence the base type spelled out.
  registry.Add<GameEvent, sb::Asset>("GameEvent");
  registry.Add<GameEventListener>("GameEventListener");
  registry.Add<GameEventRaiser>("GameEventRaiser");
  registry.Add<TimeScaler>("TimeScaler");
  registry.Add<FallObjectsDisabler>("FallObjectsDisabler");
  registry.Add<SDKEventsRaiser>("SDKEventsRaiser");
  registry.Add<SocialInit>("SocialInit");
}

}  // namespace game
