/*
 * Changes the menu hero's look in two stages. A pick first resets him, then LookFor turns the
 * ability's template into a hand and a pointer to one of the Play methods, and EnableHand starts
 * that hand and hooks the method to its Invoked event. The Play method runs when the event fires,
 * and sets body, model and animation layer. The stages share the hands' listener lists, which are
 * emptied on each pick so that a change left from an earlier one cannot run.
 */
#include "game/menu/player_menu_abbility_presenter.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/tween/tween.h"
#include "game/combat/abbility_info.h"
#include "game/menu/abbility_picker.h"
#include "game/menu/fireballs_animation.h"
#include "game/menu/player_menu_animations_controller.h"
#include "game/player/animation_event_emmiter.h"
#include "game/player/mesh_changer.h"

namespace game {

// Puts the hero in the common look before the first pick can arrive. The references are tested
// before use here and in the methods below, so a scene may leave some unset and lose just that
// part of the look.
void PlayerMenuAbbilityPresenter::OnCreate() {
  DisableAllAbbilityModels();
  if (_abbilityPicker) _abbilityPicker->Picked.Add(this, &PlayerMenuAbbilityPresenter::OnAbbilityPicked);
}

// Works on the template's JSON alone, without creating an object from it. Data of an unexpected
// shape counts as no match instead of raising an error.
bool PlayerMenuAbbilityPresenter::TemplateIs(const sb::Prefab& prefab, const std::string& typeName) {
  const nlohmann::json& root = prefab.Root();
  // The order of the tests matters: operator[] on a const json must not be given a missing key, so
  // contains comes first.
  if (!root.is_object() || !root.contains("components") || !root["components"].is_array()) return false;
  const sb::TypeRegistry& registry = sb::TypeRegistry::Instance();
  // Null when typeName is not registered; then the plain name comparison below is the one way to
  // match.
  const sb::TypeInfo* wanted = registry.Find(typeName);
  for (const nlohmann::json& c : root["components"]) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
    const std::string name = c["type"].get<std::string>();
    // Comparing names before asking the registry lets a template match even when its type is not
    // registered.
    if (name == typeName) return true;
    const sb::TypeInfo* type = registry.Find(name);
    if (type && wanted && type->IsA(*wanted)) return true;
  }
  return false;
}

// Chooses by component type, and by the ability's name only where two looks share a type. The hand
// in the result may be null if its reference is unset, so callers judge by transformation whether
// there is a look.
PlayerMenuAbbilityPresenter::Look PlayerMenuAbbilityPresenter::LookFor(const AbbilityInfo& info) const {
  const sb::Prefab* prefab = info.AbbilityPrefab();
  if (!prefab) return {};
  // First match wins; the mechanical tentacles are tentacles by another name.
  if (TemplateIs(*prefab, "Tentacles")) {
    // Both kinds of tentacles carry the same component type, so the name has to tell them apart.
    // With the default setting, an ability named "MechanicalTentacles" gets the magnet hand and
    // any other Tentacles template the injection hand.
    if (info.Name() == _mechanicleTentaclesName)
      return {_magnetHand.Get(), &PlayerMenuAbbilityPresenter::PlayMechanicalTentaclesAbbility};
    return {_injectionHand.Get(), &PlayerMenuAbbilityPresenter::PlayTentaclesAbbility};
  }
  if (TemplateIs(*prefab, "LasersAbbility")) return {_helmetHand.Get(), &PlayerMenuAbbilityPresenter::PlayLasersAbbility};
  if (TemplateIs(*prefab, "FistPunchAbbility"))
    return {_injectionHand.Get(), &PlayerMenuAbbilityPresenter::PlayFistPunchAbbility};
  if (TemplateIs(*prefab, "FireballAbbility"))
    return {_injectionHand.Get(), &PlayerMenuAbbilityPresenter::PlayFireballAbbility};
  if (TemplateIs(*prefab, "WingsAbbility"))
    return {_injectionHand.Get(), &PlayerMenuAbbilityPresenter::PlayWingsAbbility};
  return {};
}

