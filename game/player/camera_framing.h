#pragma once
// CameraFraming: keeps the arena's width on screen whatever the phone's
// shape. On the camera under the rig: each frame it sets the camera's
// distance from the point it looks at (the rig's origin plus _lookOffset,
// along the camera's own forward) so that _frameWidth metres across the
// view fit the screen's width at that point's depth: a taller, narrower
// screen (9:21) steps back, a wider one (9:16) comes closer and shows the
// hero bigger. The distance stays within _minDistance.._maxDistance.
//
// The focus leads _arenaLead metres into the arena the elevator stands at
// (along its platform's forward, on the ground), so the hero who has just
// stepped off sits low on a platform that runs up the screen and high on
// one that runs down, with the fight ahead of him in view rather than the
// sky behind. The lead eases over _leadSeconds when the platform changes,
// and goes back to none for the ride to the finish.
//
// It adds the level's camera shake (HitFeel) on top, along the camera's
// right and up, so a shake never drifts the framing.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace sb {
class Camera;
}

namespace game {

class CameraFocus;
class HitFeel;

class CameraFraming : public sb::Component {
 public:
  // The distance that fits width metres across a camera of this vertical
  // field of view (degrees) and aspect (width / height).
  static float DistanceFor(float width, float fieldOfView, float aspect);

  // Places the camera for the screen's current shape (also each late update).
  void Frame();
  float Distance() const { return _distance; }
  float FrameWidth() const { return _frameWidth; }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateUpdate() override;

  static void Reflect(sb::TypeBuilder<CameraFraming>& t);

 private:
  float _frameWidth = 14;     // metres across the screen at the focus
  sb::Vec3 _lookOffset{0};    // the focus, from the rig's origin, in the rig's space
  float _minDistance = 8;
  float _maxDistance = 60;
  float _arenaLead = 0;       // metres into the current arena
  float _leadSeconds = 0.6f;  // to ease the lead to a new arena

  void UpdateLead(float dt);

  sb::Ref<sb::Camera> _camera;
  sb::Ref<HitFeel> _feel;
  sb::Ref<CameraFocus> _focus;
  sb::Vec3 _lead{0};  // in the rig's space
  float _distance = 0;
};

}  // namespace game
