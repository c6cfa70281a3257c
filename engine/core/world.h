#pragma once
// World: the frame loop. One World::Step(dt) is, in order:
//   1. input   2. a pending scene load   3. fixed steps (OnFixedUpdate,
//   physics, contacts)   4. OnFirstFrame   5. OnUpdate   6. routines
//   7. tweens   8. animators, clip events, rig constraints   9. delayed calls
//   10. OnLateUpdate   11. deferred destroys   (12. the app renders)
// Everything runs on one thread, headless unless the app draws.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/system.h"
#include "engine/input/input.h"

namespace sb {

class Component;
class World;

// Sees every step begin, before the step applies what was fed to Input, and
// every change of the app's pause: the seam a replay records and plays at,
// whichever loop (a window, headless, a browser's frames) drives the world.
class StepTap {
 public:
  virtual ~StepTap() = default;
  virtual void BeforeStep(World& world) = 0;
  virtual void OnApplicationPause(World&, bool) {}
};

// Builds a scene by build index; set by the data layer (content/build.json).
using SceneBuilder = std::function<bool(Scene& scene, int buildIndex, std::string& error)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world most recently made (for code that has no scene at hand).
  static World* Current() { return _current; }

  void Step(float unscaledDelta);
  // Steps n frames of dt each.
  void StepFrames(int n, float dt = 1.0f / 60.0f);

  Scene& ActiveScene() { return *_active; }
  Scene& PersistentScene() { return *_persistent; }
  // Replaces the active scene with an empty one at once (tests and tools).
  Scene& NewScene(std::string name = "Untitled", int buildIndex = -1);
  // Loads by build index after the current frame.
  void LoadScene(int buildIndex);
  bool HasPendingLoad() const { return _pendingLoad >= 0; }
  void SetSceneBuilder(SceneBuilder builder) { _builder = std::move(builder); }
  // Loads now, outside a frame; false with error set if the scene was refused.
  bool LoadSceneNow(int buildIndex, std::string* error = nullptr);
  // The same, with built called once the scene was built (so it will load)
  // and before any of its steps runs; not called if the scene is refused.
  bool LoadSceneNow(int buildIndex, std::string* error, const std::function<void()>& built);
  const std::string& LastLoadError() const { return _lastLoadError; }
  // Makes a root object survive scene loads.
  void DontDestroyOnLoad(GameObject& root);

  Input& GetInput() { return _input; }
  RoutineSystem& Routines() { return _routines; }

  template <class T>
  T& GetSystem() {
    for (auto& s : _systems)
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    _systems.push_back(std::move(sys));
    return ref;
  }

  // One-shot delayed calls on scaled time (Component::Invoke).
  void AddDelayedCall(Component* owner, float delay, std::function<void()> fn);
  void CancelDelayedCalls(const Component* owner);

  // App focus changes (OnApplicationPause on every component).
  void SetApplicationPaused(bool paused);
  // At most one tap; null removes it. The tap must outlive its use.
  void SetStepTap(StepTap* tap) { _tap = tap; }
  StepTap* GetStepTap() const { return _tap; }
  bool InFixedStep() const { return _inFixed; }
  int FixedStepsLastFrame() const { return _fixedStepsLastFrame; }

 private:
  void ApplyPendingLoad();
  void RunFixedSteps();
  void RunPhase(Phase p, float dt);
  void RunDelayedCalls();
  bool BuildScene(int buildIndex, std::string& error, const std::function<void()>& built = {});

  struct DelayedCall {
    Component* owner;
    std::shared_ptr<LifeToken> life;
    double at;
    std::function<void()> fn;
    bool done;
  };

  static inline World* _current = nullptr;
  std::unique_ptr<Scene> _persistent;
  std::unique_ptr<Scene> _active;
  std::vector<std::unique_ptr<System>> _systems;
  RoutineSystem _routines;
  Input _input;
  SceneBuilder _builder;
  StepTap* _tap = nullptr;
  std::vector<DelayedCall> _delayed;
  int _pendingLoad = -1;
  std::string _lastLoadError;
  double _fixedAccumulator = 0;
  bool _inFixed = false;
  int _fixedStepsLastFrame = 0;
};

}  // namespace sb
