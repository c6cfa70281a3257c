/*
 * Stores a clip's keyframe tracks and timed events, fills them from JSON and samples the keys at a
 * given time. ReadFile is the loading path: it reads the length first, because key and event times
 * are checked against it, and ReadKeys then enforces the sorted order that the binary search in
 * KeyBefore depends on. The three Sample overloads share SampleKeys and differ in their fallback
 * and mixing function. Sampling rotations also writes: each key caches the arc to its successor.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/data/json_file.h"
#include "engine/data/read_context.h"
#include "engine/data/registry.h"

namespace sb {

BoneTrack& AnimationClip::AddTrack(std::string bonePath) {
  _tracks.push_back(BoneTrack{std::move(bonePath), {}, {}, {}});
  return _tracks.back();
}

BlendShapeTrack& AnimationClip::AddBlendShapeTrack(std::string path, int shape) {
  _blendShapes.push_back(BlendShapeTrack{std::move(path), shape, {}});
  return _blendShapes.back();
}

// Keeps _events sorted by time whatever the order of calls: adding 0.3 to events at 0.1, 0.3 and
// 0.5 inserts it at index 2.
void AnimationClip::AddEvent(float time, std::string method, MethodArg arg) {
  ClipEvent e{time, std::move(method), std::move(arg)};
  // Stable on equal times: events authored at the same moment keep their order.
  auto at = std::upper_bound(_events.begin(), _events.end(), time,
                             [](float t, const ClipEvent& ev) { return t < ev.time; });
  _events.insert(at, std::move(e));
}

namespace {

// Index of the last key at or before t (keys non-empty, t inside the keys).
template <class V>
size_t KeyBefore(const std::vector<Keyframe<V>>& keys, float t) {
  // upper_bound finds the first key later than t, so the one before it is the last at or before t.
  // With keys at 0, 1, 1 and 2, t = 1 gives index 2, the later of the equal pair. A t before the
  // first key would wrap the index below zero.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe<V>& k) { return v < k.time; });
  return static_cast<size_t>(it - keys.begin()) - 1;
}

template <class V, class Mix>
V SampleKeys(const std::vector<Keyframe<V>>& keys, float t, V fallback, Mix mix) {
  if (keys.empty()) return fallback;
  // Times outside the keys hold the nearest end value. These two returns also establish
  // KeyBefore's precondition and ensure that keys[i + 1] exists.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  size_t i = KeyBefore(keys, t);
  const auto& a = keys[i];
  const auto& b = keys[i + 1];
  float span = b.time - a.time;
  // Keys at 1 and 3 sampled at 1.5 give f = 0.25.
  float f = span > 0 ? (t - a.time) / span : 0;
  return mix(a, b, f);
}

// glm::slerp(a.value, b.value, f) step for step, bit for bit, with the parts
// that depend on the two keys only taken from (or first put in) a's arc.
Quat SlerpToNext(const Keyframe<Quat>& a, const Keyframe<Quat>& b, float f) {
  // The arc is changed through a const key, so sampling one clip from several threads would need
  // synchronisation.
  RotationArc& arc = a.arcToNext;
  const Quat& x = a.value;
  const Quat& y = b.value;
  // The cached arc counts only while both rotations are bit for bit those it was computed from, so
  // editing a key or inserting a new neighbour recomputes it without any explicit invalidation.
  if (!arc.known || !SameBits(arc.from, x) || !SameBits(arc.to, y)) {
    float cosTheta = glm::dot(x, y);
    // A quaternion and its negation are the same rotation. A negative dot means the direct path is
    // the long way round, so the second one is negated: a dot of -0.6 becomes 0.6, an angle of
    // about 0.927 with sine 0.8.
    arc.flip = cosTheta < 0.0f;
    if (arc.flip) cosTheta = -cosTheta;
    // For nearly equal rotations the sine approaches zero and the final division would break down,
    // so components are mixed linearly and the zeros stored below go unused.
    arc.linear = cosTheta > 1.0f - glm::epsilon<float>();
    arc.angle = arc.linear ? 0.0f : std::acos(cosTheta);
    arc.sinAngle = arc.linear ? 0.0f : std::sin(arc.angle);
    arc.from = x;
    arc.to = y;
    arc.known = true;
  }
  // The flip is applied to a copy here; arc.to keeps the unflipped value, since the cache check
  // compares it with b.value.
  const Quat z = arc.flip ? -y : y;
  if (arc.linear) return Quat(glm::mix(x.w, z.w, f), glm::mix(x.x, z.x, f), glm::mix(x.y, z.y, f), glm::mix(x.z, z.z, f));
  // Halfway along an arc of angle 0.927, both weights are sin(0.4636) / 0.8, about 0.559.
  return (std::sin((1.0f - f) * arc.angle) * x + std::sin(f * arc.angle) * z) / arc.sinAngle;
}

}  // namespace

// An empty list samples as zero, even for scale, where the neutral value would be one.
Vec3 AnimationClip::Sample(const std::vector<Keyframe<Vec3>>& keys, float t) {
  return SampleKeys(keys, t, Vec3(0),
                    [](const Keyframe<Vec3>& a, const Keyframe<Vec3>& b, float f) { return a.value + (b.value - a.value) * f; });
}

Quat AnimationClip::Sample(const std::vector<Keyframe<Quat>>& keys, float t) {
  return SampleKeys(keys, t, Quat(1, 0, 0, 0), SlerpToNext);
}

float AnimationClip::Sample(const std::vector<Keyframe<float>>& keys, float t) {
  return SampleKeys(keys, t, 0.0f,
                    [](const Keyframe<float>& a, const Keyframe<float>& b, float f) { return a.value + (b.value - a.value) * f; });
}

namespace {

// An hour: far beyond any move, and short enough that times stay exact.
constexpr float kMaxClipLength = 3600.0f;

bool AnyTypeHasMethod(std::string_view name) {
  for (const auto& t : TypeRegistry::Instance().All())
    for (const MethodInfo& m : t->methods)
      if (m.name == name) return true;
  return false;
}

bool CheckKeys(const std::string& what, float prev, float t, float length, ReadContext& ctx) {
  // Only a decrease is refused. Two keys at the same time are legal and make the value jump there.
  if (t < prev) return ctx.FailMessage(what + ": key times must be sorted (" + std::to_string(t) + " after " +
                                       std::to_string(prev) + ")");
  // The small margin tolerates rounding in the file: with a length of 2, a key at 2.00005 passes
  // and one at 2.001 fails.
  if (t < 0 || t > length + 1e-4f)
    return ctx.FailMessage(what + ": key time " + std::to_string(t) + " outside 0.." + std::to_string(length));
  return true;
}

template <class V>
bool ReadKeys(const Json& j, const std::string& what, float length, std::vector<Keyframe<V>>& out,
              ReadContext& ctx) {
  // An empty array is accepted and leaves the channel without keys, so it samples as the fallback.
  if (!j.is_array()) return ctx.Fail("an array of [time, value] keys", j);
  float prev = 0;
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& k = j[i];
    float t = 0;
    if (!k.is_array() || k.size() != 2 || !detail::NumberAs(k[0], t)) return ctx.Fail("a key [time, value]", k);
    if (!CheckKeys(what, prev, t, length, ctx)) return false;
    prev = t;
    V v{};
    if (!FieldCodec<V>::Read(k[1], v, ctx)) return false;
    out.push_back({t, v});
  }
  return true;
}

// The JSON spelling picks the type: 3 is stored as an int, 3.0 as a float. A whole number that
// WholeAs refuses does not fall through to float, because is_number_float is false for it; it ends
// in the error instead of losing precision.
bool ReadArg(const Json& j, MethodArg& out, ReadContext& ctx) {
  if (j.is_null()) out = std::monostate{};
  else if (j.is_boolean()) out = j.get<bool>();
  else if (int whole = 0; (j.is_number_integer() || j.is_number_unsigned()) && detail::WholeAs(j, whole)) out = whole;
  else if (float number = 0; j.is_number_float() && detail::NumberAs(j, number)) out = number;
  else if (j.is_string()) out = j.get<std::string>();
  else return ctx.Fail("an event argument (bool, number (whole numbers within 32 bits) or string)", j);
  return true;
}

// Refusing unknown keys catches misspellings: a track with "positon" would otherwise load without
// its position keys. Track, shape and event entries are tested with is_object first, since key()
// throws on an array's iterator.
bool OnlyKeys(const Json& j, std::initializer_list<const char*> allowed, const char* what, ReadContext& ctx) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) return ctx.FailMessage(std::string("unknown key '") + Shorten(it.key()) + "' in " + what);
  }
  return true;
}

}  // namespace

bool AnimationClip::ReadFile(AnimationClip& clip, const Json& file, ReadContext& ctx) {
  ctx.SetComponent("AnimationClip");
  if (!OnlyKeys(file, {"type", "generated_by", "length", "loop", "tracks", "blendShapes", "events"}, "a clip", ctx)) return false;
  // Reading into a used clip replaces its contents, but _loop keeps its earlier value when the
  // file has no "loop". A failure further down leaves the clip partly filled.
  clip._tracks.clear();
  clip._blendShapes.clear();
  clip._events.clear();
  ctx.SetField("length");
  if (!file.contains("length")) return ctx.FailMessage("a clip needs a \"length\" in seconds");
  float length = 0;
  // Written as !(length > 0) so that a NaN is refused too.
  if (!detail::NumberAs(file["length"], length) || !(length > 0) || length > kMaxClipLength)
    return ctx.Fail("a length above 0 seconds, at most " + std::to_string(static_cast<int>(kMaxClipLength)), file["length"]);
  clip._length = length;
  ctx.SetField("loop");
  if (file.contains("loop") && !FieldCodec<bool>::Read(file["loop"], clip._loop, ctx)) return false;

  if (file.contains("tracks")) {
    ctx.SetField("tracks");
    const Json& tracks = file["tracks"];
    if (!tracks.is_array()) return ctx.Fail("an array of bone tracks", tracks);
    for (size_t i = 0; i < tracks.size(); ++i) {
      ctx.PushIndex(i);
      const Json& tj = tracks[i];
      if (!tj.is_object() || !tj.contains("bone") || !tj["bone"].is_string())
        return ctx.Fail("a track {\"bone\": \"Path\", ...}", tj);
      if (!OnlyKeys(tj, {"bone", "position", "rotation", "scale"}, "a bone track", ctx)) return false;
      BoneTrack& t = clip.AddTrack(Shorten(tj["bone"].get<std::string>()));
      // Each channel is optional; a missing one leaves its key list empty.
      if (tj.contains("position") && !ReadKeys(tj["position"], t.bone + " position", clip._length, t.position, ctx))
        return false;
      if (tj.contains("rotation") && !ReadKeys(tj["rotation"], t.bone + " rotation", clip._length, t.rotation, ctx))
        return false;
      if (tj.contains("scale") && !ReadKeys(tj["scale"], t.bone + " scale", clip._length, t.scale, ctx))
        return false;
      ctx.PopIndex();
    }
  }

  if (file.contains("blendShapes")) {
    ctx.SetField("blendShapes");
    const Json& shapes = file["blendShapes"];
    if (!shapes.is_array()) return ctx.Fail("an array of blend-shape tracks", shapes);
    for (size_t i = 0; i < shapes.size(); ++i) {
      ctx.PushIndex(i);
      const Json& sj = shapes[i];
      if (!sj.is_object() || !sj.contains("keys")) return ctx.Fail("{\"path\": ..., \"shape\": 0, \"keys\": [...]}", sj);
      if (!OnlyKeys(sj, {"path", "shape", "keys"}, "a blend-shape track", ctx)) return false;
      std::string path;
      int shape = 0;
      if (sj.contains("path") && !FieldCodec<std::string>::Read(sj["path"], path, ctx)) return false;
      if (sj.contains("shape") && !FieldCodec<int>::Read(sj["shape"], shape, ctx)) return false;
      // The shape starts at 0, so it can be negative only if the file had the key, which makes the
      // lookup in the error message valid.
      if (shape < 0) return ctx.Fail("a shape index of 0 or more", sj["shape"]);
      BlendShapeTrack& t = clip.AddBlendShapeTrack(path, shape);
      if (!ReadKeys(sj["keys"], path + " shape " + std::to_string(shape), clip._length, t.keys, ctx)) return false;
      ctx.PopIndex();
    }
  }

  if (file.contains("events")) {
    ctx.SetField("events");
    const Json& events = file["events"];
    if (!events.is_array()) return ctx.Fail("an array of events", events);
    for (size_t i = 0; i < events.size(); ++i) {
      ctx.PushIndex(i);
      const Json& ej = events[i];
      float t = 0;
      // The order matters: a const lookup of a missing key is undefined, so contains runs before
      // each access.
      if (!ej.is_object() || !ej.contains("time") || !detail::NumberAs(ej["time"], t) || !ej.contains("method") ||
          !ej["method"].is_string())
        return ctx.Fail("an event {\"time\": seconds, \"method\": \"Name\"}", ej);
      if (!OnlyKeys(ej, {"time", "method", "arg"}, "an event", ctx)) return false;
      if (t < 0 || t > clip._length + 1e-4f)
        return ctx.FailMessage("event time " + std::to_string(t) + " outside 0.." + std::to_string(clip._length));
      // An event calls its method by name on whatever the animator's object
      // holds, and one nothing answers does nothing; that is allowed (clips
      // are shared by characters that answer different events), but a name
      // no registered type has at all is a typo that would fail silently.
      const std::string& method = ej["method"].get_ref<const std::string&>();
      if (!AnyTypeHasMethod(method))
        return ctx.FailMessage("event method '" + Shorten(method) + "' is a bindable method of no registered type");
      MethodArg arg;
      if (ej.contains("arg") && !ReadArg(ej["arg"], arg, ctx)) return false;
      // The check above lets a time slightly past the end through; clamping stores 2.00005 in a
      // clip of length 2 as 2.
      clip.AddEvent(std::min(t, clip._length), method, std::move(arg));
      ctx.PopIndex();
    }
  }
  return true;
}

// No fields are bound here, so a new key in the format must be handled in ReadFile and added to
// its OnlyKeys lists.
void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) { t.CustomRead(&AnimationClip::ReadFile); }

}  // namespace sb
