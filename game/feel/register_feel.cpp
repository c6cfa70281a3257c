/*
 * Adds the five feel components to a type registry under their string names.
 */
#include "game/feel/register_feel.h"

#include "game/feel/celebration.h"
#include "game/feel/coin_flight.h"
#include "game/feel/damage_feedback.h"
#include "game/feel/price_refusal.h"
#include "game/feel/hit_feel.h"

namespace game {

void RegisterFeelTypes(sb::TypeRegistry& registry) {
  // HitFeel stands for the whole set, so a repeated call adds nothing.
  if (registry.Find<HitFeel>()) return;
  registry.Add<HitFeel>("HitFeel");
  registry.Add<DamageFeedback>("DamageFeedback");
  registry.Add<Celebration>("Celebration");
  registry.Add<CoinFlight>("CoinFlight");
  registry.Add<PriceRefusal>("PriceRefusal");
}

}  // namespace game
