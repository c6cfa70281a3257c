#include "game/feel/register_feel.h"

#include "game/feel/damage_feedback.h"
#include "game/feel/hit_feel.h"

namespace game {

void RegisterFeelTypes(sb::TypeRegistry& registry) {
  if (registry.Find<HitFeel>()) return;
  registry.Add<HitFeel>("HitFeel");
  registry.Add<DamageFeedback>("DamageFeedback");
}

}  // namespace game
