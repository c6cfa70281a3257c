#pragma once
// AbbilitiesSwitcher: puts the picked ability on the hero. One per level
// scene. On its first frame it loads the catalogue's pick; the digit keys
// 1 to 6 switch to the catalogue entry at that position (a developer aid,
// in every build), persisting the pick like the menu does.
//
// A switch destroys the ability instance on the hero (at the end of the
// frame), stores the pick, instantiates the entry's template under the
// hero keeping the template's local pose, calls its FindPosition() and
// hands it to the hero.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class Abbility;
class AbbilitiesCollectionSO;
class AbbilityInfo;
class PlayerController;

class AbbilitiesSwitcher : public sb::Component {
 public:
  static constexpr int kDebugKeys = 6;

  Abbility* CurrentAbbility() const { return _currentAbbility.Get(); }

  void LoadPickedAbbility();
  // An entry without a usable template is refused with a log line, and the
  // ability on the hero stays as it is.
  void SwitchAbbility(AbbilityInfo* newAbbility);

  // Wiring made in code (tools, tests) instead of scene data.
  void Set(AbbilitiesCollectionSO* collection, PlayerController* player);

  void OnFirstFrame() override;
  void OnUpdate() override;

  static void Reflect(sb::TypeBuilder<AbbilitiesSwitcher>& t);

 private:
  sb::Ref<AbbilitiesCollectionSO> _abbilitiesCollection;
  sb::Ref<PlayerController> _player;
  sb::Ref<Abbility> _currentAbbility;
};

}  // namespace game