// The reset comes first for each pick, so the new look starts from the common one whatever was
// shown before. A null ability ends up the same way as a template with no look: reset, and no
// hand.
void PlayerMenuAbbilityPresenter::OnAbbilityPicked(AbbilityInfo* abbilityInfo) {
  DisableAllAbbilityModels();
  const Look look = abbilityInfo ? LookFor(*abbilityInfo) : Look{};
  if (!look.transformation) {
    // A hand still playing for an earlier pick would otherwise dress him in
    // that pick's look after this one.
    DisableHands();
    return;
  }
  EnableHand(look.hand, look.transformation);
}

// Wings and tentacles shrink to nothing but stay active, while the mechanical tentacles are
// switched off at once. The Play methods undo each in the matching way, with GrowIn for the first
// two and SetActive for the last, so change both sides together.
void PlayerMenuAbbilityPresenter::DisableAllAbbilityModels() {
  if (_wings) sb::Tweens::Scale(_wings->GetTransform(), sb::Vec3(0), kLookSeconds);
  if (_menuAnimationsController) _menuAnimationsController->DefaultState();
  if (_tentacles) sb::Tweens::Scale(_tentacles->GetTransform(), sb::Vec3(0), kLookSeconds);
  if (_fireballsAnimation) _fireballsAnimation->StopFireballsAnimation();
  if (_meshChanger) _meshChanger->CommonSmooth(kLookSeconds);
  if (_mechanicalTentacles) _mechanicalTentacles->SetActive(false);
}

// Listeners go before the object is switched off, so a hand put away here no longer holds a change
// to run.
void PlayerMenuAbbilityPresenter::DisableHands() {
  for (const sb::Ref<AnimationEventEmmiter>* hand : {&_injectionHand, &_helmetHand, &_magnetHand}) {
    if (!*hand) continue;
    (*hand)->Invoked.RemoveAll();
    (*hand)->GetGameObject().SetActive(false);
  }
}

// Clearing all hands first matters even when the same hand is used again. Fireball followed by
// wings both use the injection hand; without the clearing, its next event would apply both looks
// in turn.
void PlayerMenuAbbilityPresenter::EnableHand(AnimationEventEmmiter* hand,
                                             void (PlayerMenuAbbilityPresenter::*transformation)()) {
  DisableHands();
  if (!hand) return;
  hand->GetGameObject().SetActive(true);
  // Our animators resume where they stopped when switched on again; a hand
  // plays its gesture from the start on every pick.
  if (sb::Animator* animator = hand->GetComponent<sb::Animator>()) {
    // The restart needs a controller, at least one layer and a default state index within that
    // layer's list. If one is lacking, the hand is still shown and listened to, just not rewound.
    if (const sb::AnimatorController* c = animator->Controller(); c && !c->Layers().empty()) {
      const sb::AnimatorLayer& base = c->Layers()[0];
      if (base.defaultState >= 0 && base.defaultState < static_cast<int>(base.states.size()))
        animator->Play(base.states[base.defaultState].name, 0, 0);
    }
  }
  // The callback runs later, at the gesture's key moment, so it tests the reference again before
  // calling the method on it.
  sb::Ref<PlayerMenuAbbilityPresenter> self(this);
  hand->Invoked.Add(this, [self, transformation] {
    if (self) (self.Get()->*transformation)();
  });
}

// Activates the model before scaling it, so that one left inactive in the scene shows up too.
void PlayerMenuAbbilityPresenter::GrowIn(sb::GameObject* model) {
  if (!model) return;
  model->SetActive(true);
  sb::Tweens::Scale(model->GetTransform(), sb::Vec3(1), kLookSeconds);
}

void PlayerMenuAbbilityPresenter::PlayTentaclesAbbility() {
  if (_meshChanger) _meshChanger->CommonSmooth(kLookSeconds);
  GrowIn(_tentacles.Get());
  // ChangeLayer has to come before PlayHello, which greets on whichever layer was chosen last. The
  // other Play methods keep the same order.
  if (_menuAnimationsController) {
    _menuAnimationsController->ChangeLayer(_menuAnimationsController->TentaclesLayer());
    _menuAnimationsController->PlayHello();
  }
}

// This model appears at once with no scale tween, since the reset hides it by deactivating it, not
// by shrinking it.
void PlayerMenuAbbilityPresenter::PlayMechanicalTentaclesAbbility() {
  if (_meshChanger) _meshChanger->CommonSmooth(kLookSeconds);
  if (_mechanicalTentacles) _mechanicalTentacles->SetActive(true);
  if (_menuAnimationsController) {
    _menuAnimationsController->ChangeLayer(_menuAnimationsController->MekranLayer());
    _menuAnimationsController->PlayHello();
  }
}

