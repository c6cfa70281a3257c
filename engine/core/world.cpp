/*
 * Drives the game frame by frame over two scenes, a persistent one and an active one that loads
 * replace. Step is the hub: it applies a requested load, then runs the stages in a fixed order,
 * the persistent scene before the active one within a stage. Requests made during a frame wait in
 * _pendingLoad and _delayed. A load builds the new scene apart from the running one, so a refusal
 * leaves the running scene in place.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/services/log.h"
#include "engine/time/time.h"

namespace sb {

// Beyond this many fixed steps in one frame the simulation falls behind
// rather than spiralling on a slow frame.
constexpr int kMaxFixedStepsPerFrame = 8;

World::World() {
  _current = this;
  Time::ResetClock();
  _persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
  _active = std::make_unique<Scene>(*this, "Untitled", -1);
}

World::~World() {
  // The scenes go while systems and routines still exist, so whatever runs during teardown can
  // still reach them; the members' reverse declaration order would destroy those two first.
  _active.reset();
  _persistent.reset();
  _routines.Clear();
  _systems.clear();
  if (_current == this) _current = nullptr;
}

Scene& World::NewScene(std::string name, int buildIndex) {
  _active.reset();
  _active = std::make_unique<Scene>(*this, std::move(name), buildIndex);
  return *_active;
}

void World::LoadScene(int buildIndex) { _pendingLoad = buildIndex; }

bool World::BuildScene(int buildIndex, std::string& error, const std::function<void()>& built) {
  if (!_builder) {
    error = "no scene builder: the content layer was not set up";
    return false;
  }
  auto fresh = std::make_unique<Scene>(*this, "Loading", buildIndex);
  if (!_builder(*fresh, buildIndex, error)) return false;
  if (built) built();
  // The new scene was built without running any step. The old scene goes
  // first (disable, destroy), then the new one is born.
  std::vector<GameObject*> roots = fresh->Roots();
  _active.reset();
  _active = std::move(fresh);
  _active->Birth(roots);
  return true;
}

bool World::LoadSceneNow(int buildIndex, std::string* error) { return LoadSceneNow(buildIndex, error, {}); }

bool World::LoadSceneNow(int buildIndex, std::string* error, const std::function<void()>& built) {
  std::string err;
  bool ok = BuildScene(buildIndex, err, built);
  _lastLoadError = err;
  if (!ok) {
    Log::Error("scene " + std::to_string(buildIndex) + " refused: " + err);
    if (error) *error = err;
  }
  return ok;
}

void World::ApplyPendingLoad() {
  if (_pendingLoad < 0) return;
  int index = _pendingLoad;
  // Cleared before loading, so a LoadScene call made while the new scene starts stays queued for
  // the next step instead of being wiped.
  _pendingLoad = -1;
  LoadSceneNow(index, nullptr);
}

void World::DontDestroyOnLoad(GameObject& root) {
  if (&root.GetScene() == _persistent.get()) return;
  root.GetScene().MoveRootTo(root, *_persistent);
}

void World::RunPhase(Phase p, float dt) {
  // Goes by index because a system's Run may call GetSystem, which can append to _systems; a
  // system added this way still runs in this phase.
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->Run(p, dt);
  _persistent->RunPhase(p, dt);
  _active->RunPhase(p, dt);
}

void World::RunFixedSteps() {
  _fixedAccumulator += Time::DeltaTime();
  const double step = Time::FixedDeltaTime();
  int steps = 0;
  // With a step of 0.02 and frames of 0.015, the first frame runs no step and the second runs one,
  // leaving 0.01. The 1e-6 lets a sum that rounding left just short of a step still count.
  while (_fixedAccumulator + 1e-6 >= step && steps < kMaxFixedStepsPerFrame) {
    _fixedAccumulator -= step;
    ++steps;
    _inFixed = true;
    Time::SetInFixedStep(true);
    _persistent->RunFixedUpdates();
    _active->RunFixedUpdates();
    RunPhase(Phase::Fixed, static_cast<float>(step));
    _inFixed = false;
    Time::SetInFixedStep(false);
  }
  // An accumulator of 0.5 with a step of 0.02 still holds 0.34 after eight steps, and that backlog
  // is dropped; a rest of one step or less is kept.
  if (steps == kMaxFixedStepsPerFrame && _fixedAccumulator > step) _fixedAccumulator = 0;
  _fixedStepsLastFrame = steps;
}

void World::Step(float unscaledDelta) {
  _current = this;
  if (_tap) _tap->BeforeStep(*this);
  Time::BeginFrame(unscaledDelta);
  _input.BeginFrame();
  ApplyPendingLoad();
  RunPhase(Phase::Input, Time::UnscaledDeltaTime());
  RunFixedSteps();
  _persistent->RunFirstFrames();
  _active->RunFirstFrames();
  _persistent->RunUpdates();
  _active->RunUpdates();
  RunPhase(Phase::AfterUpdate, Time::DeltaTime());
  _routines.Step();
  RunPhase(Phase::Tween, Time::DeltaTime());
  RunPhase(Phase::Animate, Time::DeltaTime());
  RunDelayedCalls();
  _persistent->RunLateUpdates();
  _active->RunLateUpdates();
  RunPhase(Phase::AfterLateUpdate, Time::DeltaTime());
  _persistent->FlushDestroys();
  _active->FlushDestroys();
}

void World::StepFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Step(dt);
}

void World::AddDelayedCall(Component* owner, float delay, std::function<void()> fn) {
  _delayed.push_back({owner, owner ? owner->Life() : nullptr, Time::TimeSinceStart() + delay, std::move(fn), false});
}

void World::CancelDelayedCalls(const Component* owner) {
  // Only marks the entries, so a delayed call may cancel others while RunDelayedCalls is walking
  // the list by index.
  for (auto& d : _delayed)
    if (d.owner == owner) d.done = true;
}

void World::RunDelayedCalls() {
  // Calls added by a running fn lie beyond n and wait for the next frame, even with zero delay.
  const size_t n = _delayed.size();
  const double now = Time::TimeSinceStart() + 1e-5;
  for (size_t i = 0; i < n; ++i) {
    if (_delayed[i].done || _delayed[i].at > now) continue;
    _delayed[i].done = true;
    if (_delayed[i].life && !_delayed[i].life->alive) continue;
    // Moved out first, since fn may add calls and reallocate _delayed while it runs.
    std::function<void()> fn = std::move(_delayed[i].fn);
    fn();
  }
  _delayed.erase(std::remove_if(_delayed.begin(), _delayed.end(), [](const DelayedCall& d) { return d.done; }),
                 _delayed.end());
}

void World::SetApplicationPaused(bool paused) {
  if (_tap) _tap->OnApplicationPause(*this, paused);
  _persistent->NotifyApplicationPause(paused);
  _active->NotifyApplicationPause(paused);
}

}  // namespace sb
