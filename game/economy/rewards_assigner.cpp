/*
 * Turns the state of the level's enemies into money and cards. CountReward pays the money through
 * the wallet, gathers the locked abilities and their card bounds, lets CardRewardsRoll pick among
 * them and claims the result. The stored _cardRewards doubles as the mark that the run is already
 * booked.
 */
#include "game/economy/rewards_assigner.h"

#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/combat/damage_reciever.h"
#include "game/economy/card_rewards_roll.h"
#include "game/economy/wallet_so.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/references_holder.h"

namespace game {

void RewardsAssigner::Reflect(sb::TypeBuilder<RewardsAssigner>& t) {
  t.Field("_abbilitiesCollection", &RewardsAssigner::_abbilitiesCollection)
      .Field("_wallet", &RewardsAssigner::_wallet)
      .Field("_pricePerEnemy", &RewardsAssigner::_pricePerEnemy)
      .Field("_maxCardsReward", &RewardsAssigner::_maxCardsReward)
      .Method("CountReward", &RewardsAssigner::CountReward);
}

int RewardsAssigner::CountKilled(const std::vector<sb::Ref<EnemyController>>& enemies) {
  int killed = 0;
  // "0 or less" rather than "exactly 0": a receiver's health can be set
  // below 0 directly, and such an enemy is as dead as one at 0.
  for (const auto& enemy : enemies)
    if (enemy && enemy->DamageReciever() && enemy->DamageReciever()->Health() <= 0) ++killed;
  return killed;
}

// Refreshes _enemies from the holder on each call. With no holder the last copy is counted, which
// starts out empty and gives 0 kills.
int RewardsAssigner::GainedMoney() {
  if (ReferencesHolder* refs = ReferencesHolder::Instance()) _enemies = refs->Enemies();
  return CardRewardsRoll::Money(CountKilled(_enemies), _pricePerEnemy);
}

void RewardsAssigner::CountReward() {
  if (_cardRewards) return;
  // Returning here leaves _cardRewards unset, so a later call can still book once both references
  // are present.
  if (!_wallet || !_abbilitiesCollection) {
    sb::Log::Error("RewardsAssigner on '" + GetGameObject().Name() + "': " +
                   (_wallet ? "_abbilitiesCollection" : "_wallet") + " is not set; no reward booked");
    return;
  }
  // The run's money and its cards are saved together, or neither.
  sb::Prefs::Transaction reward;
  _wallet->Replenish(GainedMoney());

  std::vector<AbbilityInfo*> locked;
  std::vector<CardRewardsRoll::Bounds> bounds;
  // The roll sees only bounds and answers with positions, so both lists must grow in step. With
  // entry 0 unlocked and entries 1 and 2 locked, position 1 means entry 2.
  for (AbbilityInfo& entry : _abbilitiesCollection->Abbilities()) {
    if (entry.IsUnlocked()) continue;
    locked.push_back(&entry);
    bounds.push_back({entry.MinOpenAmount(), entry.MaxOpenAmount()});
  }
  std::vector<CardReward> rewards;
  for (const CardRewardsRoll::Reward& r : CardRewardsRoll::Roll(bounds, _maxCardsReward))
    rewards.emplace_back(r.cards, locked[r.position]);
  // Even an empty roll gives the optional a value, so the check at the top stops a second payment.
  _cardRewards = std::move(rewards);
  for (CardReward& reward : *_cardRewards) reward.Claim();
}

}  // namespace game
