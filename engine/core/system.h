#pragma once
// System: an engine service that keeps its hot data together and is stepped
// at fixed places of the frame (see World::Step). Scene systems (physics,
// navigation, animators, UI) live and die with their scene; world systems
// (tweens) live as long as the world.

namespace sb {

enum class Phase {
  Input,            // after input and any pending scene load: pointer routing
  Fixed,            // once per fixed step, after every OnFixedUpdate: physics and contacts
  AfterUpdate,      // after every OnUpdate: navigation agents
  Tween,            // after routines: tweens
  Animate,          // after tweens: animators, clip events, rig constraints
  AfterLateUpdate,  // after every OnLateUpdate: particles, derived visuals
};

class System {
 public:
  virtual ~System() = default;
  virtual void Run(Phase /*phase*/, float /*dt*/) {}
  // Lower runs first within a phase.
  virtual int Order() const { return 0; }
};

}  // namespace sb
