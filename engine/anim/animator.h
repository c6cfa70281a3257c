#pragma once
// Animator: plays an AnimatorController on the bones below its object.
//
// Each frame (Phase::Animate, through the AnimationSystem) every layer's
// state advances by frame time x Speed x the state's speed, the clip events
// it passes fire in time order, transitions whose conditions hold start, and
// the pose is blended: the base layer over the bones' rest pose, every other
// layer over what lies below it by its weight on the bones of its mask. Only
// the channels (position, rotation, scale) that some clip of the controller
// animates are written; everything else is left to game code.
//
// Events call the named method on every component of this object whose
// registered type has it (SendMessage). Each fires once per pass of its
// time, also when a frame steps over it; a frame that passes several fires
// them in time order. Events of layers at weight 0 do not fire.
//
// Parameters are addressed by name hash (StringToHash) and keep the
// controller's order. Setting an unknown hash does nothing. Disabling the
// component stops playback where it is; enabling again resumes it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace sb {

class MeshRenderer;

struct AnimatorStateInfo {
  int32_t nameHash = 0;
  float normalizedTime = 0;  // passes completed + fraction; keeps growing on loops
  float length = 0;          // seconds of one pass at speed 1
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view name) const { return StringToHash(name) == nameHash; }
};

class Animator : public Component {
 public:
  Animator() = default;
  ~Animator() override;

  AnimatorController* Controller() const { return _controller.Get(); }
  // Replaces the controller: playback restarts in the default states. Values
  // of parameters that the new controller declares with the same name and
  // type are kept; the others start at their defaults. Layer weights are the
  // new controller's.
  void SetController(AnimatorController* controller);

  // The controller's parameters in order; empty without a controller.
  const std::vector<AnimatorControllerParameter>& Parameters() const;
  int ParameterCount() const { return static_cast<int>(Parameters().size()); }
  const AnimatorControllerParameter& GetParameter(int index) const { return Parameters().at(index); }

  void SetFloat(int32_t hash, float value);
  void SetInteger(int32_t hash, int value);
  void SetBool(int32_t hash, bool value);
  // A trigger stays set until a transition that tests it fires (or ResetTrigger).
  void SetTrigger(int32_t hash);
  void ResetTrigger(int32_t hash);
  float GetFloat(int32_t hash) const;
  int GetInteger(int32_t hash) const;
  bool GetBool(int32_t hash) const;  // also reads triggers
  void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v); }
  void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v); }
  void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }

  int LayerCount() const { return static_cast<int>(_layers.size()); }
  int GetLayerIndex(std::string_view name) const;
  // 0..1; the base layer always plays at full weight whatever is set.
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // Jumps to a state at once, without a blend. layer -1: the first layer
  // that has the state. normalizedTime < 0: from 0, or where it is if the
  // state is already playing. Unknown states are ignored.
  void Play(int32_t stateHash, int layer = -1, float normalizedTime = -1);
  void Play(std::string_view state, int layer = -1, float normalizedTime = -1) {
    Play(StringToHash(state), layer, normalizedTime);
  }
  // Blends into a state over normalizedDuration x that state's length,
  // starting it at normalizedTimeOffset.
  void CrossFade(int32_t stateHash, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0);
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0) {
    CrossFade(StringToHash(state), normalizedDuration, layer, normalizedTimeOffset);
  }
  // The state a layer plays (the source while a transition runs).
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The destination of a running transition; an empty info otherwise.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  bool HasState(int layer, int32_t stateHash) const;

  // Multiplies the playback rate of every layer.
  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  // Finds the bones and blend-shape renderers again and takes their current
  // local poses as the rest pose (after the hierarchy changed).
  void Rebind();

  // Advances by dt seconds, fires events, runs transitions and writes the
  // pose. The AnimationSystem calls it; tools may call it directly.
  void Advance(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Animator>& t);

 private:
  // For bindings in content files (one string argument).
  void PlayNamed(std::string state) { Play(state); }
  void SetTriggerNamed(std::string name) { SetTrigger(name); }

  struct ParamValue {
    int32_t hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct LayerState {
    int state = -1;
    double time = 0;  // normalised
    double prevTime = 0;
    int next = -1;  // destination of a running transition
    double nextTime = 0, nextPrevTime = 0;
    float fadeElapsed = 0, fadeDuration = 0;  // seconds
    float weight = 1;
    uint32_t generation = 0;  // bumped by every jump, so events stop firing into a changed layer
  };
  struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
  };
  struct Bone {
    Transform* transform = nullptr;
    std::shared_ptr<LifeToken> life;
    Pose rest;
    uint8_t channels = 0;
  };
  struct Shape {
    MeshRenderer* renderer = nullptr;
    std::shared_ptr<LifeToken> life;
    int shape = 0;
    float rest = 0;
  };

  void Bind();
  // Builds parameters and layer states for the controller when it changed.
  void EnsureStates();
  void ResetStates();
  int ParamIndex(int32_t hash) const;
  int ResolveLayer(int32_t stateHash, int layer) const;
  float StateLength(const AnimatorState& s) const;
  bool StateLoops(const AnimatorState& s) const;
  float StateSpeed(const AnimatorState& s) const;
  void BlendWeights(const AnimatorState& s, float* weights) const;
  void StartTransition(int layer, int to, float durationSeconds, float offset);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimePassed(const AnimatorTransition& t, int layer) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  // Returns false when the animator changed under its events (stop this frame).
  bool AdvanceLayer(int layer, float dt);
  bool FireEvents(int layer, int state, double from, double to);
  void UpdateTransitions(int layer);
  void SampleState(const AnimatorState& s, double time, std::vector<Pose>& pose, std::vector<float>& shapes) const;
  void EvaluatePose();
  bool StillPlaying(uint32_t controllerGeneration) const;

  Ref<AnimatorController> _controller;
  float _speed = 1;
  const AnimatorController* _stateController = nullptr;  // the controller the states were built for
  uint32_t _boundVersion = 0;
  uint32_t _controllerGeneration = 0;  // bumped by SetController
  bool _bound = false;
  std::vector<ParamValue> _params;
  std::vector<LayerState> _layers;
  std::vector<Bone> _bones;
  std::vector<Shape> _shapes;
  // Scratch buffers for blending, sized at bind so frames do not allocate.
  std::vector<Pose> _pose, _layerPose, _fromPose;
  std::vector<float> _shapeWeights, _layerShapes, _fromShapes;
};

}  // namespace sb
