#pragma once
// AbbilityInfo: one entry of the ability catalogue. What the game needs to
// show an ability, sell its cards and put it on the hero, plus the number
// of cards the player owns, persisted under Key() (absent reads as 0 and is
// not written by reading). An ability is unlocked once that count reaches
// CardsToUnlock. Entries with the same name share one count.
//
// Every write this class makes keeps the count within 0..CardsToUnlock,
// except SaveUnlockedCardsAmount, which stores any non-negative value it is given.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/data/assets.h"
#include "engine/data/registry.h"
#include "game/combat/i_costable.h"

namespace sb {
class Sprite;
}

namespace game {

class AbbilityInfo : public ICostable {
 public:
  static constexpr const char* KEY_SUFFIX = "_unlocked_cards_amount_key";
  // The bought upgrade level of an unlocked ability: name + this suffix.
  static constexpr const char* UPGRADE_LEVEL_KEY_SUFFIX = "_upgrade_level_key";
  static constexpr int kMaxUpgradeLevels = 10;

  AbbilityInfo() = default;
  AbbilityInfo(sb::Prefab* abbilityPrefab, sb::Sprite* unlockedIcon, sb::Sprite* lockedIcon, int cardsToUnlock,
               int unlockedCardsAmount, int minOpenAmount, int maxOpenAmount, int cardPrice, std::string name);

  // The object template put on the hero; its root carries the Abbility.
  sb::Prefab* AbbilityPrefab() const { return _abbilityPrefab.Get(); }
  sb::Sprite* UnlockedIcon() const { return _unlockedIcon.Get(); }
  sb::Sprite* LockedIcon() const { return _lockedIcon.Get(); }
  int CardsToUnlock() const { return _cardsToUnlock; }
  // Bounds of the cards that one card reward opens.
  int MinOpenAmount() const { return _minOpenAmount; }
  int MaxOpenAmount() const { return _maxOpenAmount; }
  const std::string& Name() const { return _name; }
  // Soft-currency price of one card.
  int Price() const override { return _cardPrice; }

  // Name + "_unlocked_cards_amount_key".
  std::string Key() const { return _name + KEY_SUFFIX; }
  // The stored count (0 when absent), also copied into the cache.
  int LoadUnlockedCardsAmount();
  // Ignores a negative value; otherwise caches and stores it.
  void SaveUnlockedCardsAmount(int value);
  int UnlockedCardsAmount() { return LoadUnlockedCardsAmount(); }
  void SetUnlockedCardsAmount(int value) { SaveUnlockedCardsAmount(value); }
  // The count as last loaded or saved, without reading the store.
  int CachedUnlockedCardsAmount() const { return _unlockedCardsAmount; }
  bool IsUnlocked() { return LoadUnlockedCardsAmount() >= _cardsToUnlock; }

  // Adds a card reward to the cached count: amount is brought within
  // MinOpenAmount..MaxOpenAmount (the minimum wins if they cross), the sum
  // is capped at CardsToUnlock. Callers load the count just before.
  void OpenCards(int amount);

  // One bought card, never past the total.
  void OnPurchased() override;
  void OnPurchaseFailed() override {}

  // Upgrades. _upgradePrices holds the price of each level in turn (at
  // most kMaxUpgradeLevels, none falling below the one before); level 0 is
  // the template as designed. The level is saved under UpgradeKey(), absent
  // reading as 0 and a stored value outside 0..MaxUpgradeLevel as its default.
  std::string UpgradeKey() const { return _name + UPGRADE_LEVEL_KEY_SUFFIX; }
  int MaxUpgradeLevel() const { return static_cast<int>(_upgradePrices.size()); }
  const std::vector<int>& UpgradePrices() const { return _upgradePrices; }
  void SetUpgradePrices(std::vector<int> prices) { _upgradePrices = std::move(prices); }
  int UpgradeLevel() const;
  // Ignores a level outside 0..MaxUpgradeLevel.
  void SaveUpgradeLevel(int level);
  bool IsFullyUpgraded() const { return UpgradeLevel() >= MaxUpgradeLevel(); }
  // The price of the next level, or -1 once every level is bought.
  int NextUpgradePrice() const;

  static void Reflect(sb::TypeBuilder<AbbilityInfo>& t);

 private:
  sb::Ref<sb::Prefab> _abbilityPrefab;
  sb::Ref<sb::Sprite> _unlockedIcon;
  sb::Ref<sb::Sprite> _lockedIcon;
  int _cardsToUnlock = 0;
  int _minOpenAmount = 0;
  int _maxOpenAmount = 0;
  int _cardPrice = 0;
  std::string _name;
  int _unlockedCardsAmount = 0;
  std::vector<int> _upgradePrices;
};

}  // namespace game
