#pragma once
// AnimatorController: the asset an Animator plays. An ordered parameter list
// (the game reads some parameters by position), and layers, each with a
// weight, a bone mask, override blending and a state machine: states (a clip
// or a 1D blend of clips by a float parameter, speed, loop), transitions from
// a state or from any state (conditions on parameters, exit time, duration,
// start offset) and a default state.
//
// File format (content/anim/*.json):
//   {"type": "AnimatorController",
//    "parameters": [{"name": "Speed", "type": "Float", "default": 0},
//                   {"name": "Punch", "type": "Bool"}, {"name": "Death", "type": "Trigger"}],
//    "layers": [{"name": "Base", "weight": 1, "mask": ["Hips/Spine"], "defaultState": "Idle",
//                "states": [{"name": "Idle", "clip": "anim/hero/idle.json", "speed": 1},
//                           {"name": "Move", "blend": {"parameter": "Speed", "motions": [
//                               {"clip": "anim/hero/idle.json", "threshold": 0},
//                               {"clip": "anim/hero/run.json", "threshold": 1}]}}],
//                "transitions": [{"from": "Idle", "to": "Move", "duration": 0.15,
//                                 "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]},
//                                {"from": "Any", "to": "Death", "conditions": [{"parameter": "Death"}]}]}]}
// Parameter types: Float, Int, Bool, Trigger. Condition modes: If, IfNot
// (bools and triggers; If is the default), Greater, Less, Equals, NotEqual.
// Transition keys: "exitTime" (normalised; present means the transition
// waits for it), "duration" (seconds, or a fraction of the source state's
// length with "fixedDuration": false), "offset" (normalised start time of the
// destination), "canTransitionToSelf" (any-state transitions; default false).
// State keys: "clip" or "blend", "speed" (default 1), "speedParameter" (a
// float parameter multiplying the speed), "loop" (overrides the clip's).
// A mask lists bone paths; a layer moves only those bones and their
// descendants (no mask: every bone). Blending is "Override" (the only mode).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/data/assets.h"
#include "engine/data/registry.h"

namespace sb {

// FNV-1a, 32 bits, of the UTF-8 bytes: the hash by which parameters and
// states are addressed.
int32_t StringToHash(std::string_view name);

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  int32_t nameHash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = -1;  // index into the parameter list
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // state index in its layer; -1: from any state
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;       // normalised time of the source state
  float duration = 0.1f;    // seconds, or normalised when !fixedDuration
  bool fixedDuration = true;
  float offset = 0;         // normalised start time of the destination
  bool canTransitionToSelf = false;
};

// One clip of a state; a blend state has several, sorted by threshold.
struct AnimatorMotion {
  Ref<AnimationClip> clip;
  float threshold = 0;
  // Per clip track: the controller's bone slot (-1: none). Filled by Prepare.
  std::vector<int> trackBones;
  std::vector<int> shapeSlots;
};

struct AnimatorState {
  std::string name;
  int32_t nameHash = 0;
  std::vector<AnimatorMotion> motions;
  int blendParameter = -1;  // float parameter of a blend state
  float speed = 1;
  int speedParameter = -1;
  int loop = -1;  // -1: as the clip says; 0 / 1: forced
  std::vector<int> transitions;  // indices into the layer's transitions, in order
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;  // initial weight; the base layer always counts as 1
  std::vector<std::string> mask;  // bone paths; empty: every bone
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<int> anyStateTransitions;
  int defaultState = 0;
  std::vector<uint8_t> boneMask;  // per bone slot; filled by Prepare
};

class AnimatorController : public Asset {
 public:
  // Which channels of a bone some clip of the controller animates.
  enum Channel : uint8_t { kPosition = 1, kRotation = 2, kScale = 4 };
  struct BoneSlot {
    std::string path;
    uint8_t channels = 0;
  };
  struct ShapeSlot {
    std::string path;
    int shape = 0;
  };

  AnimatorController() = default;

  const std::vector<AnimatorControllerParameter>& Parameters() const { return _parameters; }
  // Index of a parameter by name hash, or -1.
  int FindParameter(int32_t hash) const;
  const std::vector<AnimatorLayer>& Layers() const { return _layers; }
  int FindState(int layer, int32_t stateHash) const;

  // Building in code (tests, tools). Names must be unique in their list.
  int AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
  int AddLayer(std::string name, float weight = 1, std::vector<std::string> mask = {});
  int AddState(int layer, std::string name, AnimationClip* clip, float speed = 1);
  // A 1D blend of clips by a float parameter; motions are (clip, threshold).
  int AddBlendState(int layer, std::string name, std::string_view parameter,
                    std::vector<std::pair<AnimationClip*, float>> motions);
  AnimatorState& State(int layer, int state);
  void SetDefaultState(int layer, std::string_view state);
  // From a state name, or "Any". Returns the transition to add conditions to.
  AnimatorTransition& AddTransition(int layer, std::string_view from, std::string_view to, float duration = 0.1f);
  void AddCondition(AnimatorTransition& t, std::string_view parameter, ConditionMode mode, float threshold = 0);

  // Resolves bone slots, track bindings and masks after edits; cheap when
  // nothing changed. Animators call it when they take the controller.
  void Prepare();
  const std::vector<BoneSlot>& Bones() const { return _bones; }
  const std::vector<ShapeSlot>& Shapes() const { return _shapes; }
  // Bumped by Prepare when the bindings changed.
  uint32_t Version() const { return _version; }

  static bool ReadFile(AnimatorController& c, const Json& file, ReadContext& ctx);
  static void Reflect(TypeBuilder<AnimatorController>& t);

 private:
  // Reads a controller file in its phases (parameters, layers, states,
  // transitions, conditions); defined beside ReadFile.
  friend class ControllerFileReader;

  int IndexOfState(int layer, std::string_view name) const;
  int IndexOfParameter(std::string_view name) const;

  std::vector<AnimatorControllerParameter> _parameters;
  std::vector<AnimatorLayer> _layers;
  std::vector<BoneSlot> _bones;
  std::vector<ShapeSlot> _shapes;
  bool _dirty = true;
  uint32_t _version = 0;
};

}  // namespace sb
