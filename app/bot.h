#pragma once
// The autopilot: plays a level through the same input layer as a person. It
// looks only at what the screen shows (where the hero, the enemies still
// standing, the platforms, the elevator and the finish are) and answers with
// a first touch, drags to walk and a lifted finger to let the ability work.

#include "engine/core/world.h"
#include "engine/math/math.h"

namespace app {

class Bot {
 public:
  // Decides this frame's input; call once per frame before World::Step.
  void Drive(sb::World& world);
  // After a run, press the result screen's continue button (several runs in a row).
  void SetContinueAfterResult(bool value) { _continueAfterResult = value; }

 private:
  void DriveLevel(sb::World& world);
  // Taps the button whose label reads text, if one is on screen; true if it did.
  bool TapButtonLabelled(sb::World& world, const char* text);
  void ResetForScene();

  void WalkToward(sb::Input& input, sb::Vec3 from, sb::Vec3 to);
  void Stand(sb::Input& input);

  int _frame = 0;
  bool _touched = false;
  bool _held = false;
  sb::Vec2 _anchor{270, 260};
  sb::Vec3 _lastElevatorPosition{0};
  bool _continueAfterResult = false;
  const void* _scene = nullptr;     // the hub of the level being played
  int _sceneFrames = 0;             // frames since this scene started
  int _buttonShownFrames = 0;       // frames a button to tap has been on screen
  bool _tapping = false;
};

}  // namespace app
