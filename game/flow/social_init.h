#pragma once
// SocialInit: starts the social SDK and tells it of every app activation:
// at once when it is already initialised, otherwise once its initialisation
// completes. Its object survives scene loads; the first one made in the
// process stays, and a later copy (the menu's, loaded again after a run)
// removes itself without reporting, so each activation is reported once.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class SocialInit : public sb::Component {
 public:
  // The one that survives, or null.
  static SocialInit* Instance() { return _instance.Get(); }

  void OnCreate() override;
  // Coming back to the foreground is an activation; going away is not.
  void OnApplicationPause(bool paused) override;

  static void Reflect(sb::TypeBuilder<SocialInit>& t);

 private:
  static void Activate();

  static inline sb::Ref<SocialInit> _instance;
};

}  // namespace game
