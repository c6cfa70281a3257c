/*
 * Blends the menu hero between a base layer, 0, and one ability layer at a time.
 * _currentLayerIndex ties the methods together: ChangeLayer stores the layer it fades in, the next
 * change fades that one out, and PlayHello greets on it. The value -1 means no ability layer is in
 * use.
 */
#include "game/menu/player_menu_animations_controller.h"

#include "engine/anim/animator.h"
#include "engine/tween/visual_tweens.h"

namespace game {

namespace {
const int32_t kHelloHash = sb::StringToHash("Hello");
}

// Skips a missing animator or a layer outside the animator's range, so callers can pass their
// configured numbers unchecked. With 7 layers, 0 to 6 are accepted.
void PlayerMenuAnimationsController::SetLayerWeightSmooth(int layer, float endValue, float duration) {
  if (!_animator || layer < 0 || layer >= _animator->LayerCount()) return;
  sb::Tweens::LayerWeight(*_animator, layer, endValue, duration);
}

// Going from layer 1 to layer 4 fades 1 down and 4 up over the same half second. The base layer's
// weight is not touched.
void PlayerMenuAnimationsController::ChangeLayer(int newLayer) {
  if (_currentLayerIndex != -1) SetLayerWeightSmooth(_currentLayerIndex, 0, kFadeSeconds);
  SetLayerWeightSmooth(newLayer, 1, kFadeSeconds);
  _currentLayerIndex = newLayer;
}

void PlayerMenuAnimationsController::DefaultState() {
  if (_currentLayerIndex != -1) SetLayerWeightSmooth(_currentLayerIndex, 0, kFadeSeconds);
  SetLayerWeightSmooth(0, 1, kFadeSeconds);
  // With the index at -1, a second call in a row has no ability layer to fade out.
  _currentLayerIndex = -1;
}

// Call ChangeLayer first, or the greeting goes to the layer of the previous look.
void PlayerMenuAnimationsController::PlayHello() {
  if (_animator) _animator->CrossFade(kHelloHash, kHelloTransition, _currentLayerIndex);
}

// Sets the weights directly, with no tween, and so repeats the range check that
// SetLayerWeightSmooth makes for the fades. The base layer's weight and _currentLayerIndex stay as
// they were.
void PlayerMenuAnimationsController::ResetAnimatorState() {
  if (!_animator) return;
  for (int layer : {_tentaclesLayer, _lasersLayer, _varnokLayer, _fireballLayer, _wingsLayer, _mekranLayer})
    if (layer >= 0 && layer < _animator->LayerCount()) _animator->SetLayerWeight(layer, 0);
}

void PlayerMenuAnimationsController::Reflect(sb::TypeBuilder<PlayerMenuAnimationsController>& t) {
  t.Field("_animator", &PlayerMenuAnimationsController::_animator)
      .Field("_tentaclesLayer", &PlayerMenuAnimationsController::_tentaclesLayer)
      .Field("_lasersLayer", &PlayerMenuAnimationsController::_lasersLayer)
      .Field("_varnokLayer", &PlayerMenuAnimationsController::_varnokLayer)
      .Field("_fireballLayer", &PlayerMenuAnimationsController::_fireballLayer)
      .Field("_wingsLayer", &PlayerMenuAnimationsController::_wingsLayer)
      .Field("_mekranLayer", &PlayerMenuAnimationsController::_mekranLayer)
      .Method("EnableTentacles", &PlayerMenuAnimationsController::EnableTentacles)
      .Method("EnableLasers", &PlayerMenuAnimationsController::EnableLasers)
      .Method("EnableVarnok", &PlayerMenuAnimationsController::EnableVarnok)
      .Method("EnableFireball", &PlayerMenuAnimationsController::EnableFireball)
      .Method("EnableWings", &PlayerMenuAnimationsController::EnableWings)
      .Method("EnableMekran", &PlayerMenuAnimationsController::EnableMekran)
      .Method("DefaultState", &PlayerMenuAnimationsController::DefaultState)
      .Method("PlayHello", &PlayerMenuAnimationsController::PlayHello)
      .Method("ResetAnimatorState", &PlayerMenuAnimationsController::ResetAnimatorState);
}

}  // namespace game
