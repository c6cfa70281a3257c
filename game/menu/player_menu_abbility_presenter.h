#pragma once
// PlayerMenuAbbilityPresenter: the menu hero takes on the picked ability's
// look. On every pick he drops his extras and goes back to the common look;
// a hand (injection, helmet or magnet) plays its animation, and at its key
// moment (the hand's Emmit) the hero changes body, extra model and animation
// layer, and says hello. Only the last pick's change listens to the hand, so
// quick picks change him once.
//
// The hand and the change follow the class of the ability's template (the
// Abbility type on its root, or a type derived from it), read from the
// template's data: an ability whose code is not built in yet, or a
// placeholder template, leaves him in the common look with no hand (and
// puts away a hand still playing for an earlier pick).

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class GameObject;
class Prefab;
}

namespace game {

class AbbilityInfo;
class AbbilityPicker;
class AnimationEventEmmiter;
class FireballsAnimation;
class MeshChanger;
class PlayerMenuAnimationsController;

class PlayerMenuAbbilityPresenter : public sb::Component {
 public:
  static constexpr float kLookSeconds = 1.0f;

  // What a pick of this template does: the hand and the change, or no hand.
  struct Look {
    AnimationEventEmmiter* hand = nullptr;
    void (PlayerMenuAbbilityPresenter::*transformation)() = nullptr;
  };
  Look LookFor(const AbbilityInfo& abbilityInfo) const;
  // Whether the template's root carries a component of this registered type
  // name (or of a type derived from it).
  static bool TemplateIs(const sb::Prefab& prefab, const std::string& typeName);

  void OnAbbilityPicked(AbbilityInfo* abbilityInfo);
  void EnableHand(AnimationEventEmmiter* hand, void (PlayerMenuAbbilityPresenter::*transformation)());
  void DisableHands();
  void DisableAllAbbilityModels();

  void PlayTentaclesAbbility();
  void PlayMechanicalTentaclesAbbility();
  void PlayLasersAbbility();
  void PlayFistPunchAbbility();
  void PlayFireballAbbility();
  void PlayWingsAbbility();

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<PlayerMenuAbbilityPresenter>& t);

 private:
  static void GrowIn(sb::GameObject* model);

  sb::Ref<AbbilityPicker> _abbilityPicker;
  sb::Ref<MeshChanger> _meshChanger;
  sb::Ref<PlayerMenuAnimationsController> _menuAnimationsController;
  std::string _mechanicleTentaclesName = "MechanicalTentacles";
  sb::Ref<sb::GameObject> _tentacles;
  sb::Ref<sb::GameObject> _mechanicalTentacles;
  sb::Ref<sb::GameObject> _wings;
  sb::Ref<FireballsAnimation> _fireballsAnimation;
  sb::Ref<AnimationEventEmmiter> _injectionHand;
  sb::Ref<AnimationEventEmmiter> _helmetHand;
  sb::Ref<AnimationEventEmmiter> _magnetHand;
};

}  // namespace game
