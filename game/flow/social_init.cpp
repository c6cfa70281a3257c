/*
 * Creation and each return to the foreground both go through Activate, so the report is sent from
 * one place whether or not the SDK is ready.
 */
#include "game/flow/social_init.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/services/social.h"

namespace game {

void SocialInit::OnCreate() {
  if (_instance && _instance.Get() != this) {
    sb::Destroy(&GetGameObject());
    return;
  }
  _instance.Reset(this);
  // The root is kept, so everything else under it survives scene loads too.
  GetWorld().DontDestroyOnLoad(GetTransform().Root().GetGameObject());
  Activate();
}

void SocialInit::OnApplicationPause(bool paused) {
  if (!paused) Activate();
}

void SocialInit::Activate() {
  if (sb::Social::IsInitialized()) sb::Social::ReportActivation();
  else sb::Social::Initialize([] { sb::Social::ReportActivation(); });
}

void SocialInit::Reflect(sb::TypeBuilder<SocialInit>&) {}

}  // namespace game
