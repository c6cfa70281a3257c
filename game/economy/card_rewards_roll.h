#pragma once
// CardRewardsRoll: the arithmetic and the dice of one run's rewards, apart
// from the catalogue and the scene, so RewardsAssigner and CardReward stay
// thin. Every draw comes from the shared sb::Random, in this order: one card
// count per locked ability (catalogue order), then the number of rewarded
// abilities, then the removals.

#include <vector>

namespace game {

class CardRewardsRoll {
 public:
  // The reward bounds of one locked ability, inclusive.
  struct Bounds {
    int minOpenAmount = 1;
    int maxOpenAmount = 1;
  };
  struct Reward {
    int position = 0;  // index into the locked list handed to Roll
    int cards = 0;
  };

  // Rolls a count for every locked ability, then k uniformly in
  // 1..maxCardsReward, then removes uniformly chosen rewards until k are
  // left. The survivors keep their order. maxCardsReward below 1 rewards no
  // ability (the draws are still made, so the sequence does not shift).
  static std::vector<Reward> Roll(const std::vector<Bounds>& locked, int maxCardsReward);
  // A whole number uniformly in min..max, both included; min when max < min.
  static int RollCount(int min, int max);
  // A reward of `cards` for an ability owning `owned` of `total` cards,
  // lowered to the cards still missing (never below 0).
  static int TrimToMissing(int cards, int owned, int total);
  // What OpenCards books: the amount limited to maxOpenAmount, raised to
  // minOpenAmount (the second wins if they cross), added to owned and capped
  // at total.
  static int OpenedTotal(int owned, int amount, int minOpenAmount, int maxOpenAmount, int total);
  // killed x pricePerEnemy, saturating instead of wrapping; 0 for no kill or a negative price.
  static int Money(int killed, int pricePerEnemy);

  CardRewardsRoll() = delete;
};

}  // namespace game
