/*
 * Shifts the object by speed times frame time, so speed 1 covers one unit per second at any frame
 * rate.
 */
#include "game/abilities/wings/wind_effect_move.h"

#include "engine/core/transform.h"
#include "engine/time/time.h"

namespace game {

void WindEffectMove::OnUpdate() {
  sb::Transform& t = GetTransform();
  t.Translate(-t.Up() * (_moveSpeed * sb::Time::DeltaTime()));
}

void WindEffectMove::Reflect(sb::TypeBuilder<WindEffectMove>& t) { t.Field("_moveSpeed", &WindEffectMove::_moveSpeed); }

}  // namespace game
