/*
 * Plays a controller's layered states on a hierarchy: times advance, clip events fire, transitions
 * start, and the layers are mixed into one pose that is written to transforms and blend shape
 * weights. Advance drives this once a step, and the pose is evaluated after all layers have moved.
 * _params, _layers and _bones mirror the controller's lists index for index, so the states are
 * rebuilt when the controller changes and the bones are bound again when its version does. Events
 * run game code in mid-step; the generation counters tell the step whether what it was doing still
 * holds.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/graphics/mesh_renderer.h"

namespace sb {

namespace {
// Gives Parameters() something to refer to when there is no controller.
const std::vector<AnimatorControllerParameter> kNoParameters;

// A frame that skips this many passes of a loop fires only the last ones:
// a stalled frame must not flood the game with hits.
constexpr double kMaxPassesPerFrame = 8;

Vec3 Mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

}  // namespace

Animator::~Animator() = default;

// The getters do not build the states themselves, so building them here lets them answer with the
// defaults before the first step.
void Animator::OnCreate() { EnsureStates(); }

void Animator::OnEnable() { GetScene().GetSystem<AnimationSystem>().AddAnimator(this); }

void Animator::OnDisable() {
  // FindSystem: a scene being torn down must not grow a new system.
  if (auto* sys = GetScene().FindSystem<AnimationSystem>()) sys->RemoveAnimator(this);
}

void Animator::SetController(AnimatorController* controller) {
  _controller.Reset(controller);
  // Goes up even when the same controller is set again: a step that is firing events then stops,
  // although EnsureStates keeps the states as they are.
  ++_controllerGeneration;
  EnsureStates();
}

const std::vector<AnimatorControllerParameter>& Animator::Parameters() const {
  const AnimatorController* c = _controller.Get();
  return c ? c->Parameters() : kNoParameters;
}

void Animator::EnsureStates() {
  const AnimatorController* c = _controller.Get();
  // Cheap enough to call from each setter. Comparing with the controller the states were built for
  // also catches one that arrived without SetController, such as through the reflected field.
  if (c == _stateController) return;
  _stateController = c;
  _bound = false;
  ResetStates();
}

void Animator::ResetStates() {
  AnimatorController* c = _controller.Get();
  // Values set by the game survive a change of controller where the new one has a parameter of the
  // same hash and type: a float set to 2 stays 2, while one that became an int starts from its
  // default.
  std::vector<ParamValue> old = std::move(_params);
  _params.clear();
  _layers.clear();
  // Without a controller both lists stay empty, so parameter values do not carry over from one
  // controller to another by way of null.
  if (!c) return;
  c->Prepare();
  for (const AnimatorControllerParameter& p : c->Parameters()) {
    ParamValue v{p.nameHash, p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
    for (const ParamValue& o : old)
      if (o.hash == p.nameHash && o.type == p.type) v = o;
    _params.push_back(v);
  }
  for (const AnimatorLayer& l : c->Layers()) {
    LayerState s;
    // With three states a default of 7 becomes 2. A layer without states gets -1, which the
    // stepping and sampling code tests before it indexes the states.
    s.state = l.states.empty() ? -1 : std::clamp(l.defaultState, 0, static_cast<int>(l.states.size()) - 1);
    s.weight = l.weight;
    _layers.push_back(s);
  }
}

// Only marks the binding as stale; the paths are looked up again in the next Advance.
void Animator::Rebind() { _bound = false; }

void Animator::Bind() {
  AnimatorController* c = _controller.Get();
  std::vector<Bone> old = std::move(_bones);
  _bones.clear();
  _shapes.clear();
  if (c) {
    c->Prepare();
    Transform& root = GetTransform();
    // A path that finds nothing still takes an entry, with a null transform: the clips' tracks
    // address bones by slot index, and leaving one out would shift all those after it.
    for (const AnimatorController::BoneSlot& slot : c->Bones()) {
      Bone b;
      b.transform = slot.path.empty() ? &root : root.Find(slot.path);
      b.channels = slot.channels;
      if (b.transform) {
        // Lets EvaluatePose notice a bone that was destroyed after binding, when the raw pointer
        // can no longer be asked.
        b.life = b.transform->Life();
        b.rest = {b.transform->LocalPosition(), b.transform->LocalRotation(), b.transform->LocalScale()};
        // A bone the previous controller moved keeps its true rest pose,
        // not wherever that controller left it.
        for (const Bone& o : old)
          if (o.transform == b.transform && o.life && o.life->alive) b.rest = o.rest;
      }
      _bones.push_back(std::move(b));
    }
    for (const AnimatorController::ShapeSlot& slot : c->Shapes()) {
      Shape s;
      Transform* t = slot.path.empty() ? &root : root.Find(slot.path);
      s.renderer = t ? t->GetGameObject().GetComponent<MeshRenderer>() : nullptr;
      s.shape = slot.shape;
      if (s.renderer) {
        s.life = s.renderer->Life();
        s.rest = s.renderer->GetBlendShapeWeight(slot.shape);
      }
      _shapes.push_back(std::move(s));
    }
    // Advance compares this with the controller's version and binds again when they differ.
    _boundVersion = c->Version();
  }
  // EvaluatePose indexes these buffers by bone or shape slot without further checks, so their
  // sizes must follow the two lists.
  _pose.resize(_bones.size());
  _layerPose.resize(_bones.size());
  _fromPose.resize(_bones.size());
  _shapeWeights.resize(_shapes.size());
  _layerShapes.resize(_shapes.size());
  _fromShapes.resize(_shapes.size());
  _bound = true;
}

// Parameters are few enough for a linear search. An unknown hash gives -1, which the setters
// ignore and the getters turn into zero or false.
int Animator::ParamIndex(int32_t hash) const {
  for (size_t i = 0; i < _params.size(); ++i)
    if (_params[i].hash == hash) return static_cast<int>(i);
  return -1;
}

void Animator::SetFloat(int32_t hash, float value) {
  EnsureStates();
  int i = ParamIndex(hash);
  // The declared type is not checked. ConditionsHold reads i for an Int parameter, so a value
  // stored here would not be seen by its comparisons.
  if (i >= 0) _params[i].f = value;
}

void Animator::SetInteger(int32_t hash, int value) {
  EnsureStates();
  int i = ParamIndex(hash);
  if (i >= 0) _params[i].i = value;
}

void Animator::SetBool(int32_t hash, bool value) {
  EnsureStates();
  int i = ParamIndex(hash);
  if (i >= 0) _params[i].b = value;
}

// A trigger is a bool that stays set until a transition consumes it or it is reset, however many
// steps that takes.
void Animator::SetTrigger(int32_t hash) { SetBool(hash, true); }
void Animator::ResetTrigger(int32_t hash) { SetBool(hash, false); }

float Animator::GetFloat(int32_t hash) const {
  int i = ParamIndex(hash);
  return i >= 0 ? _params[i].f : 0.0f;
}

int Animator::GetInteger(int32_t hash) const {
  int i = ParamIndex(hash);
  return i >= 0 ? _params[i].i : 0;
}

bool Animator::GetBool(int32_t hash) const {
  int i = ParamIndex(hash);
  return i >= 0 && _params[i].b;
}

int Animator::GetLayerIndex(std::string_view name) const {
  const AnimatorController* c = _controller.Get();
  if (!c) return -1;
  for (size_t i = 0; i < c->Layers().size(); ++i)
    if (c->Layers()[i].name == name) return static_cast<int>(i);
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(_layers.size())) return 0;
  return _layers[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  EnsureStates();
  if (layer < 0 || layer >= static_cast<int>(_layers.size())) return;
  // For layer 0 the weight is stored and reported but changes neither pose nor events: the base
  // layer counts in full.
  _layers[layer].weight = Clamp01(weight);
}

int Animator::ResolveLayer(int32_t stateHash, int layer) const {
  const AnimatorController* c = _controller.Get();
  if (!c) return -1;
  // A given layer must hold the state itself. A negative one means the first layer that has it,
  // and -1 back makes Play and CrossFade do nothing.
  if (layer >= 0) return c->FindState(layer, stateHash) >= 0 ? layer : -1;
  for (int l = 0; l < static_cast<int>(c->Layers().size()); ++l)
    if (c->FindState(l, stateHash) >= 0) return l;
  return -1;
}

bool Animator::HasState(int layer, int32_t stateHash) const {
  const AnimatorController* c = _controller.Get();
  return c && c->FindState(layer, stateHash) >= 0;
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
  EnsureStates();
  int l = ResolveLayer(stateHash, layer);
  if (l < 0) return;
  int s = _controller->FindState(l, stateHash);
  LayerState& ls = _layers[l];
  // A negative time means "carry on if possible". A state being faded in is taken over at the time
  // it has reached, say 0.3; the current state runs on untouched; another one starts at 0.
  if (normalizedTime < 0) {
    if (ls.next == s) {
      ls.state = s;
      ls.time = ls.prevTime = ls.nextTime;
    } else if (ls.state != s) {
      ls.state = s;
      ls.time = ls.prevTime = 0;
    }
  } else {
    ls.state = s;
    // Both times move together, so the stretch jumped over fires no events.
    ls.time = ls.prevTime = normalizedTime;
  }
  // Play cuts: a running blend is dropped, and the new generation stops an event pass of this
  // layer that may be calling us.
  ls.next = -1;
  ++ls.generation;
}

void Animator::CrossFade(int32_t stateHash, float normalizedDuration, int layer, float normalizedTimeOffset) {
  EnsureStates();
  int l = ResolveLayer(stateHash, layer);
  if (l < 0) return;
  int s = _controller->FindState(l, stateHash);
  // The duration is a share of the target state's length: 0.25 into a state of 2 s fades for 0.5
  // s. Transitions of the controller measure against the state being left instead.
  float seconds = normalizedDuration * StateLength(_controller->Layers()[l].states[s]);
  StartTransition(l, s, seconds, normalizedTimeOffset);
}

void Animator::StartTransition(int layer, int to, float durationSeconds, float offset) {
  LayerState& ls = _layers[layer];
  // An interrupted blend hands over from where it was heading: a small pop
  // is cheaper than blending three states.
  if (ls.next >= 0) {
    ls.state = ls.next;
    ls.time = ls.nextTime;
    ls.prevTime = ls.nextPrevTime;
    ls.next = -1;
  }
  ++ls.generation;
  // A hard cut. A proportional duration also ends up here when the state it is measured by has no
  // length.
  if (durationSeconds <= 0) {
    ls.state = to;
    ls.time = ls.prevTime = offset;
    return;
  }
  ls.next = to;
  // The offset is normalised time in the target state, so 0.5 enters it halfway.
  ls.nextTime = ls.nextPrevTime = offset;
  ls.fadeElapsed = 0;
  ls.fadeDuration = durationSeconds;
}

float Animator::StateLength(const AnimatorState& s) const {
  if (s.motions.empty()) return 0;
  // Without a blend parameter the first motion stands for the state, however many there are;
  // SampleState and FireEvents do the same.
  if (s.motions.size() == 1 || s.blendParameter < 0) {
    const AnimationClip* c = s.motions[0].clip.Get();
    return c ? c->Length() : 0;
  }
  float w[2];
  BlendWeights(s, w);
  const size_t lower = static_cast<size_t>(w[0]);
  // At or above the top threshold the lower motion is already the last one, so its neighbour is
  // clamped back to it.
  const size_t upper = std::min(lower + 1, s.motions.size() - 1);
  const float t = w[1];
  const AnimationClip* a = s.motions[lower].clip.Get();
  const AnimationClip* b = s.motions[upper].clip.Get();
  float la = a ? a->Length() : 0, lb = b ? b->Length() : 0;
  // The length blends with the motions: clips of 1.0 s and 0.6 s mixed half and half give 0.8 s,
  // so a walk speeds up smoothly into a run.
  return la + (lb - la) * t;
}

// For a 1D blend: out[0] = index of the lower motion, out[1] = weight of the
// one above it (0 when the parameter is at or below the lower threshold).
void Animator::BlendWeights(const AnimatorState& s, float* out) const {
  const auto& m = s.motions;
  // The parameter is an index into _params, which holds the controller's parameters in their own
  // order.
  float v = s.blendParameter >= 0 && s.blendParameter < static_cast<int>(_params.size()) ? _params[s.blendParameter].f : 0;
  const int n = static_cast<int>(m.size());
  if (n <= 1 || v <= m[0].threshold) {
    out[0] = 0;
    out[1] = 0;
    return;
  }
  if (v >= m[n - 1].threshold) {
    out[0] = static_cast<float>(n - 1);
    out[1] = 0;
    return;
  }
  // Expects ascending thresholds. With 0, 2 and 6 and a value of 3, i stops at 1 and the weight is
  // (3 - 2) / 4 = 0.25. The two returns above guarantee that a motion i + 1 exists.
  int i = 0;
  while (i + 1 < n && v >= m[i + 1].threshold) ++i;
  float span = m[i + 1].threshold - m[i].threshold;
  out[0] = static_cast<float>(i);
  out[1] = span > 0 ? (v - m[i].threshold) / span : 0;
}

bool Animator::StateLoops(const AnimatorState& s) const {
  // A state can force looping on (1) or off (0). A negative value leaves it to the clip, and in a
  // blend to the first motion's clip.
  if (s.loop >= 0) return s.loop == 1;
  const AnimationClip* c = s.motions.empty() ? nullptr : s.motions[0].clip.Get();
  return c && c->Loop();
}

float Animator::StateSpeed(const AnimatorState& s) const {
  float v = s.speed;
  // The factors multiply: a state speed of 1.5, a parameter of 2 and an animator speed of 0.5 give
  // 1.5. A negative product plays backwards.
  if (s.speedParameter >= 0 && s.speedParameter < static_cast<int>(_params.size())) v *= _params[s.speedParameter].f;
  return v * _speed;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  const AnimatorController* c = _controller.Get();
  // A const call cannot rebuild the states, so when they belong to another controller the answer
  // is a default info rather than an index into the wrong list.
  if (!c || layer < 0 || layer >= static_cast<int>(_layers.size()) || _stateController != c) return info;
  const LayerState& ls = _layers[layer];
  if (ls.state < 0) return info;
  const AnimatorState& s = c->Layers()[layer].states[ls.state];
  info.nameHash = s.nameHash;
  // Not wrapped: 2.25 means a quarter into the third pass of a looping state.
  info.normalizedTime = static_cast<float>(ls.time);
  info.length = StateLength(s);
  // The state's own speed, without the speed parameter or the animator's speed.
  info.speed = s.speed;
  info.loop = StateLoops(s);
  return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  const AnimatorController* c = _controller.Get();
  if (!c || layer < 0 || layer >= static_cast<int>(_layers.size()) || _stateController != c) return info;
  const LayerState& ls = _layers[layer];
  // Outside a blend there is no next state, and the info keeps its defaults.
  if (ls.next < 0) return info;
  const AnimatorState& s = c->Layers()[layer].states[ls.next];
  info.nameHash = s.nameHash;
  info.normalizedTime = static_cast<float>(ls.nextTime);
  info.length = StateLength(s);
  info.speed = s.speed;
  info.loop = StateLoops(s);
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(_layers.size()) && _layers[layer].next >= 0;
}

bool Animator::StillPlaying(uint32_t controllerGeneration) const {
  // Asked after events have fired, since a handler may destroy or disable this animator or give it
  // another controller. In each case the rest of the step has to be abandoned.
  return IsAlive() && IsActiveAndEnabled() && controllerGeneration == _controllerGeneration;
}

void Animator::Advance(float dt) {
  EnsureStates();
  AnimatorController* c = _controller.Get();
  if (!c) return;
  c->Prepare();
  // The version test picks up a controller changed in place, whose bone and shape slots may no
  // longer match the bound ones.
  if (!_bound || _boundVersion != c->Version()) Bind();
  for (int l = 0; l < static_cast<int>(_layers.size()); ++l) {
    // False means a handler ended the step; the pose is then left unwritten, as the layers and
    // bones may no longer fit the controller.
    if (!AdvanceLayer(l, dt)) return;
    // Runs after the layer's events, so a trigger set by one of them can start a transition in the
    // same step.
    UpdateTransitions(l);
  }
  EvaluatePose();
}

bool Animator::AdvanceLayer(int layer, float dt) {
  const uint32_t controllerGeneration = _controllerGeneration;
  const AnimatorLayer& L = _controller->Layers()[layer];
  LayerState& ls = _layers[layer];
  if (ls.state < 0) return true;
  // Converts seconds into normalised time: 0.02 s at speed 1 in a state of 0.8 s adds 0.025. A
  // state without length stands still instead of dividing by zero.
  auto step = [&](int state) -> double {
    const AnimatorState& s = L.states[state];
    float len = StateLength(s);
    return len > 0 ? static_cast<double>(dt) * StateSpeed(s) / len : 0.0;
  };
  ls.prevTime = ls.time;
  ls.time += step(ls.state);
  if (ls.next >= 0) {
    ls.nextPrevTime = ls.nextTime;
    ls.nextTime += step(ls.next);
    // The fade follows the animator's speed but not the states' speeds. A speed of 0 freezes it,
    // and a negative one still carries it forward.
    ls.fadeElapsed += dt * std::fabs(_speed);
  }
  // A layer at zero weight keeps its time running, so it is in step when faded in, but stays
  // silent.
  const bool fires = layer == 0 || ls.weight > 0;
  if (fires) {
    // Copied before any event fires, because a handler may call Play or CrossFade and overwrite
    // these fields.
    const uint32_t gen = ls.generation;
    const int state = ls.state, next = ls.next;
    const double from = ls.prevTime, to = ls.time, nextFrom = ls.nextPrevTime, nextTo = ls.nextTime;
    if (!FireEvents(layer, state, from, to)) return false;
    if (!StillPlaying(controllerGeneration)) return false;
    // During a blend both states fire. The incoming one is skipped if a handler of the first has
    // already moved the layer elsewhere.
    if (next >= 0 && _layers[layer].generation == gen && !FireEvents(layer, next, nextFrom, nextTo)) return false;
    if (!StillPlaying(controllerGeneration)) return false;
  }
  // Read afresh, not from the copies above: a handler may have started or dropped a blend.
  LayerState& after = _layers[layer];
  if (after.next >= 0 && after.fadeElapsed >= after.fadeDuration) {
    after.state = after.next;
    after.time = after.nextTime;
    // The previous time comes along so that the exit-time test that follows sees the new state's
    // own step, not the old state's.
    after.prevTime = after.nextPrevTime;
    after.next = -1;
  }
  return true;
}

bool Animator::FireEvents(int layer, int state, double from, double to) {
  // Standing still or playing backwards fires nothing.
  if (!(to > from)) return true;
  const AnimatorState& s = _controller->Layers()[layer].states[state];
  if (s.motions.empty()) return true;
  // A blend fires the events of the clip that weighs most.
  size_t m = 0;
  if (s.motions.size() > 1 && s.blendParameter >= 0) {
    float w[2];
    BlendWeights(s, w);
    // At exactly 0.5 the lower motion keeps the events.
    m = static_cast<size_t>(w[0]) + (w[1] > 0.5f ? 1 : 0);
    m = std::min(m, s.motions.size() - 1);
  }
  const AnimationClip* clip = s.motions[m].clip.Get();
  if (!clip || clip->Events().empty() || clip->Length() <= 0) return true;
  const auto& events = clip->Events();
  const double len = clip->Length();
  const uint32_t controllerGeneration = _controllerGeneration;
  const uint32_t gen = _layers[layer].generation;
  GameObject& go = GetGameObject();

  enum class Go { On, StopLayer, Abort };
  // Local normalised times [a, b) of one pass; b itself when the pass ends there.
  auto firePass = [&](double a, double b, bool includeEnd) -> Go {
    // The early break relies on the events being sorted by time.
    for (const ClipEvent& e : events) {
      double t = e.time / len;
      if (t < a) continue;
      if (t > b || (t == b && !includeEnd)) break;
      SendMessage(go, e.method, e.arg);
      // Tested before the next event is read, since the list and the state belong to the
      // controller that was playing when the pass began.
      if (!StillPlaying(controllerGeneration)) return Go::Abort;
      // The layer was sent elsewhere, so the remaining events of this state are dropped; unlike an
      // abort, the step itself goes on.
      if (_layers[layer].generation != gen) return Go::StopLayer;
    }
    return Go::On;
  };

  Go r = Go::On;
  if (!StateLoops(s)) {
    // The time keeps growing past 1 after the clip has ended, so an event at the very end fires in
    // the step that reaches 1 and not again.
    if (from < 1) r = firePass(from, std::min(to, 1.0), to >= 1);
  } else {
    // Each whole number starts a pass. From 0.9 to 2.1 the passes cover 0.9 to 1, 0 to 1 and 0 to
    // 0.1, so an event at 0.05 fires twice and one at 0.95 also twice.
    double first = std::floor(from), last = std::floor(to);
    // From 0.5 to 20.2 this starts at pass 12, leaving eight whole passes and the begun one.
    if (last - first > kMaxPassesPerFrame) first = last - kMaxPassesPerFrame;
    for (double k = first; k <= last && r == Go::On; k += 1) {
      double a = std::max(from - k, 0.0), b = std::min(to - k, 1.0);
      bool end = to - k >= 1;
      // A step that lands exactly on 2 closes the pass before it with its end event; the empty
      // pass at 2 is skipped here and its event at 0 fires in the next step.
      if (b > a || end) r = firePass(a, b, end);
    }
  }
  return r != Go::Abort;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  // All conditions must hold. An empty list holds at once, which leaves the decision to the exit
  // time, if there is one.
  for (const AnimatorCondition& c : t.conditions) {
    if (c.parameter < 0 || c.parameter >= static_cast<int>(_params.size())) return false;
    const ParamValue& p = _params[c.parameter];
    // Ints are compared as floats because thresholds are floats. If and IfNot read the bool, which
    // triggers share.
    float v = p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = p.b; break;
      case ConditionMode::IfNot: ok = !p.b; break;
      case ConditionMode::Greater: ok = v > c.threshold; break;
      case ConditionMode::Less: ok = v < c.threshold; break;
      case ConditionMode::Equals: ok = v == c.threshold; break;
      case ConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimePassed(const AnimatorTransition& t, int layer) const {
  const LayerState& ls = _layers[layer];
  const AnimatorState& s = _controller->Layers()[layer].states[ls.state];
  const double e = t.exitTime;
  // Once a state that does not loop has passed its exit time, the exit stays open until the
  // conditions hold.
  if (!StateLoops(s)) return ls.time >= e;
  // An exit time of 2.5 lies in the third pass and is offered in the one step that crosses it, not
  // again in later passes.
  if (e >= 1) return ls.prevTime < e && ls.time >= e;
  // A looping state offers the exit once per pass, as the time crosses it.
  return std::floor(ls.time - e) > std::floor(ls.prevTime - e);
}

// Called once a transition is certain, so a trigger still waiting for an exit time is not used up.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (c.parameter >= 0 && c.parameter < static_cast<int>(_params.size()) &&
        _params[c.parameter].type == AnimatorParameterType::Trigger)
      _params[c.parameter].b = false;
}

void Animator::UpdateTransitions(int layer) {
  const AnimatorLayer& L = _controller->Layers()[layer];
  LayerState& ls = _layers[layer];
  if (ls.state < 0) return;
  auto tryFire = [&](int index) {
    const AnimatorTransition& t = L.transitions[index];
    if (t.to < 0 || !ConditionsHold(t)) return false;
    if (t.hasExitTime && !ExitTimePassed(t, layer)) return false;
    ConsumeTriggers(t);
    // A proportional duration is a share of the state being left: 0.25 of 0.8 s fades for 0.2 s.
    // It is worked out before StartTransition may replace ls.state.
    float seconds = t.fixedDuration ? t.duration : t.duration * StateLength(L.states[ls.state]);
    StartTransition(layer, t.to, seconds, t.offset);
    return true;
  };
  // During a blend the state being entered counts as current; otherwise an any-state transition
  // whose condition stays true would restart its own target each step.
  const int current = ls.next >= 0 ? ls.next : ls.state;
  // Any-state transitions come first and may interrupt a blend. The first one in list order that
  // fires wins, so a step starts at most one transition here.
  for (int index : L.anyStateTransitions) {
    const AnimatorTransition& t = L.transitions[index];
    if (t.to == current && !t.canTransitionToSelf) continue;
    if (tryFire(index)) return;
  }
  // Transitions out of a state wait until the blend into it has finished.
  if (ls.next >= 0) return;
  for (int index : L.states[ls.state].transitions)
    if (tryFire(index)) return;
}

void Animator::SampleState(const AnimatorState& s, double time, std::vector<Pose>& pose,
                           std::vector<float>& shapes) const {
  // Values go on top of what pose and shapes already hold. Channels without keys are left alone,
  // which lets the rest pose or a lower layer show through.
  if (s.motions.empty()) return;
  const bool loop = StateLoops(s);
  // Looping takes the fraction, so 2.25 samples at 0.25 and -0.25 at 0.75. Otherwise the first or
  // last key is held.
  double local = loop ? time - std::floor(time) : std::clamp(time, 0.0, 1.0);
  size_t first = 0, count = 1;
  float upper = 0;
  if (s.motions.size() > 1 && s.blendParameter >= 0) {
    float w[2];
    BlendWeights(s, w);
    first = static_cast<size_t>(w[0]);
    upper = w[1];
    count = upper > 0 && first + 1 < s.motions.size() ? 2 : 1;
  }
  // With an upper share of 0.25 the first motion is laid down at 1 and the second mixed in at
  // 0.25, giving 0.75 to 0.25. A bone keyed only by the second gets a quarter of it over what was
  // there.
  for (size_t k = 0; k < count; ++k) {
    const AnimatorMotion& m = s.motions[first + k];
    const AnimationClip* clip = m.clip.Get();
    if (!clip) continue;
    // Running weights: the first motion lays its values down, the second
    // blends in by its share.
    const float f = count == 1 ? 1.0f : (k == 0 ? 1.0f : upper);
    // Normalised time is scaled by each clip's own length, so halfway is 0.5 s in one of 1.0 s and
    // 0.3 s in one of 0.6 s, and the two stay in phase.
    const float t = static_cast<float>(local * clip->Length());
    const auto& tracks = clip->Tracks();
    for (size_t i = 0; i < tracks.size() && i < m.trackBones.size(); ++i) {
      int b = m.trackBones[i];
      // A track without a slot in the bound pose is skipped.
      if (b < 0 || b >= static_cast<int>(pose.size())) continue;
      const BoneTrack& tr = tracks[i];
      Pose& p = pose[b];
      if (!tr.position.empty()) p.position = Mix(p.position, AnimationClip::Sample(tr.position, t), f);
      if (!tr.rotation.empty()) {
        const Quat q = AnimationClip::Sample(tr.rotation, t);
        // At full weight the sample replaces what lies below, on the same
        // side of the sphere a blend would have taken.
        if (f >= 1) p.rotation = glm::dot(p.rotation, q) < 0 ? -q : q;
        else p.rotation = glm::slerp(p.rotation, q, f);
      }
      if (!tr.scale.empty()) p.scale = Mix(p.scale, AnimationClip::Sample(tr.scale, t), f);
    }
    const auto& shapeTracks = clip->BlendShapeTracks();
    for (size_t i = 0; i < shapeTracks.size() && i < m.shapeSlots.size(); ++i) {
      int si = m.shapeSlots[i];
      if (si < 0 || si >= static_cast<int>(shapes.size())) continue;
      shapes[si] = Lerp(shapes[si], AnimationClip::Sample(shapeTracks[i].keys, t), f);
    }
  }
}

void Animator::EvaluatePose() {
  const AnimatorController& c = *_controller;
  const size_t nb = _bones.size(), ns = _shapes.size();
  // Starting from rest each time keeps mixes from building up over frames and returns a bone to
  // its rest when no playing clip keys it.
  for (size_t b = 0; b < nb; ++b) _pose[b] = _bones[b].rest;
  for (size_t i = 0; i < ns; ++i) _shapeWeights[i] = _shapes[i].rest;
  // A layer crossing over to its next state: the next state's sample (in
  // pose and _layerShapes) mixed in from the current one's (_fromPose,
  // _fromShapes) as far as the fade has gone.
  const auto fadeFromCurrent = [&](const LayerState& ls, std::vector<Pose>& pose) {
    // A fade of 0.2 s that has run for 0.05 s gives 0.25: a quarter next state, three quarters
    // current one.
    const float f = ls.fadeDuration > 0 ? Clamp01(ls.fadeElapsed / ls.fadeDuration) : 1.0f;
    for (size_t b = 0; b < nb; ++b) {
      Pose& p = pose[b];
      const Pose& from = _fromPose[b];
      p.position = Mix(from.position, p.position, f);
      p.rotation = glm::slerp(from.rotation, p.rotation, f);
      p.scale = Mix(from.scale, p.scale, f);
    }
    for (size_t i = 0; i < ns; ++i) _layerShapes[i] = Lerp(_fromShapes[i], _layerShapes[i], f);
  };

  for (size_t l = 0; l < _layers.size(); ++l) {
    const LayerState& ls = _layers[l];
    const AnimatorLayer& L = c.Layers()[l];
    if (ls.state < 0) continue;
    const float w = l == 0 ? 1.0f : Clamp01(ls.weight);
    if (w <= 0) continue;
    if (w >= 1 && L.boneMask.empty()) {
      // A layer that covers every bone at full weight replaces the pose
      // bone for bone, so it is sampled where it lands instead of in a copy
      // that is then copied back (the base layer of every character).
      _layerShapes = _shapeWeights;
      if (ls.next < 0) {
        SampleState(L.states[ls.state], ls.time, _pose, _layerShapes);
      } else {
        // Both states must be sampled over the same pose from below, so it is copied before the
        // next state overwrites _pose.
        _fromPose = _pose;
        SampleState(L.states[ls.state], ls.time, _fromPose, _layerShapes);
        _fromShapes = _layerShapes;
        _layerShapes = _shapeWeights;
        SampleState(L.states[ls.next], ls.nextTime, _pose, _layerShapes);
        fadeFromCurrent(ls, _pose);
      }
      for (size_t i = 0; i < ns; ++i) _shapeWeights[i] = Lerp(_shapeWeights[i], _layerShapes[i], w);
      continue;
    }
    // Copies between equal-sized buffers: no allocation.
    _layerPose = _pose;
    _layerShapes = _shapeWeights;
    SampleState(L.states[ls.state], ls.time, _layerPose, _layerShapes);
    if (ls.next >= 0) {
      _fromPose = _layerPose;
      _fromShapes = _layerShapes;
      // Started again from the pose below, so that channels only the current state keys do not
      // leak into the next state's sample.
      _layerPose = _pose;
      _layerShapes = _shapeWeights;
      SampleState(L.states[ls.next], ls.nextTime, _layerPose, _layerShapes);
      fadeFromCurrent(ls, _layerPose);
    }
    for (size_t b = 0; b < nb; ++b) {
      // Bones past the end of the mask count as covered; those masked out keep the pose of the
      // layers below.
      if (b < L.boneMask.size() && !L.boneMask[b]) continue;
      Pose& p = _pose[b];
      const Pose& q = _layerPose[b];
      if (w >= 1) {
        p = q;
      } else {
        // At weight 0.25 a position of 0 below and 4 in this layer gives 1.
        p.position = Mix(p.position, q.position, w);
        p.rotation = glm::slerp(p.rotation, q.rotation, w);
        p.scale = Mix(p.scale, q.scale, w);
      }
    }
    // The mask is for bones only; shape weights blend on every layer that gets this far.
    for (size_t i = 0; i < ns; ++i) _shapeWeights[i] = Lerp(_shapeWeights[i], _layerShapes[i], w);
  }

  for (size_t b = 0; b < nb; ++b) {
    Bone& bone = _bones[b];
    // Handlers or other code may have destroyed a bone since it was bound; its slot stays, unused,
    // until the next Bind.
    if (!bone.transform || !bone.life || !bone.life->alive) continue;
    const Pose& p = _pose[b];
    Transform& t = *bone.transform;
    // A channel that comes out as the bone holds it already (a bone at rest,
    // a held key) is not written: no new version, no watcher told, nothing
    // below it placed again. Compared bit for bit, as the setter would store
    // it (rotations normalised).
    const bool position = (bone.channels & AnimatorController::kPosition) && !SameBits(t.LocalPosition(), p.position);
    const bool rotates = bone.channels & AnimatorController::kRotation;
    const Quat r = rotates ? glm::normalize(p.rotation) : Quat(1, 0, 0, 0);
    const bool rotation = rotates && !SameBits(t.LocalRotation(), r);
    if (position && rotation) {
      t.SetLocalPositionAndRotationNormalized(p.position, r);
    } else {
      if (position) t.SetLocalPosition(p.position);
      if (rotation) t.SetLocalRotationNormalized(r);
    }
    if ((bone.channels & AnimatorController::kScale) && !SameBits(t.LocalScale(), p.scale)) t.SetLocalScale(p.scale);
  }
  for (size_t i = 0; i < ns; ++i) {
    Shape& s = _shapes[i];
    if (!s.renderer || !s.life || !s.life->alive) continue;
    // An unchanged weight is not set again, as with the bone channels above.
    if (s.renderer->GetBlendShapeWeight(s.shape) != _shapeWeights[i]) s.renderer->SetBlendShapeWeight(s.shape, _shapeWeights[i]);
  }
}

// Clip events go to the components of the animator's own object by method name, so an event named
// SetTrigger or Play reaches this animator as well.
void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("_controller", &Animator::_controller)
      .Field("_speed", &Animator::_speed)
      .Method("Play", &Animator::PlayNamed)
      .Method("SetTrigger", &Animator::SetTriggerNamed);
}

}  // namespace sb
