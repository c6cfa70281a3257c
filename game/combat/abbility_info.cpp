/*
 * Keeps a catalogue entry's player progress, the owned cards and the bought upgrade level, in
 * sb::Prefs under keys built from the entry's name. Card counts pass through a cached copy that
 * loads and saves refresh, while the upgrade level is read from the store each time.
 */
#include "game/combat/abbility_info.h"

#include <algorithm>
#include <climits>

#include "engine/services/prefs.h"
#include "engine/ui/sprite.h"

namespace game {

AbbilityInfo::AbbilityInfo(sb::Prefab* abbilityPrefab, sb::Sprite* unlockedIcon, sb::Sprite* lockedIcon,
                           int cardsToUnlock, int unlockedCardsAmount, int minOpenAmount, int maxOpenAmount,
                           int cardPrice, std::string name)
    : _abbilityPrefab(abbilityPrefab),
      _unlockedIcon(unlockedIcon),
      _lockedIcon(lockedIcon),
      _cardsToUnlock(cardsToUnlock),
      _minOpenAmount(minOpenAmount),
      _maxOpenAmount(maxOpenAmount),
      _cardPrice(cardPrice),
      _name(std::move(name)),
      _unlockedCardsAmount(unlockedCardsAmount) {}

// The inner max keeps the upper bound from dropping below the lower bound 0 when _cardsToUnlock is
// negative.
int AbbilityInfo::LoadUnlockedCardsAmount() {
  // A negative stored count reads as 0: kept, it would make every later
  // card (count + 1 still below 0) a write that is refused. One above the
  // cards needed (the catalogue asks for fewer now) reads as unlocked.
  _unlockedCardsAmount = sb::Prefs::Read(sb::Prefs::IntKey{Key(), 0, std::max(_cardsToUnlock, 0), 0, true});
  return _unlockedCardsAmount;
}

void AbbilityInfo::SaveUnlockedCardsAmount(int value) {
  if (value < 0) return;
  _unlockedCardsAmount = value;
  sb::Prefs::SetInt(Key(), value);
}

// Starts from the cached count, not the store. With bounds 2..5, 8 cards cached and 10 needed, an
// amount of 9 becomes 5, and 13 is capped to 10.
void AbbilityInfo::OpenCards(int amount) {
  int n = std::min(amount, _maxOpenAmount);
  n = std::max(n, _minOpenAmount);
  // Widened so a huge reward cannot wrap before the cap.
  const long long total = std::min<long long>(static_cast<long long>(_unlockedCardsAmount) + n, _cardsToUnlock);
  SaveUnlockedCardsAmount(static_cast<int>(total));
}

// Reloads first, so a stale cache cannot lose cards: 9 of 10 becomes 10, and 10 stays 10.
void AbbilityInfo::OnPurchased() {
  const int owned = LoadUnlockedCardsAmount();
  SaveUnlockedCardsAmount(owned < _cardsToUnlock ? owned + 1 : _cardsToUnlock);
}

int AbbilityInfo::UpgradeLevel() const {
  return sb::Prefs::Read(sb::Prefs::IntKey{UpgradeKey(), 0, MaxUpgradeLevel(), 0});
}

// The upper bound follows the price list, so prices must be set before a level is saved.
void AbbilityInfo::SaveUpgradeLevel(int level) {
  if (level < 0 || level > MaxUpgradeLevel()) return;
  sb::Prefs::SetInt(UpgradeKey(), level);
}

// The current level indexes the price of the one after it: with prices {100, 200, 300}, level 2
// costs 300 to leave and level 3 gives -1.
int AbbilityInfo::NextUpgradePrice() const {
  const int level = UpgradeLevel();
  return level < MaxUpgradeLevel() ? _upgradePrices[static_cast<size_t>(level)] : -1;
}

// The card count is not registered, as it belongs to the player's saved data.
void AbbilityInfo::Reflect(sb::TypeBuilder<AbbilityInfo>& t) {
  t.Field("_abbilityPrefab", &AbbilityInfo::_abbilityPrefab)
      .Field("_unlockedIcon", &AbbilityInfo::_unlockedIcon)
      .Field("_lockedIcon", &AbbilityInfo::_lockedIcon)
      .Field("_cardsToUnlock", &AbbilityInfo::_cardsToUnlock)
      .Field("_minOpenAmount", &AbbilityInfo::_minOpenAmount)
      .Field("_maxOpenAmount", &AbbilityInfo::_maxOpenAmount)
      .Field("_cardPrice", &AbbilityInfo::_cardPrice)
      .Field("_name", &AbbilityInfo::_name)
      .Field("_upgradePrices", &AbbilityInfo::_upgradePrices);
}

}  // namespace game
