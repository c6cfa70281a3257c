/*
 * Holds the JSON readers that need the registry or more than a few lines: structs, enums, colours,
 * event bindings, layer masks, gradients and curves. Event bindings work in two stages: asset
 * targets are bound at once, while object targets are checked as far as possible and then queued
 * with Defer. Masks, gradients and curves are built in a local and assigned only on success, so a
 * failed read leaves the old value; a struct is filled in place and can end up partly written.
 */
#include "engine/data/registry.h"

#include <cstdlib>

#include "engine/data/assets.h"
#include "engine/data/json_file.h"

namespace sb {
namespace detail {

const TypeInfo* FindTypeInfo(std::type_index type) { return TypeRegistry::Instance().Find(type); }

// The instance must really be of the given type, since the field readers cast it without a check.
// The JSON's keys drive the loop, so fields the file leaves out keep their current values, and an
// unknown key stops the read.
bool ReadRegisteredStruct(std::type_index type, void* instance, const Json& j, ReadContext& ctx) {
  const TypeInfo* info = TypeRegistry::Instance().Find(type);
  if (!info) return ctx.FailMessage(std::string("field of an unregistered type (") + type.name() + ")");
  if (!j.is_object()) return ctx.Fail("an object with the fields of " + info->name, j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = info->FindField(it.key());
    if (!f) return ctx.FailMessage("unknown field '" + Shorten(it.key()) + "' of " + info->name);
    if (!f->read(instance, it.value(), ctx)) return false;
  }
  return true;
}

// The list of names is built up front because both failures quote it: a value that is not a
// string, and a string that matches no entry. Matching is exact, including case, and out is
// written only on a match.
bool ReadEnum(std::type_index type, long long& out, const Json& j, ReadContext& ctx) {
  const auto* table = TypeRegistry::Instance().EnumTable(type);
  if (!table) return ctx.FailMessage(std::string("enum type not registered (") + type.name() + ")");
  std::string names;
  for (auto& [n, v] : *table) names += (names.empty() ? "" : ", ") + n;
  if (!j.is_string()) return ctx.Fail("one of " + names, j);
  for (auto& [n, v] : *table)
    if (n == j.get<std::string>()) {
      out = v;
      return true;
    }
  return ctx.Fail("one of " + names, j);
}

// Alpha defaults to 1 in both forms. For example, "#ff8000" gives r = 255/255 = 1, g = 128/255,
// about 0.502, b = 0 and a = 1. Array components are taken as they stand, without clamping. On
// false, out is untouched and the caller words the error.
bool ParseColor(const Json& j, Color& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // strtol accepts signs and leading spaces and stops quietly at a bad character, so the digits
    // are checked first. The cast matters because isxdigit is undefined for negative char values.
    for (size_t i = 1; i < s.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    auto byte = [&](size_t at) { return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return true;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i)
    if (!NumberAs(j[i], v[i])) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// A binding that resolves is passed to add, either during this call (assets) or later from the
// deferred callback (objects). Whatever add captures must therefore live until the deferred work
// has run. If a later entry fails, asset bindings added before it stay added.
bool ReadEventBindings(const Json& j, ReadContext& ctx,
                       std::function<void(Object*, const MethodInfo*, MethodArg, bool)> add) {
  const char* expected =
      "an array of bindings {\"target\": \"Object/Path\", \"component\": \"Type\", \"method\": \"Name\"(, "
      "\"arg\": value)}";
  if (!j.is_array()) return ctx.Fail(expected, j);
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& b = j[i];
    // Each way out of the loop body has to pop this index again. The result of a failure is kept
    // in r first, so that the message is built while the index is still in place.
    ctx.PushIndex(i);
    if (!b.is_object() || !b.contains("method") || !b["method"].is_string() ||
        !(b.contains("target") || b.contains("asset"))) {
      bool r = ctx.Fail(expected, b);
      ctx.PopIndex();
      return r;
    }
    for (auto it = b.begin(); it != b.end(); ++it) {
      if (it.key() != "target" && it.key() != "asset" && it.key() != "component" && it.key() != "method" &&
          it.key() != "arg") {
        bool r = ctx.FailMessage("unknown key '" + Shorten(it.key()) + "' in an event binding");
        ctx.PopIndex();
        return r;
      }
    }
    MethodArg constant;
    bool hasConstant = false;
    if (b.contains("arg")) {
      const Json& a = b["arg"];
      hasConstant = true;
      // The kind follows how the JSON is written: 3 becomes an int and 3.0 a float. A whole number
      // beyond int is refused rather than passed on as an inexact float. Conversion to the
      // method's own parameter type waits until the call.
      if (a.is_boolean()) constant = a.get<bool>();
      else if (int whole = 0; (a.is_number_integer() || a.is_number_unsigned()) && WholeAs(a, whole)) constant = whole;
      else if (float number = 0; !a.is_number_integer() && !a.is_number_unsigned() && NumberAs(a, number))
        constant = number;
      else if (a.is_string()) constant = a.get<std::string>();
      else {
        bool r = ctx.Fail("a bool, a number (whole numbers within 32 bits) or a string argument", a);
        ctx.PopIndex();
        return r;
      }
    }
    std::string method = b["method"].get<std::string>();
    if (b.contains("component") && !b["component"].is_string()) {
      bool r = ctx.Fail("\"component\": a type name", b["component"]);
      ctx.PopIndex();
      return r;
    }
    std::string component = b.value("component", std::string());
    // An "asset" key wins over "target" when both are present. "component" then has no effect,
    // beyond having to be a string, because the asset itself is what the method is called on.
    if (b.contains("asset")) {
      if (!b["asset"].is_string()) {
        bool r = ctx.Fail("an asset path", b["asset"]);
        ctx.PopIndex();
        return r;
      }
      Object* asset = ctx.LoadAsset(b["asset"].get<std::string>(), nullptr);
      if (!asset) {
        ctx.PopIndex();
        return false;
      }
      const TypeInfo* t = TypeRegistry::Instance().TypeOf(*asset);
      const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
      if (!m) {
        bool r = ctx.FailMessage("asset '" + Shorten(b["asset"].get<std::string>()) + "' has no bindable method '" + Shorten(method) + "'");
        ctx.PopIndex();
        return r;
      }
      add(asset, m, constant, hasConstant);
      ctx.PopIndex();
      continue;
    }
    if (!b["target"].is_string()) {
      bool r = ctx.Fail("an object path", b["target"]);
      ctx.PopIndex();
      return r;
    }
    std::string target = b["target"].get<std::string>();
    const TypeInfo* type = nullptr;
    // With a component named, a wrong type or method is reported now; without one, that has to
    // wait until the target's components can be searched.
    if (!component.empty()) {
      type = TypeRegistry::Instance().Find(component);
      if (!type) {
        bool r = ctx.FailMessage("unknown component type '" + Shorten(component) + "' in an event binding");
        ctx.PopIndex();
        return r;
      }
      if (!type->FindMethod(method)) {
        bool r = ctx.FailMessage(component + " has no bindable method '" + Shorten(method) + "'");
        ctx.PopIndex();
        return r;
      }
    }
    // Everything is captured by value because the JSON and these locals may be gone when this
    // runs. The first component with such a method gets the binding, limited to the named type and
    // types derived from it if one was given, so one entry binds at most one component.
    ctx.Defer([target, type, method, constant, hasConstant, add](ReadContext& c) {
      GameObject* go = c.ResolveObject(target);
      if (!go) return c.FailMessage("event binding target '" + Shorten(target) + "' names no object");
      const TypeRegistry& reg = TypeRegistry::Instance();
      for (auto& comp : go->Components()) {
        const TypeInfo* t = reg.TypeOf(*comp);
        if (!t || (type && !t->IsA(*type))) continue;
        if (const MethodInfo* m = t->FindMethod(method)) {
          add(comp.get(), m, constant, hasConstant);
          return true;
        }
      }
      return c.FailMessage("object '" + Shorten(target) + "' has no component " + (type ? type->name + " " : std::string()) +
                           "with a bindable method '" + Shorten(method) + "'");
    });
    ctx.PopIndex();
  }
  return true;
}

}  // namespace detail

bool FieldCodec<LayerMask>::Read(const Json& j, LayerMask& out, ReadContext& ctx) {
  if (!j.is_array()) return ctx.Fail("a list of layer names", j);
  LayerMask m;
  for (auto& n : j) {
    if (!n.is_string()) return ctx.Fail("a list of layer names", j);
    int layer = Layers::NameToLayer(n.get<std::string>());
    if (layer < 0) return ctx.FailMessage("unknown layer '" + Shorten(n.get<std::string>()) + "'");
    // Layer 3 sets 1u << 3 = 8, so order and repeats in the list do not matter. The shift needs
    // layer to stay below 32.
    m.bits |= 1u << layer;
  }
  out = m;
  return true;
}

bool FieldCodec<Gradient>::Read(const Json& j, Gradient& out, ReadContext& ctx) {
  const char* expected = "{\"colors\": [[t, [r, g, b]], ...], \"alphas\": [[t, a], ...]}";
  if (!j.is_object()) return ctx.Fail(expected, j);
  Gradient g;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "colors" && it.key() != "alphas") return ctx.FailMessage("unknown key '" + Shorten(it.key()) + "' in a gradient");
  if (j.contains("colors")) {
    if (!j["colors"].is_array()) return ctx.Fail(expected, j);
    for (auto& k : j["colors"]) {
      Color c;
      float t = 0;
      if (!k.is_array() || k.size() != 2 || !detail::NumberAs(k[0], t) || !detail::ParseColor(k[1], c))
        return ctx.Fail(expected, j);
      // A colour may be written in either form ParseColor accepts, but its alpha is dropped here:
      // transparency comes from the "alphas" list.
      g.colorKeys.push_back({t, {c.r, c.g, c.b}});
    }
  }
  if (j.contains("alphas")) {
    if (!j["alphas"].is_array()) return ctx.Fail(expected, j);
    for (auto& k : j["alphas"]) {
      float t = 0, a = 0;
      if (!k.is_array() || k.size() != 2 || !detail::NumberAs(k[0], t) || !detail::NumberAs(k[1], a))
        return ctx.Fail(expected, j);
      g.alphaKeys.push_back({t, a});
    }
  }
  out = std::move(g);
  return true;
}

bool FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& out, ReadContext& ctx) {
  const char* expected = "a list of keys [t, v] or [t, v, inTangent, outTangent]";
  if (!j.is_array()) return ctx.Fail(expected, j);
  AnimationCurve c;
  for (auto& k : j) {
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) return ctx.Fail(expected, j);
    float v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < k.size(); ++i)
      if (!detail::NumberAs(k[i], v[i])) return ctx.Fail(expected, j);
    AnimationCurve::Key key{v[0], v[1]};
    if (k.size() == 4) key.inTangent = v[2], key.outTangent = v[3];
    // Two keys may share a time; only going backwards is refused.
    if (!c.keys.empty() && key.time < c.keys.back().time) return ctx.FailMessage("curve keys must be in time order");
    c.keys.push_back(key);
  }
  // Keys without tangents are joined by straight lines.
  if (!j.empty() && j[0].size() == 2)
    for (size_t i = 0; i + 1 < c.keys.size(); ++i) {
      // Keys (0, 0), (2, 1) and (3, 4) give slopes of 0.5 and 3, so the middle key arrives at 0.5
      // and leaves at 3. The first key's outer tangent and the last key's are not touched. Keys at
      // the same time have no slope, and 0 avoids the division.
      float dt = c.keys[i + 1].time - c.keys[i].time;
      float s = dt > 0 ? (c.keys[i + 1].value - c.keys[i].value) / dt : 0;
      c.keys[i].outTangent = s;
      c.keys[i + 1].inTangent = s;
    }
  out = std::move(c);
  return true;
}

}  // namespace sb
