/*
 * Swaps the ability object under the hero. The pick stored in the catalogue on the first frame and
 * the digit keys later both end in SwitchAbbility, which checks its inputs, builds the new
 * instance, and only then retires the old one, stores the pick, applies the bought upgrades and
 * hands the result to the player. The catalogue and player references must be set before the first
 * frame for the initial load to work.
 */
#include "game/combat/abbilities_switcher.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/services/log.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/combat/abbility.h"
#include "game/combat/abbility_upgrade.h"
#include "game/player/player_controller.h"

namespace game {

void AbbilitiesSwitcher::Set(AbbilitiesCollectionSO* collection, PlayerController* player) {
  _abbilitiesCollection.Reset(collection);
  _player.Reset(player);
}

void AbbilitiesSwitcher::OnFirstFrame() { LoadPickedAbbility(); }

void AbbilitiesSwitcher::OnUpdate() {
  // Silent, since this runs every frame; LoadPickedAbbility logs the missing catalogue instead.
  if (!_abbilitiesCollection) return;
  const sb::Input& input = GetWorld().GetInput();
  for (int digit = 1; digit <= kDebugKeys; ++digit) {
    // Relies on the digit keys being consecutive in sb::Key: digit 3 gives Alpha1 + 2 and
    // catalogue index 2.
    const auto key = static_cast<sb::Key>(static_cast<int>(sb::Key::Alpha1) + digit - 1);
    if (input.KeyPressed(key)) SwitchAbbility(_abbilitiesCollection->AbbilityAtIndex(digit - 1));
  }
}

void AbbilitiesSwitcher::LoadPickedAbbility() {
  if (!_abbilitiesCollection) {
    sb::Log::Error("AbbilitiesSwitcher on '" + GetGameObject().Name() + "': no _abbilitiesCollection");
    return;
  }
  SwitchAbbility(_abbilitiesCollection->PickedAbbility());
}

// There is no check for the entry already in use, so picking it again rebuilds the instance.
void AbbilitiesSwitcher::SwitchAbbility(AbbilityInfo* newAbbility) {
  const std::string where = "AbbilitiesSwitcher on '" + GetGameObject().Name() + "': ";
  if (!newAbbility) {
    sb::Log::Error(where + "the catalogue is empty");
    return;
  }
  if (!_player) {
    sb::Log::Error(where + "no _player");
    return;
  }
  const sb::Prefab* prefab = newAbbility->AbbilityPrefab();
  if (!prefab) {
    sb::Log::Error(where + "entry '" + newAbbility->Name() + "' has no _abbilityPrefab");
    return;
  }
  // Built before the old one is torn down, so a placeholder entry leaves
  // the hero armed with what he had.
  sb::GameObject* instance = GetScene().Instantiate(*prefab, &_player->GetTransform(), true);
  Abbility* abbility = instance ? instance->GetComponent<Abbility>() : nullptr;
  if (!abbility) {
    sb::Log::Error(where + "template '" + prefab->Path() + "' of '" + newAbbility->Name() +
                   "' has no Abbility on its root");
    // The rejected instance already hangs under the hero, so it has to be removed here.
    if (instance) sb::Destroy(instance);
    return;
  }

  if (_currentAbbility) sb::Destroy(&_currentAbbility->GetGameObject());
  if (_abbilitiesCollection) _abbilitiesCollection->SetPickedAbbility(newAbbility);
  _currentAbbility.Reset(abbility);
  // The levels the player bought, on this instance only (the template stays as designed).
  if (auto* upgrade = instance->GetComponent<AbbilityUpgrade>()) upgrade->Apply(newAbbility->UpgradeLevel());
  // Runs after the upgrade so placement sees the raised stats, and before the hero receives the
  // ability.
  abbility->FindPosition();
  _player->SetAbbility(abbility);
}

void AbbilitiesSwitcher::Reflect(sb::TypeBuilder<AbbilitiesSwitcher>& t) {
  t.Field("_abbilitiesCollection", &AbbilitiesSwitcher::_abbilitiesCollection)
      .Field("_player", &AbbilitiesSwitcher::_player)
      .Method("LoadPickedAbbility", &AbbilitiesSwitcher::LoadPickedAbbility);
}

}  // namespace game
