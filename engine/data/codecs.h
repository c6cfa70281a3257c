/*
 * Converts parsed JSON into typed C++ fields, with the reader picked at compile time from the
 * field's type. A Read returns false on input it cannot take, and the ReadContext carries the
 * message. Vectors hand each element to its own codec, so nested types combine. Asset references
 * are loaded on the spot, but references to scene objects are queued with the field's address and
 * filled in later, so such a field must not move in between.
 */
#pragma once
// FieldCodec<T>: how a field of type T is read from JSON.
//   numbers       1, 2.5            bool   true
//   string        "text"            Vec2/3/4   [x, y(, z(, w))]
//   Quat          [x, y, z] Euler degrees, or {"quat": [x, y, z, w]}
//   Color         [r, g, b(, a)] in 0..1, or "#rrggbb(aa)"
//   enum          "Name" from the enum's registered table
//   LayerMask     ["Default", "Enemy"]   (names from content/layers.json)
//   Gradient      {"colors": [[t, [r,g,b]], ...], "alphas": [[t, a], ...]}
//   AnimationCurve [[t, v], ...] or [[t, v, inTangent, outTangent], ...]
//   Ref<T>        {"ref": "Object/Path"} (an object or its component of type T),
//                 {"asset": "path/in/content.json"}, or null
//   std::vector<T>  [ ... ]
//   Event<...>    [{"target": "Path", "component": "Type", "method": "Name", "arg": 1}, ...]
//                 or {"asset": "...", "method": ...} entries for data-asset targets
//   registered struct  {"field": value, ...}

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/json_file.h"
#include "engine/data/read_context.h"
#include "engine/event/event.h"
#include "engine/math/curves.h"
#include "engine/math/math.h"
#include "engine/physics/layers.h"

namespace sb {

struct TypeInfo;
class Asset;

namespace detail {
bool ReadRegisteredStruct(std::type_index type, void* instance, const Json& j, ReadContext& ctx);
bool ReadEnum(std::type_index type, long long& out, const Json& j, ReadContext& ctx);
const TypeInfo* FindTypeInfo(std::type_index type);
bool ReadEventBindings(const Json& j, ReadContext& ctx,
                       std::function<void(Object* target, const struct MethodInfo* method, MethodArg constant,
                                          bool hasConstant)>
                           add);
bool ParseColor(const Json& j, Color& out);

// A JSON number as a finite value of the floating type T; false for
// anything else (a number beyond T's range would read as an infinity).
template <class T>
bool NumberAs(const Json& j, T& out) {
  static_assert(std::is_floating_point_v<T>);
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // 1e39 is a finite double but beyond a float's largest value of about 3.4e38, so it is refused
  // before the cast; out keeps its old value.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
  out = static_cast<T>(d);
  return true;
}

// A JSON whole number that fits the integral type T exactly (2.0 counts as
// whole); false for anything else, so nothing wraps.
template <class T>
bool WholeAs(const Json& j, T& out) {
  static_assert(std::is_integral_v<T>);
  using L = std::numeric_limits<T>;
  // Must come before the signed test: is_number_integer is true for unsigned numbers as well, and
  // reading 18446744073709551615 as int64_t would give -1.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(L::max())) return false;
    out = static_cast<T>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      // The sign has to be tested first: cast to uint64_t, -1 becomes 18446744073709551615, which
      // is not above the maximum of a 64-bit unsigned T.
      if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(L::max())) return false;
    } else {
      if (v < static_cast<std::int64_t>(L::min()) || v > static_cast<std::int64_t>(L::max())) return false;
    }
    out = static_cast<T>(v);
    return true;
  }
  if (j.is_number_float()) {
    // 2.5 differs from its truncation and fails. For uint8_t, 255.0 passes and 256.0 is stopped by
    // the upper bound, before the cast could go out of range.
    const double d = j.get<double>();
    // max() + 1 is a power of two, so exact as a double even for 64 bits.
    if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(L::min()) ||
        d >= static_cast<double>(L::max()) + 1.0)
      return false;
    out = static_cast<T>(d);
    return true;
  }
  return false;
}

template <class T>
std::string WholeRangeText() {
  // std::to_string has no overload for the small integer types, so they are widened to int and
  // print as numbers: uint8_t gives "from 0 to 255".
  return "a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
         std::to_string(std::numeric_limits<T>::max());
}

