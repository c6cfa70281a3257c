#pragma once
// AbbilityUpgradePresenter: the upgrade part of an ability card. While the
// card's ability is locked it keeps its panel hidden (the card shows its
// price panel there); once unlocked it shows the bought level out of the
// levels on offer, a bar of the same, and the next level's price on the
// upgrade button, or "MAX" once every level is bought. The button is live on
// the picked card when the balance covers the price, and buys one level
// through the wallet: the money and the level are saved together or not at
// all, and the level is put on the ability the next time it is built.
//
// It follows its card presenter (which ability the slot shows after the
// cards are dealt again) and repaints on the frame after any balance change.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace sb {
class GameObject;
class Image;
class Label;
}  // namespace sb

namespace game {

class AbbilitiesCollectionSO;
class AbbilityCardPresenter;
class AbbilityInfo;
class CustomButton;
class UIFloatTextPresenter;
class WalletSO;

class AbbilityUpgradePresenter : public sb::Component {
 public:
  // The level text: "LV 3/10".
  static std::string LevelText(int level, int maxLevel);

  void Print();
  // An unlocked ability with a level left to buy that the balance covers.
  bool CanUpgrade() const;
  // Buys the next level if CanUpgrade; bound to the upgrade button's tap.
  void TryUpgrade();

  AbbilityInfo* CurrentAbbility() const;
  CustomButton* UpgradeButton() const { return _upgradeButton.Get(); }

  void OnCreate() override;
  void OnUpdate() override;

  static void Reflect(sb::TypeBuilder<AbbilityUpgradePresenter>& t);

 private:
  void OnBalanceChanged() { _dirty = true; }
  bool IsPicked(const AbbilityInfo& abbility) const;

  sb::Ref<AbbilityCardPresenter> _cardPresenter;
  sb::Ref<AbbilitiesCollectionSO> _abbilitiesCollection;
  sb::Ref<WalletSO> _wallet;
  sb::Ref<sb::GameObject> _upgradePanel;
  sb::Ref<sb::Label> _levelField;
  sb::Ref<sb::Image> _levelBar;
  sb::Ref<sb::Label> _priceField;
  sb::Ref<CustomButton> _upgradeButton;
  sb::Ref<UIFloatTextPresenter> _floatText;
  sb::Color _ableToBuyColor{1, 1, 1, 1};
  sb::Color _unnableToBuyColor{1, 0.45f, 0.4f, 1};

  // What was painted, to repaint only on a change.
  const AbbilityInfo* _shown = nullptr;
  bool _shownPicked = false;
  bool _dirty = true;
};

}  // namespace game
