#pragma once
// EnemyMarker: a pointer at the screen's edge toward one enemy. Hidden until
// the enemy has noticed the hero; from then on, while the enemy is outside
// the canvas it sits at the nearest point of the edge, _border canvas units
// in, and points from the screen centre toward the enemy. Coming into view
// pops it away (a swell, then gone); leaving the view grows it back. A dead
// enemy's marker pops away for good and stops updating; a living enemy
// switched off (the kill zone's catch) loses its marker until it is back.
//
// The marker's rectangle is anchored at the canvas's lower-left corner, so
// canvas coordinates place it; _markerImage sits on a child, so the punch
// of noticing and the marker's own grow and pop do not fight over a scale.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace sb {
class Camera;
class Image;
class RectTransform;
class Sprite;
}  // namespace sb

namespace game {

class Attacker;
class EnemyController;

class EnemyMarker : public sb::Component {
 public:
  // Scale the image is punched by when the enemy notices the hero, and for how long.
  static constexpr float kDetectedPunch = 1.5f;
  static constexpr float kDetectedPunchDuration = 0.3f;

  // Takes the canvas, the enemy and the main camera; listens to the enemy's
  // death and to its noticing the hero.
  void Init(sb::RectTransform* canvas, EnemyController* target);

  void OnDetectedPlayer();
  void OnTargetDied(Attacker* attacker);
  // Grows from nothing with the image on.
  void Show();
  // Swells by _hidePunchPower, then switches the image off.
  void Hide();

  // The enemy in canvas units (x, y) and its distance in front of the
  // camera (z); an enemy behind the camera is mirrored through the origin.
  sb::Vec3 GetTargetScreenPoint() const;
  // Strictly inside the canvas rectangle.
  bool IsVisible(sb::Vec3 point) const;
  // point brought _border units inside the canvas edges, z = 0.
  sb::Vec3 GetClampedScreenPosition(sb::Vec3 point) const;

  EnemyController* Target() const { return _target.Get(); }
  sb::Image* MarkerImage() const { return _markerImage.Get(); }
  bool IsVisibleNow() const { return _isVisible; }

  void OnLateUpdate() override;

  static void Reflect(sb::TypeBuilder<EnemyMarker>& t);

 private:
  void StartTween(sb::Tween tween);

  sb::Ref<sb::Image> _markerImage;
  float _border = 25;
  sb::Ref<sb::Sprite> _detectedSprite;
  float _showDuration = 0.5f;
  sb::Ease _showEase = sb::Ease::OutBack;
  float _hideDuration = 0.5f;
  float _hidePunchPower = 1.5f;
  sb::Ease _hideEase = sb::Ease::OutQuad;

  sb::Ref<sb::Camera> _camera;
  sb::Ref<sb::RectTransform> _canvas;
  sb::Ref<sb::RectTransform> _rect;
  sb::Ref<EnemyController> _target;
  sb::Vec3 _center{0};
  bool _isVisible = false;
  bool _isVisibleOld = false;
  bool _listensToDeath = false;
  sb::Tween _tween;
};

}  // namespace game
