#include "game/economy/card_reward.h"

#include "game/combat/abbility_info.h"
#include "game/economy/card_rewards_roll.h"

namespace game {

void CardReward::Claim() {
  const int owned = _abbility->LoadUnlockedCardsAmount();
  _cardsToUnlock = CardRewardsRoll::TrimToMissing(_cardsToUnlock, owned, _abbility->CardsToUnlock());
  // Nothing missing: OpenCards would still raise 0 to the minimum opening and
  // then cap at the total, which for a count stored above a lowered total
  // would take cards away.
  if (_cardsToUnlock == 0) return;
  _abbility->OpenCards(_cardsToUnlock);
}

std::string CardReward::ToString() const {
  return _abbility->Name() + " open " + std::to_string(_cardsToUnlock) + " cards";
}

}  // namespace game
