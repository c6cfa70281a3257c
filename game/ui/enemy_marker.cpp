#include "game/ui/enemy_marker.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/graphics/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/ui/palette_tint.h"

namespace game {

void EnemyMarker::Init(sb::RectTransform* canvas, EnemyController* target) {
  _rect.Reset(dynamic_cast<sb::RectTransform*>(&GetTransform()));
  _camera.Reset(sb::Camera::Main());
  _canvas.Reset(canvas);
  _target.Reset(target);
  if (canvas) _center = sb::Vec3(canvas->Size() * 0.5f, 0);
  if (!target) return;
  // The marker takes its enemy's role, so in the colour-blind palette its
  // colour and shape tell the kind.
  // A kind the palette gives no marker of its own keeps the common one.
  if (auto* kind = target->GetComponent<PaletteTint>())
    if (auto* tint = _markerImage ? _markerImage->GetComponent<PaletteTint>() : nullptr)
      if (std::string role = kind->Role() + " marker"; tint->HasRole(role)) tint->SetRole(std::move(role));
  if (DamageReciever* r = target->DamageReciever()) {
    r->Died.Add(this, &EnemyMarker::OnTargetDied);
    _listensToDeath = true;
  }
  target->DetectedPlayer.Add(this, &EnemyMarker::OnDetectedPlayer);
}

void EnemyMarker::OnDetectedPlayer() {
  if (_markerImage) {
    if (auto* tint = _markerImage->GetComponent<PaletteTint>())
      tint->SetDefaultSprite(_detectedSprite.Get());
    else
      _markerImage->SetSprite(_detectedSprite.Get());
    if (_markerImage->Enabled())
      sb::Tweens::PunchScale(_markerImage->GetTransform(), sb::Vec3(kDetectedPunch), kDetectedPunchDuration, 1, 1.0f);
  }
  if (_target) _target->DetectedPlayer.Remove(this, &EnemyMarker::OnDetectedPlayer);
}

void EnemyMarker::OnTargetDied(Attacker*) {
  if (_listensToDeath && _target && _target->DamageReciever())
    _target->DamageReciever()->Died.Remove(this, &EnemyMarker::OnTargetDied);
  _listensToDeath = false;
  Hide();
  _target.Reset();
}

// A pop that starts while the other one runs takes over from where it is:
// a marker must not switch its image off after it has grown back in.
void EnemyMarker::StartTween(sb::Tween tween) {
  _tween.Kill();
  _tween = tween;
}

void EnemyMarker::Show() {
  GetTransform().SetLocalScale(sb::Vec3(0));
  if (_markerImage) _markerImage->SetEnabled(true);
  StartTween(sb::Tweens::Scale(GetTransform(), sb::Vec3(1), _showDuration).SetEase(_showEase));
}

void EnemyMarker::Hide() {
  sb::Ref<sb::Image> image = _markerImage;
  StartTween(sb::Tweens::Scale(GetTransform(), sb::Vec3(_hidePunchPower), _hideDuration)
                 .SetEase(_hideEase)
                 .OnComplete([image] {
                   if (image) image->SetEnabled(false);
                 }));
}

sb::Vec3 EnemyMarker::GetTargetScreenPoint() const {
  if (!_camera || !_target || !_canvas) return sb::Vec3(0);
  sb::Vec3 v = _camera->WorldToViewportPoint(_target->GetTransform().Position());
  sb::Vec2 size = _canvas->Size();
  sb::Vec3 p(v.x * size.x, v.y * size.y, v.z);
  // Behind the camera the projection comes out mirrored; mirroring it back
  // through the origin corner puts the marker on the side the enemy is on.
  if (v.z < 0) p = -p;
  return p;
}

bool EnemyMarker::IsVisible(sb::Vec3 point) const {
  if (!_canvas) return false;
  sb::Vec2 size = _canvas->Size();
  return point.x > 0 && point.x < size.x && point.y > 0 && point.y < size.y;
}

sb::Vec3 EnemyMarker::GetClampedScreenPosition(sb::Vec3 point) const {
  if (!_canvas) return sb::Vec3(0);
  sb::Vec2 size = _canvas->Size();
  // A canvas narrower than two borders pins the marker to its middle
  // instead of handing std::clamp an empty range.
  float hiX = std::max(_border, size.x - _border), hiY = std::max(_border, size.y - _border);
  return sb::Vec3(std::clamp(point.x, _border, hiX), std::clamp(point.y, _border, hiY), 0);
}

void EnemyMarker::OnLateUpdate() {
  if (!_target) return;
  if (!_camera) _camera.Reset(sb::Camera::Main());
  if (!_target->HasTarget()) {
    if (_markerImage && _markerImage->Enabled()) {
      _isVisibleOld = true;
      _markerImage->SetEnabled(false);
    }
    return;
  }
  sb::Vec3 p = GetTargetScreenPoint();
  // A living enemy switched off (fallen into the kill zone) is no longer
  // coming: its marker pops away as if it were in view, and grows back if
  // the enemy returns somewhere off screen.
  _isVisible = !_target->GetGameObject().ActiveInHierarchy() || IsVisible(p);
  if (_isVisible) {
    if (!_isVisibleOld) Hide();
  } else {
    if (_isVisibleOld) Show();
    if (_rect) {
      _rect->SetAnchoredPosition3D(GetClampedScreenPosition(p));
      _rect->SetUp(sb::SafeNormalize(p - _center));
    }
  }
  _isVisibleOld = _isVisible;
}

void EnemyMarker::Reflect(sb::TypeBuilder<EnemyMarker>& t) {
  t.Field("_markerImage", &EnemyMarker::_markerImage)
      .Field("_border", &EnemyMarker::_border)
      .Field("_detectedSprite", &EnemyMarker::_detectedSprite)
      .Field("_showDuration", &EnemyMarker::_showDuration)
      .Field("_showEase", &EnemyMarker::_showEase)
      .Field("_hideDuration", &EnemyMarker::_hideDuration)
      .Field("_hidePunchPower", &EnemyMarker::_hidePunchPower)
      .Field("_hideEase", &EnemyMarker::_hideEase)
      .Method("Show", &EnemyMarker::Show)
      .Method("Hide", &EnemyMarker::Hide);
}

}  // namespace game
