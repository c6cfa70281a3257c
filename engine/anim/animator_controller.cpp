/*
 * Holds an animation graph of parameters, layers, states and transitions, and turns the clips it
 * refers to into numbered bone and blend-shape slots. The graph is filled either by calls from
 * code or from a JSON file, and the file reader goes through the same Add functions for
 * parameters, layers, states and transitions. Names are resolved to indices as each item is added,
 * so parameters have to exist before the states and conditions that use them, and states before
 * their transitions. Adding a layer or state, or asking for a state to edit, marks the slots
 * stale. Prepare then rebuilds them and raises the version number; the file reader calls it as its
 * last step.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cassert>

#include "engine/data/json_file.h"
#include "engine/data/read_context.h"

namespace sb {

// 32-bit FNV-1a over the bytes of the name, so case matters. The arithmetic is unsigned because it
// is meant to wrap; the cast at the end only reinterprets the bits, so many hashes are negative.
// For example "a" gives 0xE40C292C, which is returned as -468965076.
int32_t StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  // Reading the bytes as unsigned keeps characters above 127 from being sign-extended, which would
  // make the hash of non-ASCII names depend on the platform's char type.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

// Linear search that returns the first match, or -1. Parameters are only appended until a file is
// read into the controller, so an index stored in a state or condition stays valid until then.
int AnimatorController::FindParameter(int32_t hash) const {
  for (size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].nameHash == hash) return static_cast<int>(i);
  return -1;
}

// A layer out of range gives -1, the same answer as an unknown state, so callers need no range
// check of their own. States are compared by hash alone: two names with the same hash count as one
// state.
int AnimatorController::FindState(int layer, int32_t stateHash) const {
  if (layer < 0 || layer >= static_cast<int>(_layers.size())) return -1;
  const auto& states = _layers[layer].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == stateHash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::IndexOfState(int layer, std::string_view name) const {
  return FindState(layer, StringToHash(name));
}

int AnimatorController::IndexOfParameter(std::string_view name) const { return FindParameter(StringToHash(name)); }

int AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
  AnimatorControllerParameter p;
  // The hash has to be taken before the name is moved away on the next line.
  p.nameHash = StringToHash(name);
  p.name = std::move(name);
  p.type = type;
  // The default is kept in float, int and bool form whatever the declared type is. For example 2.7
  // is stored as 2.7, 2 and true, and 0.5 as 0.5, 0 and true, since the bool tests the float and
  // not the truncated int.
  p.defaultFloat = defaultValue;
  // A float beyond int's range has no int value; it saturates.
  p.defaultInt = defaultValue >= 2147483647.0f ? 2147483647
                 : defaultValue <= -2147483648.0f ? -2147483647 - 1
                                                  : static_cast<int>(defaultValue);
  p.defaultBool = defaultValue != 0;
  _parameters.push_back(std::move(p));
  return static_cast<int>(_parameters.size()) - 1;
}

// Returns the new layer's index, which the other functions take to address it. The slots become
// stale because the layer still needs its bone mask, which Prepare works out from the mask paths.
int AnimatorController::AddLayer(std::string name, float weight, std::vector<std::string> mask) {
  AnimatorLayer l;
  l.name = std::move(name);
  l.weight = weight;
  l.mask = std::move(mask);
  _layers.push_back(std::move(l));
  _dirty = true;
  return static_cast<int>(_layers.size()) - 1;
}

// With a null clip the state gets no motion at all; AddBlendState relies on this to start from an
// empty list. The layer must already exist. The return value is the state's index within its
// layer, not within the controller.
int AnimatorController::AddState(int layer, std::string name, AnimationClip* clip, float speed) {
  assert(layer >= 0 && layer < static_cast<int>(_layers.size()));
  AnimatorState s;
  s.nameHash = StringToHash(name);
  s.name = std::move(name);
  s.speed = speed;
  if (clip) s.motions.push_back(AnimatorMotion{Ref<AnimationClip>(clip), 0, {}, {}});
  _layers[layer].states.push_back(std::move(s));
  _dirty = true;
  return static_cast<int>(_layers[layer].states.size()) - 1;
}

// Adds a state that mixes several clips by the value of one parameter. The parameter must be
// declared first, because the state stores its index.
int AnimatorController::AddBlendState(int layer, std::string name, std::string_view parameter,
                                      std::vector<std::pair<AnimationClip*, float>> motions) {
  int s = AddState(layer, std::move(name), nullptr);
  AnimatorState& st = _layers[layer].states[s];
  st.blendParameter = IndexOfParameter(parameter);
  assert(st.blendParameter >= 0 && "blend parameter not declared");
  // Motions end up in ascending threshold order whatever order the caller used: run at 6, idle at
  // 0 and walk at 2 are stored as idle, walk, run. The order among equal thresholds is not
  // defined.
  std::sort(motions.begin(), motions.end(), [](auto& a, auto& b) { return a.second < b.second; });
  for (auto& [clip, threshold] : motions) st.motions.push_back(AnimatorMotion{Ref<AnimationClip>(clip), threshold, {}, {}});
  return s;
}

// Gives write access, so it marks the slots stale in case the caller changes the motions. The mark
// is set at the call, not at the edit: after a Prepare, call this again before editing further
// instead of using an old reference. Adding a state to the layer can also invalidate the
// reference. Indices out of range throw.
AnimatorState& AnimatorController::State(int layer, int state) {
  _dirty = true;
  return _layers.at(layer).states.at(state);
}

// Slots do not depend on the default state, so they are not marked stale here. The state has to be
// added before it can be named.
void AnimatorController::SetDefaultState(int layer, std::string_view state) {
  int s = IndexOfState(layer, state);
  assert(s >= 0 && "unknown state");
  _layers[layer].defaultState = s;
}

// Both states must exist in this layer. The returned reference is for filling in the remaining
// settings and conditions, and holds only until the next transition is added to the layer, which
// may move the array.
AnimatorTransition& AnimatorController::AddTransition(int layer, std::string_view from, std::string_view to,
                                                      float duration) {
  AnimatorLayer& l = _layers.at(layer);
  AnimatorTransition t;
  // "Any" is a reserved source name, stored as -1, so a state with that name cannot be used as a
  // source here. As a destination the word has no special meaning.
  t.from = from == "Any" ? -1 : IndexOfState(layer, from);
  t.to = IndexOfState(layer, to);
  assert((from == "Any" || t.from >= 0) && t.to >= 0 && "unknown state");
  t.duration = duration;
  // The layer owns the transitions in one array, while each source state, or the any-state list,
  // keeps indices into it. If the layer's third transition starts at Idle, Idle's list receives 2.
  // Each list therefore keeps the order in which its transitions were added.
  int index = static_cast<int>(l.transitions.size());
  if (t.from < 0) l.anyStateTransitions.push_back(index);
  else l.states[t.from].transitions.push_back(index);
  l.transitions.push_back(std::move(t));
  return l.transitions.back();
}

// The condition stores an index into this controller's parameters, so the transition must belong
// to the same controller. Whether the mode suits the parameter's type is not checked here; the
// file reader does that for its own conditions.
void AnimatorController::AddCondition(AnimatorTransition& t, std::string_view parameter, ConditionMode mode,
                                      float threshold) {
  int p = IndexOfParameter(parameter);
  assert(p >= 0 && "condition on an undeclared parameter");
  t.conditions.push_back(AnimatorCondition{p, mode, threshold});
}

namespace {
// An entry covers the bone it names and everything below it, and an empty mask covers all bones.
// The character after the prefix must be a slash: "Hips/Arm" covers "Hips/Arm/Hand" but not
// "Hips/Armor". The size test comes first so that this character exists.
bool InMask(const std::string& bone, const std::vector<std::string>& mask) {
  if (mask.empty()) return true;
  for (const std::string& m : mask) {
    if (m.empty() || bone == m) return true;
    if (bone.size() > m.size() && bone.compare(0, m.size(), m) == 0 && bone[m.size()] == '/') return true;
  }
  return false;
}
}  // namespace

// Gives every distinct bone path and every distinct pair of path and shape index one slot, shared
// by all layers. Slots are numbered by first appearance: if one clip has tracks for Hips and
// Hips/Spine and the next for Hips/Spine and Hips/Head, their slot lists are 0, 1 and 1, 2. Does
// nothing while the slots are current, so it can be called repeatedly at little cost.
void AnimatorController::Prepare() {
  if (!_dirty) return;
  _bones.clear();
  _shapes.clear();
  // Returns an index and not a reference because adding a slot may move the array.
  auto boneSlot = [this](const std::string& path) {
    for (size_t i = 0; i < _bones.size(); ++i)
      if (_bones[i].path == path) return static_cast<int>(i);
    _bones.push_back(BoneSlot{path, 0});
    return static_cast<int>(_bones.size()) - 1;
  };
  auto shapeSlot = [this](const std::string& path, int shape) {
    for (size_t i = 0; i < _shapes.size(); ++i)
      if (_shapes[i].path == path && _shapes[i].shape == shape) return static_cast<int>(i);
    _shapes.push_back(ShapeSlot{path, shape});
    return static_cast<int>(_shapes.size()) - 1;
  };
  for (AnimatorLayer& layer : _layers) {
    for (AnimatorState& state : layer.states) {
      for (AnimatorMotion& m : state.motions) {
        // Old lists are cleared before the clip is tested, so a motion without a clip ends up with
        // empty lists instead of slots from an earlier build.
        m.trackBones.clear();
        m.shapeSlots.clear();
        AnimationClip* clip = m.clip.Get();
        if (!clip) continue;
        for (const BoneTrack& t : clip->Tracks()) {
          int b = boneSlot(t.bone);
          // A slot collects the channels of all clips that use it: if one clip only rotates a bone
          // and another only moves it, the slot carries both flags.
          if (!t.position.empty()) _bones[b].channels |= kPosition;
          if (!t.rotation.empty()) _bones[b].channels |= kRotation;
          if (!t.scale.empty()) _bones[b].channels |= kScale;
          // Added for every track, even one without keys, so that entry i of the list belongs to
          // track i of the clip.
          m.trackBones.push_back(b);
        }
        for (const BlendShapeTrack& t : clip->BlendShapeTracks()) m.shapeSlots.push_back(shapeSlot(t.path, t.shape));
      }
    }
  }
  // Masks need a second pass because a later layer can still add bones, and each layer's mask must
  // have one entry for every slot of the controller.
  for (AnimatorLayer& layer : _layers) {
    layer.boneMask.assign(_bones.size(), 0);
    for (size_t b = 0; b < _bones.size(); ++b) layer.boneMask[b] = InMask(_bones[b].path, layer.mask) ? 1 : 0;
  }
  _dirty = false;
  // Slot numbers may differ after a rebuild, so anything that stored them can compare versions to
  // learn that it has to bind again.
  ++_version;
}

namespace {

// Rejects keys outside the list, so that a misspelt optional key stops the load instead of
// silently leaving a default in place.
bool OnlyKeys(const Json& j, std::initializer_list<const char*> allowed, const char* what, ReadContext& ctx) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) return ctx.FailMessage(std::string("unknown key '") + Shorten(it.key()) + "' in " + what);
  }
  return true;
}

// The key is required here. For optional strings the callers test for the key first and keep their
// preset value when it is absent.
bool ReadString(const Json& j, const char* key, std::string& out, ReadContext& ctx) {
  if (!j.contains(key) || !j[key].is_string())
    return ctx.FailMessage(std::string("expected a string \"") + key + "\", found " +
                           (j.contains(key) ? ReadContext::Describe(j[key]) : std::string("nothing")));
  out = j[key].get<std::string>();
  return true;
}

// An absent key counts as success and leaves out untouched, so the caller must put the default
// there beforehand. ReadBoolKey follows the same rule.
bool ReadFloatKey(const Json& j, const char* key, float& out, ReadContext& ctx) {
  if (!j.contains(key)) return true;
  return FieldCodec<float>::Read(j[key], out, ctx);
}

bool ReadBoolKey(const Json& j, const char* key, bool& out, ReadContext& ctx) {
  if (!j.contains(key)) return true;
  return FieldCodec<bool>::Read(j[key], out, ctx);
}

bool ParseType(const std::string& s, AnimatorParameterType& out) {
  if (s == "Float") out = AnimatorParameterType::Float;
  else if (s == "Int") out = AnimatorParameterType::Int;
  else if (s == "Bool") out = AnimatorParameterType::Bool;
  else if (s == "Trigger") out = AnimatorParameterType::Trigger;
  else return false;
  return true;
}

bool ParseMode(const std::string& s, ConditionMode& out) {
  static const std::pair<const char*, ConditionMode> modes[] = {
      {"If", ConditionMode::If},         {"IfNot", ConditionMode::IfNot},   {"Greater", ConditionMode::Greater},
      {"Less", ConditionMode::Less},     {"Equals", ConditionMode::Equals}, {"NotEqual", ConditionMode::NotEqual}};
  for (auto& [n, m] : modes)
    if (s == n) {
      out = m;
      return true;
    }
  return false;
}

// Callers treat null as a failed read. A state without a clip is therefore written by leaving the
// key out; a JSON null fails because it is not a string.
AnimationClip* ReadClipRef(const Json& j, ReadContext& ctx) {
  if (!j.is_string()) {
    ctx.Fail("a clip path", j);
    return nullptr;
  }
  Object* o = ctx.LoadAsset(j.get<std::string>(), TypeRegistry::Instance().Find<AnimationClip>());
  if (!o) return nullptr;
  auto* clip = dynamic_cast<AnimationClip*>(o);
  if (!clip) ctx.FailMessage("'" + j.get<std::string>() + "' is not an AnimationClip");
  return clip;
}

}  // namespace

// One controller file into c. Each phase reads one part of the file and
// returns false with ctx's error set at the first problem.
class ControllerFileReader {
 public:
  ControllerFileReader(AnimatorController& c, ReadContext& ctx) : _c(c), _ctx(ctx) {}

  // Parameters are read before layers because states and conditions look them up by name at once.
  // The old graph is dropped before the file is checked, so after a failure the controller holds
  // only what was read up to that point, still marked as stale.
  bool Read(const Json& file) {
    _ctx.SetComponent("AnimatorController");
    _c._parameters.clear();
    _c._layers.clear();
    _c._dirty = true;
    if (!OnlyKeys(file, {"type", "generated_by", "parameters", "layers"}, "a controller", _ctx)) return false;
    if (file.contains("parameters") && !ReadParameters(file["parameters"])) return false;
    _ctx.SetField("layers");
    if (!file.contains("layers") || !file["layers"].is_array() || file["layers"].empty())
      return _ctx.FailMessage("a controller needs a non-empty \"layers\" array");
    const Json& ls = file["layers"];
    for (size_t li = 0; li < ls.size(); ++li) {
      _ctx.PushIndex(li);
      if (!ReadLayer(ls[li], li)) return false;
      _ctx.PopIndex();
    }
    _c.Prepare();
    return true;
  }

 private:
  bool ReadParameters(const Json& ps) {
    _ctx.SetField("parameters");
    if (!ps.is_array()) return _ctx.Fail("an array of parameters", ps);
    for (size_t i = 0; i < ps.size(); ++i) {
      _ctx.PushIndex(i);
      if (!ReadParameter(ps[i])) return false;
      _ctx.PopIndex();
    }
    return true;
  }

  bool ReadParameter(const Json& pj) {
    if (!pj.is_object()) return _ctx.Fail("a parameter {\"name\", \"type\"}", pj);
    if (!OnlyKeys(pj, {"name", "type", "default"}, "a parameter", _ctx)) return false;
    std::string name, type;
    if (!ReadString(pj, "name", name, _ctx) || !ReadString(pj, "type", type, _ctx)) return false;
    AnimatorParameterType t;
    if (!ParseType(type, t)) return _ctx.FailMessage("parameter type '" + type + "': expected Float, Int, Bool or Trigger");
    // The lookup goes by hash, so two different names with the same hash are refused as well. This
    // keeps hash lookups unambiguous for controllers read from a file.
    if (_c.IndexOfParameter(name) >= 0) return _ctx.FailMessage("parameter '" + name + "' declared twice");
    float def = 0;
    if (pj.contains("default")) {
      const Json& d = pj["default"];
      // Either notation works for every parameter type: true is read as 1, and AddParameter
      // derives the int and bool forms from that number.
      if (d.is_boolean()) def = d.get<bool>() ? 1.0f : 0.0f;
      else if (!detail::NumberAs(d, def)) return _ctx.Fail("a number or a bool", d);
    }
    _c.AddParameter(name, t, def);
    return true;
  }

  bool ReadLayer(const Json& lj, size_t li) {
    if (!lj.is_object()) return _ctx.Fail("a layer object", lj);
    if (!OnlyKeys(lj, {"name", "weight", "blending", "mask", "defaultState", "states", "transitions"}, "a layer", _ctx))
      return false;
    std::string name = "Layer " + std::to_string(li);
    if (lj.contains("name") && !ReadString(lj, "name", name, _ctx)) return false;
    // Without a weight in the file, the first layer starts at full weight and the others at 0,
    // where they have no effect until their weight is raised.
    float weight = li == 0 ? 1.0f : 0.0f;
    if (!ReadFloatKey(lj, "weight", weight, _ctx)) return false;
    if (lj.contains("blending") && lj["blending"] != "Override")
      return _ctx.Fail("\"blending\": \"Override\"", lj["blending"]);
    std::vector<std::string> mask;
    if (lj.contains("mask") && !FieldCodec<std::vector<std::string>>::Read(lj["mask"], mask, _ctx)) return false;
    // The layer is added before its states are read because they are stored and looked up through
    // its index. The order below matters too: the default state and the transitions refer to
    // states by name.
    const int layer = _c.AddLayer(name, weight, std::move(mask));

    if (!lj.contains("states") || !lj["states"].is_array() || lj["states"].empty())
      return _ctx.FailMessage("layer '" + name + "' needs a non-empty \"states\" array");
    for (const Json& sj : lj["states"])
      if (!ReadState(sj, layer)) return false;
    if (lj.contains("defaultState")) {
      std::string def;
      if (!ReadString(lj, "defaultState", def, _ctx)) return false;
      const int d = _c.IndexOfState(layer, def);
      if (d < 0) return _ctx.FailMessage("layer '" + name + "': default state '" + def + "' is not one of its states");
      _c._layers[layer].defaultState = d;
    }
    if (!lj.contains("transitions")) return true;
    const Json& ts = lj["transitions"];
    if (!ts.is_array()) return _ctx.Fail("an array of transitions", ts);
    for (const Json& tj : ts)
      if (!ReadTransition(tj, layer)) return false;
    return true;
  }

  bool ReadState(const Json& sj, int layer) {
    if (!sj.is_object()) return _ctx.Fail("a state object", sj);
    if (!OnlyKeys(sj, {"name", "clip", "blend", "speed", "speedParameter", "loop"}, "a state", _ctx)) return false;
    std::string sname;
    if (!ReadString(sj, "name", sname, _ctx)) return false;
    if (_c.IndexOfState(layer, sname) >= 0) return _ctx.FailMessage("state '" + sname + "' declared twice");
    int s = -1;
    // The clip is looked at first, so a state with both keys never gets to its blend. With neither
    // key the state is valid and simply has no motion.
    if (sj.contains("clip")) {
      AnimationClip* clip = ReadClipRef(sj["clip"], _ctx);
      if (!clip) return false;
      s = _c.AddState(layer, sname, clip);
    } else if (sj.contains("blend")) {
      if (!ReadBlend(sj["blend"], layer, sname, s)) return false;
    } else {
      s = _c.AddState(layer, sname, nullptr);
    }
    // The reference stays valid to the end of the function because no further state is added to
    // the layer in between.
    AnimatorState& st = _c._layers[layer].states[s];
    if (!ReadFloatKey(sj, "speed", st.speed, _ctx)) return false;
    if (sj.contains("speedParameter")) {
      std::string param;
      if (!ReadString(sj, "speedParameter", param, _ctx)) return false;
      st.speedParameter = _c.IndexOfParameter(param);
      if (st.speedParameter < 0) return _ctx.FailMessage("state '" + sname + "': unknown speed parameter '" + param + "'");
    }
    if (sj.contains("loop")) {
      bool loop = false;
      if (!FieldCodec<bool>::Read(sj["loop"], loop, _ctx)) return false;
      // Written only if the file has the key; otherwise the state keeps its initial value.
      st.loop = loop ? 1 : 0;
    }
    return true;
  }

  // A 1D blend state; its index in state.
  bool ReadBlend(const Json& bj, int layer, const std::string& sname, int& state) {
    std::string param;
    if (!bj.is_object() || !ReadString(bj, "parameter", param, _ctx)) return false;
    const int p = _c.IndexOfParameter(param);
    // Stricter than AddBlendState, which only asserts that the parameter exists: here it must also
    // be a Float.
    if (p < 0 || _c._parameters[p].type != AnimatorParameterType::Float)
      return _ctx.FailMessage("state '" + sname + "': blend parameter '" + param + "' is not a declared Float");
    if (!bj.contains("motions") || !bj["motions"].is_array() || bj["motions"].empty())
      return _ctx.FailMessage("state '" + sname + "': a blend needs a non-empty \"motions\" array");
    std::vector<std::pair<AnimationClip*, float>> motions;
    for (const Json& mj : bj["motions"]) {
      if (!mj.is_object() || !mj.contains("clip")) return _ctx.Fail("{\"clip\": path, \"threshold\": x}", mj);
      AnimationClip* clip = ReadClipRef(mj["clip"], _ctx);
      if (!clip) return false;
      float th = 0;
      if (!ReadFloatKey(mj, "threshold", th, _ctx)) return false;
      motions.emplace_back(clip, th);
    }
    state = _c.AddBlendState(layer, sname, param, std::move(motions));
    return true;
  }

  bool ReadTransition(const Json& tj, int layer) {
    if (!tj.is_object()) return _ctx.Fail("a transition object", tj);
    if (!OnlyKeys(tj, {"from", "to", "conditions", "exitTime", "duration", "fixedDuration", "offset",
                       "canTransitionToSelf"},
                  "a transition", _ctx))
      return false;
    std::string from, to;
    if (!ReadString(tj, "from", from, _ctx) || !ReadString(tj, "to", to, _ctx)) return false;
    if (from != "Any" && _c.IndexOfState(layer, from) < 0)
      return _ctx.FailMessage("transition from unknown state '" + from + "'");
    if (_c.IndexOfState(layer, to) < 0) return _ctx.FailMessage("transition to unknown state '" + to + "'");
    AnimatorTransition& t = _c.AddTransition(layer, from, to);
    if (tj.contains("exitTime")) {
      // The presence of the key is what switches the exit time on, so an exit time of 0 is
      // different from leaving the key out.
      t.hasExitTime = true;
      if (!ReadFloatKey(tj, "exitTime", t.exitTime, _ctx)) return false;
    }
    if (!ReadFloatKey(tj, "duration", t.duration, _ctx) || !ReadBoolKey(tj, "fixedDuration", t.fixedDuration, _ctx) ||
        !ReadFloatKey(tj, "offset", t.offset, _ctx) ||
        !ReadBoolKey(tj, "canTransitionToSelf", t.canTransitionToSelf, _ctx))
      return false;
    if (!tj.contains("conditions")) return true;
    const Json& cs = tj["conditions"];
    if (!cs.is_array()) return _ctx.Fail("an array of conditions", cs);
    for (const Json& cj : cs)
      if (!ReadCondition(cj, t)) return false;
    return true;
  }

  bool ReadCondition(const Json& cj, AnimatorTransition& t) {
    if (!cj.is_object()) return _ctx.Fail("a condition {\"parameter\", \"mode\", \"threshold\"}", cj);
    if (!OnlyKeys(cj, {"parameter", "mode", "threshold"}, "a condition", _ctx)) return false;
    // If is the default mode, so a condition on a Bool or Trigger needs only the parameter's name.
    std::string param, mode = "If";
    if (!ReadString(cj, "parameter", param, _ctx)) return false;
    if (cj.contains("mode") && !ReadString(cj, "mode", mode, _ctx)) return false;
    const int p = _c.IndexOfParameter(param);
    if (p < 0) return _ctx.FailMessage("condition on unknown parameter '" + param + "'");
    ConditionMode m;
    if (!ParseMode(mode, m))
      return _ctx.FailMessage("condition mode '" + mode + "' is not If, IfNot, Greater, Less, Equals or NotEqual");
    const AnimatorParameterType pt = _c._parameters[p].type;
    const bool boolish = pt == AnimatorParameterType::Bool || pt == AnimatorParameterType::Trigger;
    const bool boolMode = m == ConditionMode::If || m == ConditionMode::IfNot;
    // Bool and Trigger go with If and IfNot, Float and Int with the four comparisons. A Float
    // condition without a mode fails here: boolish is false, while the default If makes boolMode
    // true.
    if (boolish != boolMode) return _ctx.FailMessage("condition '" + mode + "' does not fit parameter '" + param + "'");
    float th = 0;
    if (!ReadFloatKey(cj, "threshold", th, _ctx)) return false;
    t.conditions.push_back(AnimatorCondition{p, m, th});
    return true;
  }

  AnimatorController& _c;
  ReadContext& _ctx;
};

bool AnimatorController::ReadFile(AnimatorController& c, const Json& file, ReadContext& ctx) {
  return ControllerFileReader(c, ctx).Read(file);
}

// Registers ReadFile as the type's reader, so controller files are parsed by the code above and
// not field by field.
void AnimatorController::Reflect(TypeBuilder<AnimatorController>& t) { t.CustomRead(&AnimatorController::ReadFile); }

}  // namespace sb
