#include <algorithm>

#include "engine/services/prefs.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/player/player_controller.h"
#include "game/game.h"

namespace game {

namespace {

// What the result screen would say about the run in the current scene. It
// listens to the hub as any other listener does; a new hub (a new scene)
// starts a new record.
struct RunRecord {
  sb::Ref<GameEventsHolder> hub;
  std::string result = "none";
  int walletAtStart = 0;
};

RunRecord& Record() {
  static RunRecord record;
  return record;
}

}  // namespace

RunStatus GetRunStatus(sb::World& world) {
  (void)world;
  RunRecord& r = Record();
  GameEventsHolder* hub = GameEventsHolder::Instance();
  if (!hub) return {};
  if (r.hub.Get() != hub) {
    r = RunRecord{};
    r.hub.Reset(hub);
    r.walletAtStart = sb::Prefs::GetInt("wallet", 0);
    hub->PlayerDied.Add(hub, [] {
      if (Record().result == "none") Record().result = "lose";
    });
    hub->PlayerFinished.Add(hub, [] {
      if (Record().result == "none") Record().result = "win";
    });
  }
  RunStatus s;
  s.result = r.result;
  if (ReferencesHolder* refs = ReferencesHolder::Instance()) {
    for (const auto& e : refs->Enemies())
      if (e && e->DamageReciever() && e->DamageReciever()->Health() <= 0) ++s.kills;
    const PlayerController* hero = refs->Player();
    const DamageReciever* d = hero ? hero->DamageReciever() : nullptr;
    if (d && d->MaxHealth() > 0)
      s.health = std::clamp(static_cast<float>(d->Health()) / static_cast<float>(d->MaxHealth()), 0.0f, 1.0f);
  }
  s.money = std::max(0, sb::Prefs::GetInt("wallet", 0) - r.walletAtStart);
  return s;
}

}  // namespace game
