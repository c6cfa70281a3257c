/*
 * Plays the effect chosen by the killing ability's kind in three ordered steps: detach the
 * effect's object, switch the item off, start the effect. A null ability or another kind does
 * nothing, while a missing effect reference logs an error and leaves the item switched on.
 */
#include "game/combat/item_death_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/services/log.h"
#include "game/combat/abbility.h"
#include "game/enemies/devided_model_controller.h"
#include "game/enemies/disintegration_effect.h"

namespace game {

void ItemDeathEffect::Play(Abbility* abbility) {
  if (!abbility) return;
  const std::string where = "ItemDeathEffect on '" + GetGameObject().Name() + "': ";
  if (abbility->Kind() == AbbilityKind::Tentacles) {
    if (!_devidedModelController) {
      sb::Log::Error(where + "no _devidedModelController");
      return;
    }
    // A child goes inactive together with its parent, so the pieces must leave the item before it
    // is switched off, or they would vanish with it.
    _devidedModelController->GetTransform().SetParent(nullptr, true);
    GetGameObject().SetActive(false);
    _devidedModelController->Explode(_explosionForce, _explosionRadius);
  } else if (abbility->Kind() == AbbilityKind::Lasers) {
    if (!_disintegrationEffect) {
      sb::Log::Error(where + "no _disintegrationEffect");
      return;
    }
    _disintegrationEffect->GetTransform().SetParent(nullptr, true);
    GetGameObject().SetActive(false);
    _disintegrationEffect->Play();
  }
}

void ItemDeathEffect::Reflect(sb::TypeBuilder<ItemDeathEffect>& t) {
  t.Field("_devidedModelController", &ItemDeathEffect::_devidedModelController)
      .Field("_explosionForce", &ItemDeathEffect::_explosionForce)
      .Field("_explosionRadius", &ItemDeathEffect::_explosionRadius)
      .Field("_disintegrationEffect", &ItemDeathEffect::_disintegrationEffect)
      .Method("Play", &ItemDeathEffect::Play);
}

}  // namespace game
