#pragma once
// CardReward: the cards one ability receives from a run. Owned by
// RewardsAssigner::CardRewards; the entry it names lives in the catalogue
// asset for the whole process.

#include <string>

namespace game {

class AbbilityInfo;

class CardReward {
 public:
  CardReward(int cardsToUnlock, AbbilityInfo* abbility) : _cardsToUnlock(cardsToUnlock), _abbility(abbility) {}

  // The cards this reward opens; after Claim, exactly the cards it added.
  int CardsToUnlock() const { return _cardsToUnlock; }
  AbbilityInfo* Abbility() const { return _abbility; }

  // Books the cards into the ability's persisted count. A reward larger than
  // the cards still missing is first lowered to them, so the ability ends
  // exactly at its total.
  void Claim();

  // "{name} open {n} cards".
  std::string ToString() const;

 private:
  int _cardsToUnlock;
  AbbilityInfo* _abbility;
};

}  // namespace game