template <class T>
T* ResolveOn(GameObject& go) {
  // A GameObject field takes the object itself and a Transform field its transform; other types
  // are looked up as components. Null means nothing of type T was found, which the Ref codec
  // reports.
  if constexpr (std::is_same_v<T, GameObject>) {
    return &go;
  } else if constexpr (std::is_base_of_v<Transform, T>) {
    return dynamic_cast<T*>(&go.GetTransform());
  } else {
    return go.GetComponent<T>();
  }
}

template <class A>
MethodArg ToMethodArg(const A& a) {
  using D = std::decay_t<A>;
  // bool is tested first because it is an integral type too and would otherwise turn into an int.
  // Wider integers and doubles are narrowed to int and float. A null pointer still goes over as an
  // Object*, while a type with no case here becomes monostate, which carries no value.
  if constexpr (std::is_same_v<D, bool>) return a;
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return static_cast<int>(a);
  else if constexpr (std::is_floating_point_v<D>) return static_cast<float>(a);
  else if constexpr (std::is_same_v<D, std::string>) return a;
  else if constexpr (std::is_pointer_v<D>) return a ? const_cast<Object*>(AsObject(a)) : static_cast<Object*>(nullptr);
  else return std::monostate{};
}
}  // namespace detail

template <class T, class Enable = void>
struct FieldCodec {
  static bool Read(const Json& j, T& out, ReadContext& ctx) {
    if constexpr (std::is_enum_v<T>) {
      long long v = 0;
      if (!detail::ReadEnum(std::type_index(typeid(T)), v, j, ctx)) return false;
      out = static_cast<T>(v);
      return true;
    } else {
      return detail::ReadRegisteredStruct(std::type_index(typeid(T)), &out, j, ctx);
    }
  }
};

