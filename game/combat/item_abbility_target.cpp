/*
 * Ties an item's damage to its physics and to the effect its death plays. TakeAttack applies the
 * damage and changes the collider at 0 health. Die picks the outcome by the killer's kind, and for
 * tentacles stores it in OnCollided, which OnTriggerEnter runs on contact.
 */
#include "game/combat/item_abbility_target.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"
#include "game/combat/abbility.h"
#include "game/combat/death_effect.h"

namespace game {

void ItemAbbilityTarget::OnCreate() {
  // The base step copies the starting health to maxHealth; without it maxHealth would keep its
  // default of 10.
  DamageReciever::OnCreate();
  _deathEffect.Reset(GetComponent<DeathEffect>());
  _rigidbody.Reset(GetComponent<sb::Rigidbody>());
  _collider.Reset(_rigidbody ? _rigidbody->GetComponent<sb::Collider>() : GetComponent<sb::Collider>());
  const std::string where = "ItemAbbilityTarget on '" + GetGameObject().Name() + "': ";
  if (!_deathEffect) sb::Log::Error(where + "no DeathEffect on the object");
  if (!_rigidbody) sb::Log::Error(where + "no Rigidbody on the object");
  if (!_collider) sb::Log::Error(where + "no Collider on the object");
}

void ItemAbbilityTarget::TakeAttack(Abbility* abbility) {
  TakeDamage(abbility);
  // TakeDamage stores 0 for overkill too, so testing for equality is enough to catch a fatal hit.
  if (health == 0 && _collider) _collider->SetIsTrigger(true);
}

void ItemAbbilityTarget::Die(Abbility* abbility) {
  _isDead = true;
  if (!abbility) return;
  switch (abbility->Kind()) {
    case AbbilityKind::Tentacles: {
      // The closure holds its own references instead of this, and the effect is tested at contact
      // time because the contact may come much later.
      sb::Ref<DeathEffect> effect = _deathEffect;
      sb::Ref<Abbility> killer(abbility);
      OnCollided = [effect, killer] {
        if (effect) effect->Play(killer.Get());
      };
      break;
    }
    case AbbilityKind::Lasers:
      if (_deathEffect) _deathEffect->Play(abbility);
      break;
    default:
      // Nobody will throw it, so it must not sink through the floor as a
      // trigger: a dead item lying where it fell stays solid.
      if (_collider && _collider->IsTrigger()) _collider->SetIsTrigger(false);
      break;
  }
}

void ItemAbbilityTarget::OnTriggerEnter(sb::Collider& /*other*/) {
  if (OnCollided) OnCollided();
}

void ItemAbbilityTarget::Reflect(sb::TypeBuilder<ItemAbbilityTarget>&) {}

}  // namespace game
