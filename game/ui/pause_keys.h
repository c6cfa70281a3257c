#pragma once
// PauseKeys: Escape and P on a desktop keyboard pause a run and resume it,
// by tapping the level's own pause and resume buttons, so a key does
// exactly what the finger does (time scale, screens, haptics bound in the
// scene). Only between the first touch and the end of the run; one
// decision a frame, so a single press never pauses and resumes at once.
//
// The app leaving the screen mid-run (the window losing focus, a phone's
// home button or a call) taps the pause button the same way; coming back
// leaves the run paused until the player taps Resume.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class CustomButton;

class PauseKeys : public sb::Component {
 public:
  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnApplicationPause(bool paused) override;

  static void Reflect(sb::TypeBuilder<PauseKeys>& t);

 private:
  sb::Ref<CustomButton> _pauseButton;
  sb::Ref<CustomButton> _resumeButton;
  bool _playing = false;
};

}  // namespace game
