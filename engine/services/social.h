#pragma once
// Social: the stand-in social SDK. It is initialised once per process with
// a completion notice, and told of every app activation; it records both
// and writes a log line for each, nothing more.
//
// Initialisation completes on a later frame, as a real SDK's would: the
// notice runs from SocialSystem, a world system stepped at the start of each
// frame (Phase::Input), never inside the Initialize call. Initialize makes
// sure the current world (World::Current) has that system; code with no
// world at all drives Tick itself. The game treats the SDK as a platform
// global: static access. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/system.h"

namespace sb {

class World;

class Social {
 public:
  static bool IsInitialized() { return _initialized; }
  // Asks for initialisation; onComplete runs once, on the frame it
  // completes. Calls made while one is pending all get their notice then;
  // once initialised, a call's notice runs on the next frame.
  static void Initialize(std::function<void()> onComplete);
  static void ReportActivation();

  static int ActivationCount() { return _activations; }
  static int InitializeRequestCount() { return _requests; }
  static bool IsInitializing() { return !_waiting.empty(); }
  // Frames between the request and its completion (at least 1).
  static void SetCompletionFrames(int frames);

  // Completes what is due this frame; SocialSystem calls it.
  static void Tick();
  // Back to uninitialised with nothing pending or counted (tests).
  static void Reset();

 private:
  static inline bool _initialized = false;
  static inline int _activations = 0;
  static inline int _requests = 0;
  static inline int _completionFrames = 1;
  static inline uint64_t _requestFrame = 0;
  static inline std::vector<std::function<void()>> _waiting;
};

// Drives Social::Tick once per frame.
class SocialSystem : public System {
 public:
  explicit SocialSystem(World&) {}
  void Run(Phase phase, float dt) override;
};

}  // namespace sb
