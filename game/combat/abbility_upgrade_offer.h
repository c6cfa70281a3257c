#pragma once
// AbbilityUpgradeOffer: the next upgrade level of an ability, as the wallet
// sells it. Its price is the next level's; a purchase raises the saved level
// by one inside the wallet's purchase, so the money and the level are saved
// together or not at all. Once every level is bought it has no price (-1),
// which the wallet refuses like a price the balance cannot cover.

#include "game/combat/abbility_info.h"
#include "game/combat/i_costable.h"

namespace game {

class AbbilityUpgradeOffer : public ICostable {
 public:
  explicit AbbilityUpgradeOffer(AbbilityInfo& abbility) : _abbility(&abbility) {}

  int Price() const override { return _abbility->NextUpgradePrice(); }
  void OnPurchased() override {
    const int level = _abbility->UpgradeLevel();
    if (level < _abbility->MaxUpgradeLevel()) _abbility->SaveUpgradeLevel(level + 1);
  }
  void OnPurchaseFailed() override {}

 private:
  AbbilityInfo* _abbility;
};

}  // namespace game