template <>
struct FieldCodec<bool> {
  static bool Read(const Json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail("true or false", j);
    out = j.get<bool>();
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool Read(const Json& j, T& out, ReadContext& ctx) {
    if (detail::WholeAs(j, out)) return true;
    // A number that does not fit gets the range in its message: 300 for a uint8_t yields "a whole
    // number from 0 to 255".
    return ctx.Fail(j.is_number() ? detail::WholeRangeText<T>() : std::string("a whole number"), j);
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool Read(const Json& j, T& out, ReadContext& ctx) {
    if (detail::NumberAs(j, out)) return true;
    return ctx.Fail("a finite number", j);
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const Json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("a string", j);
    out = j.get<std::string>();
    return true;
  }
};

template <int N>
bool ReadFloats(const Json& j, float* out, ReadContext& ctx, const char* expected) {
  // The length must match exactly. Elements are written as they are read, so [1, "a", 3] leaves 1
  // in out[0] before failing.
  if (!j.is_array() || j.size() != static_cast<size_t>(N)) return ctx.Fail(expected, j);
  for (int i = 0; i < N; ++i)
    if (!detail::NumberAs(j[static_cast<size_t>(i)], out[i])) return ctx.Fail(expected, j);
  return true;
}

template <>
struct FieldCodec<Vec2> {
  static bool Read(const Json& j, Vec2& out, ReadContext& ctx) {
    // Passing &out.x as an array relies on the components being adjacent floats; the Vec3 and Vec4
    // codecs do the same.
    return ReadFloats<2>(j, &out.x, ctx, "an array of 2 numbers");
  }
};
template <>
struct FieldCodec<Vec3> {
  static bool Read(const Json& j, Vec3& out, ReadContext& ctx) {
    return ReadFloats<3>(j, &out.x, ctx, "an array of 3 numbers");
  }
};
template <>
struct FieldCodec<Vec4> {
  static bool Read(const Json& j, Vec4& out, ReadContext& ctx) {
    return ReadFloats<4>(j, &out.x, ctx, "an array of 4 numbers");
  }
};
template <>
struct FieldCodec<Quat> {
  static bool Read(const Json& j, Quat& out, ReadContext& ctx) {
    if (j.is_object() && j.contains("quat")) {
      float q[4];
      if (!ReadFloats<4>(j["quat"], q, ctx, "{\"quat\": [x, y, z, w]}")) return false;
      // The constructor takes w first while the file has it last: [0, 0, 0, 2] becomes w = 2 with
      // length 2, and dividing gives the identity rotation.
      const Quat raw(q[3], q[0], q[1], q[2]);
      const float len = glm::length(raw);
      // The negated comparison makes NaN fail as well; very large components can overflow the
      // length to infinity, hence the second test.
      if (!(len > 1e-6f) || !std::isfinite(len)) return ctx.Fail("a quaternion of non-zero, finite length", j);
      out = raw / len;
      return true;
    }
    Vec3 e;
    if (!ReadFloats<3>(j, &e.x, ctx, "Euler angles [x, y, z] in degrees")) return false;
    out = QuatFromEuler(e);
    return true;
  }
};
template <>
struct FieldCodec<Color> {
  static bool Read(const Json& j, Color& out, ReadContext& ctx) {
    if (!detail::ParseColor(j, out)) return ctx.Fail("a colour [r, g, b(, a)] in 0..1 or \"#rrggbb(aa)\"", j);
    return true;
  }
};
template <>
struct FieldCodec<LayerMask> {
  static bool Read(const Json& j, LayerMask& out, ReadContext& ctx);
};
template <>
struct FieldCodec<Gradient> {
  static bool Read(const Json& j, Gradient& out, ReadContext& ctx);
};
template <>
struct FieldCodec<AnimationCurve> {
  static bool Read(const Json& j, AnimationCurve& out, ReadContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("an array", j);
    out.clear();
    // Sized in full before reading, because a Ref element hands out its own address for later and
    // growing step by step could move it. For the same reason the vector must not be resized until
    // deferred references are resolved.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.PushIndex(i);
      bool ok = FieldCodec<T>::Read(j[i], out[i], ctx);
      ctx.PopIndex();
      if (!ok) return false;
    }
    return true;
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return true;
    }
    // A reference is one key; another beside it (a misspelt "component", a
    // second target) would be dropped without a word.
    if (j.is_object() && j.size() != 1 && (j.contains("asset") || j.contains("ref"))) {
      // {"ref": "A", "component": "X"} is refused over 'component'; the loop runs to its end only
      // when both known keys are present.
      for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "asset" && it.key() != "ref")
          return ctx.FailMessage("unknown key '" + Shorten(it.key()) + "' in a reference (it takes \"ref\" or \"asset\" alone)");
      return ctx.FailMessage("a reference takes \"ref\" or \"asset\", not both");
    }
    if (j.is_object() && j.contains("asset") && j["asset"].is_string()) {
      if constexpr (std::is_base_of_v<Object, T>) {
        Object* o = ctx.LoadAsset(j["asset"].get<std::string>(), detail::FindTypeInfo(typeid(T)));
        if (!o) return false;
        T* t = dynamic_cast<T*>(o);
        if (!t) return ctx.FailMessage("asset '" + Shorten(j["asset"].get<std::string>()) + "' is not of the field's type");
        out.Reset(t);
        return true;
      } else {
        return ctx.FailMessage("this field cannot hold an asset");
      }
    }
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
      std::string path = j["ref"].get<std::string>();
      Ref<T>* target = &out;
      // The named object may not exist yet while fields are being read, so the lookup waits. The
      // path is copied, as the JSON may be gone by then; target is the field's own address and has
      // to stay valid until the lookup runs.
      ctx.Defer([target, path](ReadContext& c) {
        GameObject* go = c.ResolveObject(path);
        if (!go) return c.FailMessage("reference '" + Shorten(path) + "' names no object");
        T* t = detail::ResolveOn<T>(*go);
        if (!t) return c.FailMessage("object '" + Shorten(path) + "' has no component of the field's type");
        target->Reset(t);
        return true;
      });
      return true;
    }
    return ctx.Fail("{\"ref\": \"Object/Path\"}, {\"asset\": \"path.json\"} or null", j);
  }
};

template <class... Args>
struct FieldCodec<Event<Args...>> {
  static bool Read(const Json& j, Event<Args...>& out, ReadContext& ctx) {
    Event<Args...>* ev = &out;
    return detail::ReadEventBindings(
        j, ctx, [ev](Object* target, const MethodInfo* method, MethodArg constant, bool hasConstant) {
          // The stored call outlives this read, so it copies target, method and constant instead
          // of referring to local variables.
          ev->AddBound(target, [target, method, constant, hasConstant](Args... args) {
            // A constant from the file wins over the event's own arguments. An event without
            // arguments passes constant on even when hasConstant is false.
            if (hasConstant || sizeof...(Args) == 0) {
              method->invoke(*target, constant);
            } else {
              // invoke takes a single value, and the fold assigns each argument in turn, so the
              // last one stays: an event raised with (3, 0.5f) passes 0.5f.
              MethodArg dynamicArg;
              ((dynamicArg = detail::ToMethodArg(args)), ...);
              method->invoke(*target, dynamicArg);
            }
          });
        });
  }
};

}  // namespace sb
