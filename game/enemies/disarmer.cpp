/*
 * Swaps an enemy's attacker for a punching one in a single call to Disarm. The mover is off while
 * the attacker, the animation events and the animator controller are exchanged, and comes back on
 * with the melee stopping distance. The component then destroys itself.
 */
#include "game/enemies/disarmer.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/enemies/punch_enemy_attacker.h"
#include "game/flow/references_holder.h"
#include "game/player/animation_event_emmiter.h"

namespace game {

void Disarmer::OnCreate() { _enemyController.Reset(GetComponent<EnemyController>()); }

void Disarmer::Disarm() {
  EnemyController* enemy = _enemyController.Get();
  // Checked before the first change, so a failing call leaves the enemy as it was and keeps this
  // component.
  if (!enemy || !enemy->EnemyMover() || !enemy->AnimationsController()) {
    sb::Log::Error("Disarmer on '" + GetGameObject().Name() + "': no complete EnemyController on the object");
    return;
  }
  EnemyMover* mover = enemy->EnemyMover();
  mover->SetEnabled(false);

  auto* punch = GetGameObject().AddComponent<PunchEnemyAttacker>();
  ReferencesHolder* references = ReferencesHolder::Instance();
  // The player comes from the holder, not from the enemy, so the enemy need not have noticed
  // anyone yet; without a holder the attacker is given null.
  punch->Init(references ? references->Player() : nullptr);
  sb::Animator* animator = enemy->AnimationsController()->GetAnimator();
  // Without an animator the attacker is still replaced, but gets no emitter and no melee
  // controller.
  if (animator) punch->SetAnimationsEmmiter(animator->GetComponent<AnimationEventEmmiter>());
  // The gun attacker stays subscribed to the same emitter; once destroyed
  // its listener is skipped.
  enemy->ReplaceAttacker(punch);
  if (animator) animator->SetController(_punchAnimatorController.Get());

  mover->SetStoppingDistance(kMeleeStoppingDistance);
  mover->SetEnabled(true);
  sb::Destroy(this);
}

void Disarmer::Reflect(sb::TypeBuilder<Disarmer>& t) {
  t.Field("_punchAnimatorController", &Disarmer::_punchAnimatorController).Method("Disarm", &Disarmer::Disarm);
}

}  // namespace game
