#pragma once
// AnimationClip: keyframe tracks for named bones (local position, rotation,
// scale), blend-shape weight tracks and timed events, as an asset.
//
// File format (content/anim/*.json):
//   {"type": "AnimationClip", "length": 0.8, "loop": true,
//    "tracks": [{"bone": "Hips/Spine", "rotation": [[0, [0, 10, 0]], [0.4, [0, -10, 0]]],
//                "position": [[t, [x, y, z]], ...], "scale": [[t, [x, y, z]], ...]}],
//    "blendShapes": [{"path": "Body", "shape": 0, "keys": [[0, 100], [1, 0]]}],
//    "events": [{"time": 0.3, "method": "OnLeftHandPunched"}, {"time": 0.6, "method": "Emmit", "arg": 1}]}
// Bone paths are relative to the animator's object ("" is that object).
// Rotation keys are Euler degrees (z, then x, then y) or {"quat": [x, y, z, w]};
// keys are sampled linearly (rotations spherically). Times are seconds and
// must be sorted and within 0..length. Events call the named method on every
// component of the animator's object that registers it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/assets.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace sb {

template <class V>
struct Keyframe {
  float time;
  V value;
};

// The arc from a rotation key to the next, kept with the key once sampled: a
// crowd samples the same clips thousands of times a second, and the angle of
// the arc (an acos and a sin) depends on the two keys only. It remembers the
// two values it was worked out from, so a key changed afterwards (a clip built
// in code) is worked out again.
struct RotationArc {
  Quat from{0, 0, 0, 0};
  Quat to{0, 0, 0, 0};
  float angle = 0;
  float sinAngle = 0;
  bool flip = false;    // the short way round goes to the negated next key
  bool linear = false;  // keys this close are mixed straight
  bool known = false;
};

template <>
struct Keyframe<Quat> {
  float time;
  Quat value;
  mutable RotationArc arcToNext{};
};

struct BoneTrack {
  std::string bone;  // path from the animator's object
  std::vector<Keyframe<Vec3>> position;
  std::vector<Keyframe<Quat>> rotation;
  std::vector<Keyframe<Vec3>> scale;
};

struct BlendShapeTrack {
  std::string path;  // object with the MeshRenderer, from the animator's object
  int shape = 0;
  std::vector<Keyframe<float>> keys;  // weights 0..100
};

struct ClipEvent {
  float time = 0;  // seconds
  std::string method;
  MethodArg arg;
};

class AnimationClip : public Asset {
 public:
  AnimationClip() = default;

  float Length() const { return _length; }
  bool Loop() const { return _loop; }
  void SetLength(float seconds) { _length = seconds > 0 ? seconds : 0; }
  void SetLoop(bool loop) { _loop = loop; }

  const std::vector<BoneTrack>& Tracks() const { return _tracks; }
  const std::vector<BlendShapeTrack>& BlendShapeTracks() const { return _blendShapes; }
  // Sorted by time.
  const std::vector<ClipEvent>& Events() const { return _events; }

  // Building in code (tests, generators). Keys must be added in time order.
  BoneTrack& AddTrack(std::string bonePath);
  BlendShapeTrack& AddBlendShapeTrack(std::string path, int shape);
  void AddEvent(float time, std::string method, MethodArg arg = {});

  // Value of a track at time t seconds (clamped to its keys).
  static Vec3 Sample(const std::vector<Keyframe<Vec3>>& keys, float t);
  static Quat Sample(const std::vector<Keyframe<Quat>>& keys, float t);
  static float Sample(const std::vector<Keyframe<float>>& keys, float t);

  // Reads the file format above; false with ctx's error set.
  static bool ReadFile(AnimationClip& clip, const Json& file, ReadContext& ctx);
  static void Reflect(TypeBuilder<AnimationClip>& t);

 private:
  float _length = 1;
  bool _loop = false;
  std::vector<BoneTrack> _tracks;
  std::vector<BlendShapeTrack> _blendShapes;
  std::vector<ClipEvent> _events;
};

}  // namespace sb