// The body itself changes here and no extra model is shown; the next pick's reset morphs it back
// with CommonSmooth.
void PlayerMenuAbbilityPresenter::PlayLasersAbbility() {
  if (_meshChanger) _meshChanger->LaserManSmooth(kLookSeconds);
  if (_menuAnimationsController) {
    _menuAnimationsController->ChangeLayer(_menuAnimationsController->LasersLayer());
    _menuAnimationsController->PlayHello();
  }
}

// The pick's morph back to the common body runs for a second and a new morph
// does not stop it, so the Varnok set must come after it ends: the menu plays
// the injection gesture slowly enough for its key moment to fall later.
void PlayerMenuAbbilityPresenter::PlayFistPunchAbbility() {
  if (_meshChanger) _meshChanger->VarnokSmoothEnable(kLookSeconds);
  if (_menuAnimationsController) {
    _menuAnimationsController->ChangeLayer(_menuAnimationsController->VarnokLayer());
    _menuAnimationsController->PlayHello();
  }
}

void PlayerMenuAbbilityPresenter::PlayFireballAbbility() {
  if (_meshChanger) _meshChanger->CommonSmooth(kLookSeconds);
  if (_menuAnimationsController) {
    _menuAnimationsController->ChangeLayer(_menuAnimationsController->FireballLayer());
    _menuAnimationsController->PlayHello();
  }
}

// Wings use the same common body as the tentacles, with their own model grown back from the
// reset's shrink and their own layer.
void PlayerMenuAbbilityPresenter::PlayWingsAbbility() {
  if (_meshChanger) _meshChanger->CommonSmooth(kLookSeconds);
  GrowIn(_wings.Get());
  if (_menuAnimationsController) {
    _menuAnimationsController->ChangeLayer(_menuAnimationsController->WingsLayer());
    _menuAnimationsController->PlayHello();
  }
}

// The strings are the registered names, separate from the C++ identifiers: renaming a member
// leaves its registered name alone, and editing a string changes it.
void PlayerMenuAbbilityPresenter::Reflect(sb::TypeBuilder<PlayerMenuAbbilityPresenter>& t) {
  t.Field("_abbilityPicker", &PlayerMenuAbbilityPresenter::_abbilityPicker)
      .Field("_meshChanger", &PlayerMenuAbbilityPresenter::_meshChanger)
      .Field("_menuAnimationsController", &PlayerMenuAbbilityPresenter::_menuAnimationsController)
      .Field("_mechanicleTentaclesName", &PlayerMenuAbbilityPresenter::_mechanicleTentaclesName)
      .Field("_tentacles", &PlayerMenuAbbilityPresenter::_tentacles)
      .Field("_mechanicalTentacles", &PlayerMenuAbbilityPresenter::_mechanicalTentacles)
      .Field("_wings", &PlayerMenuAbbilityPresenter::_wings)
      .Field("_fireballsAnimation", &PlayerMenuAbbilityPresenter::_fireballsAnimation)
      .Field("_injectionHand", &PlayerMenuAbbilityPresenter::_injectionHand)
      .Field("_helmetHand", &PlayerMenuAbbilityPresenter::_helmetHand)
      .Field("_magnetHand", &PlayerMenuAbbilityPresenter::_magnetHand)
      .Method("PlayTentaclesAbbility", &PlayerMenuAbbilityPresenter::PlayTentaclesAbbility)
      .Method("PlayMechanicalTentaclesAbbility", &PlayerMenuAbbilityPresenter::PlayMechanicalTentaclesAbbility)
      .Method("PlayLasersAbbility", &PlayerMenuAbbilityPresenter::PlayLasersAbbility)
      .Method("PlayFistPunchAbbility", &PlayerMenuAbbilityPresenter::PlayFistPunchAbbility)
      .Method("PlayFireballAbbility", &PlayerMenuAbbilityPresenter::PlayFireballAbbility)
      .Method("PlayWingsAbbility", &PlayerMenuAbbilityPresenter::PlayWingsAbbility);
}

}  // namespace game
