#include "engine/services/social.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/time/time.h"

namespace sb {

void Social::Initialize(std::function<void()> onComplete) {
  ++_requests;
  // A frame count lower than the request's means a new world started since;
  // the request is then simply due on its next frame.
  if (_waiting.empty()) _requestFrame = Time::FrameCount();
  _waiting.push_back(std::move(onComplete));
  if (World* world = World::Current()) world->GetSystem<SocialSystem>();
  Log::Verbose(_initialized ? "social: initialise asked again" : "social: initialising");
}

void Social::ReportActivation() {
  ++_activations;
  Log::Verbose("social: app activation " + std::to_string(_activations) +
            (_initialized ? "" : " (reported before initialisation)"));
}

void Social::SetCompletionFrames(int frames) { _completionFrames = std::max(1, frames); }

void Social::Tick() {
  if (_waiting.empty()) return;
  uint64_t now = Time::FrameCount();
  if (now >= _requestFrame && now < _requestFrame + static_cast<uint64_t>(_completionFrames)) return;
  if (!_initialized) Log::Verbose("social: initialised");
  _initialized = true;
  // A notice may ask again; that request waits for a later frame.
  std::vector<std::function<void()>> due;
  due.swap(_waiting);
  for (auto& fn : due)
    if (fn) fn();
}

void Social::Reset() {
  _initialized = false;
  _activations = 0;
  _requests = 0;
  _completionFrames = 1;
  _requestFrame = 0;
  _waiting.clear();
}

void SocialSystem::Run(Phase phase, float) {
  if (phase == Phase::Input) Social::Tick();
}

}  // namespace sb
