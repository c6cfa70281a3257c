/*
 * Turns content JSON into objects in a scene and checks content files by the same route. A builder
 * walks the object tree depth first: it creates an object, reads its common entries, then its
 * components, then its children. A prefab instance first builds the prefab's own tree through a
 * nested builder and lays its own entries over the result. The first failure stops the build with
 * its message in the ReadContext, and whatever was already created stays in the scene for the
 * caller to discard. References are resolved once the objects exist, and required fields and
 * whole-file checks come after that. The builder leaves objects unborn; Instantiate calls Birth
 * once the pose is final.
 */
#include "engine/data/loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/files.h"
#include "engine/data/json_file.h"
#include "engine/data/read_context.h"
#include "engine/data/register_engine.h"
#include "engine/data/registry.h"
#include "engine/nav/nav_surface.h"
#include "engine/services/log.h"
#include "engine/ui/rect_transform.h"

namespace sb {

bool ReadContentJson(std::string_view contentPath, Json& out, std::string& error);

namespace {

// Prefabs may nest; a prefab that contains itself would never end.
constexpr int kMaxPrefabDepth = 16;

// A null key means there is nothing to refuse: the result is true and ctx is left alone. This lets
// callers pass on what FindEntries returned without testing it first.
bool RefuseUnknownKey(const std::string* key, ReadContext& ctx, const char* what) {
  return !key || ctx.FailMessage("unknown key '" + Shorten(*key) + "' in " + what);
}

// j must already be known to be an object, since the walk asks for keys; the callers test
// is_object before coming here.
bool CheckKeys(const Json& j, std::initializer_list<const char*> allowed, ReadContext& ctx, const char* what) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed)
      if (it.key() == a) ok = true;
    if (!ok) return RefuseUnknownKey(&it.key(), ctx, what);
  }
  return true;
}

// The entries of an object that slots name, found in one pass over it
// rather than a look-up per key (a level builds thousands of objects and
// components). Returns the first key it may not have (a slot left null
// refuses its key too), for the caller to refuse once its place is set.
using EntrySlot = std::pair<std::string_view, const Json**>;
// The slots receive pointers into j, so j has to outlive their use. A key that is absent leaves
// its slot untouched, which is why callers start them at null. The pass goes on after an unknown
// key, so the known entries are still found and can help place the error.
const std::string* FindEntries(const Json& j, std::initializer_list<EntrySlot> slots) {
  const std::string* unknown = nullptr;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const auto slot = std::find_if(slots.begin(), slots.end(), [&](const EntrySlot& s) { return s.first == k; });
    // Example: "overrides" on a plain object matches a slot whose target is null, so it falls
    // through to the unknown branch just like a misspelt key.
    if (slot != slots.end() && slot->second) *slot->second = &it.value();
    else if (!unknown) unknown = &k;
  }
  return unknown;
}

// "Room" and "Door" give "Room/Door", while "" and "Door" give "Door". An empty name gives the
// parent back, which ApplyOverride relies on when an override has no path and means the root
// itself.
std::string JoinPath(const std::string& parent, const std::string& name) {
  if (name.empty()) return parent;
  return parent.empty() ? name : parent + "/" + name;
}

// An object's entries; unknown: the first key it may not have.
struct ObjectEntries {
  const Json* name = nullptr;
  const Json* layer = nullptr;
  const Json* active = nullptr;
  const Json* tag = nullptr;
  const Json* transform = nullptr;
  const Json* rect = nullptr;
  const Json* components = nullptr;
  const Json* children = nullptr;
  const Json* prefab = nullptr;     // instances only
  const Json* overrides = nullptr;  // instances only
  // Must stay the last member. Members are initialised in declaration order, and the initialiser
  // of this one writes through pointers to those above; declared earlier, it would have its finds
  // overwritten by their null defaults.
  const std::string* unknown = nullptr;

  // instance decides whether "prefab" and "overrides" are accepted; for a plain object their slots
  // are null, so those keys are reported as unknown.
  ObjectEntries(const Json& j, bool instance)
      : unknown(FindEntries(j, {{"name", &name},
                                {"layer", &layer},
                                {"active", &active},
                                {"tag", &tag},
                                {"transform", &transform},
                                {"rect", &rect},
                                {"components", &components},
                                {"children", &children},
                                {"prefab", instance ? &prefab : nullptr},
                                {"overrides", instance ? &overrides : nullptr}})) {}
  bool RefuseUnknown(ReadContext& ctx, const char* what) const { return RefuseUnknownKey(unknown, ctx, what); }
};

// The components a build made whose types have a required field, with their
// types: the only ones the check of required fields can refuse.
struct NeedyComponent {
  // Not owned: the game object holding the component owns it, so the list is usable only while the
  // built objects live.
  Component* component;
  const TypeInfo* type;
};
using NeedyList = std::vector<NeedyComponent>;

// Wider than its name: a type also counts when it or one of its bases needs a sibling component or
// has a check of the whole file. The needy list is filled by this test, so CheckWholeFile would
// skip a type left out here.
bool HasRequiredFields(const TypeInfo& type) {
  for (const TypeInfo* t = &type; t; t = t->base)
    if (t->hasRequired || !t->needs.empty() || t->checkWhole) return true;
  return false;
}

// The first thing the component lacks: a required field left empty, or a
// sibling it relies on; null when it has all.
struct Lack {
  // FindLack sets at most one of the two.
  const FieldInfo* field = nullptr;
  const TypeInfo::Sibling* sibling = nullptr;
  explicit operator bool() const { return field || sibling; }
};

// Goes from the type itself up through its bases, and at each level tests fields before siblings,
// so the lack reported is the same on each run.
Lack FindLack(const Component& c, const TypeInfo& type) {
  for (const TypeInfo* t = &type; t; t = t->base) {
    for (const FieldInfo& f : t->fields)
      if (f.required && !f.isSet(&c)) return {&f, nullptr};
    for (const TypeInfo::Sibling& s : t->needs)
      if (!s.present(c)) return {nullptr, &s};
  }
  return {};
}

// A flat pass that builds no paths, so a file with nothing lacking avoids the walk over its object
// tree.
bool AllRequiredSet(const NeedyList& needy) {
  for (const NeedyComponent& n : needy)
    if (FindLack(*n.component, *n.type)) return false;
  return true;
}

// The type on go that already fills a slot of which type allows one.
const TypeInfo* TakenSlot(const GameObject& go, const TypeInfo& type, const TypeInfo*& slot) {
  // Each one-per-object type among the new type and its bases is compared with what go already
  // holds. Two different types that share such a base therefore clash, and slot names that base.
  // slot is written only when a type is returned.
  const TypeRegistry& reg = TypeRegistry::Instance();
  for (const TypeInfo* t = &type; t; t = t->base) {
    if (!t->onePerObject) continue;
    for (const auto& c : go.Components()) {
      const TypeInfo* other = reg.TypeOf(*c);
      if (other && other->IsA(*t)) {
        slot = t;
        return other;
      }
    }
  }
  return nullptr;
}

class Builder {
 public:
  // depth counts the prefabs being expanded around this builder: 0 for a scene file, 1 when a
  // prefab is itself the thing being built, and one more for each nested instance.
  Builder(Scene& scene, NeedyList& needy, int depth = 0) : _scene(scene), _needy(needy), _depth(depth) {}

  GameObject* BuildObject(const Json& j, Transform* parent, ReadContext& ctx, const std::string& parentPath);

 private:
  GameObject* BuildPlain(const Json& j, Transform* parent, ReadContext& ctx, const std::string& parentPath);
  GameObject* BuildInstance(const Json& j, Transform* parent, ReadContext& ctx, const std::string& parentPath);
  bool ReadCommon(const ObjectEntries& e, GameObject& go, ReadContext& ctx);
  bool ReadTransform(const Json& j, Transform& t, ReadContext& ctx);
  bool ReadRect(const Json& j, GameObject& go, ReadContext& ctx);
  bool ReadComponent(const Json& j, GameObject& go, ReadContext& ctx);
  bool ReadFields(const Json& fields, Object& target, const TypeInfo& type, ReadContext& ctx);
  bool ReadComponents(const ObjectEntries& e, GameObject& go, ReadContext& ctx, const std::string& path);
  bool ReadChildren(const ObjectEntries& e, GameObject& go, ReadContext& ctx, const std::string& path);
  bool ApplyOverride(const Json& o, GameObject& root, ReadContext& ctx, const std::string& rootPath);

  Scene& _scene;
  // Shared with nested builders, so components that come from prefabs are checked together with
  // the rest of the outer file, after its overrides have been applied.
  NeedyList& _needy;
  int _depth;
};

// Positions and scales stay inside the world's bounds, so products of them
// (a child's world position, a collider's size) stay finite.
bool InWorld(Vec3 v, const Json& j, ReadContext& ctx) {
  // The bound itself is allowed: 100000 and -100000 pass on each axis. Zero and negative values
  // pass too, as scales use this check as well as positions.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(v[i]) > ContentLimits::kMaxCoordinate)
      return ctx.Fail("values within -" + std::to_string(static_cast<int>(ContentLimits::kMaxCoordinate)) + " to " +
                          std::to_string(static_cast<int>(ContentLimits::kMaxCoordinate)),
                      j);
  return true;
}

// value: the entry named key.
bool ReadNameValue(const Json& value, const char* key, std::string& out, ReadContext& ctx) {
  if (!value.is_string()) return ctx.Fail(std::string("\"") + key + "\": a string", value);
  const std::string& s = value.get_ref<const std::string&>();
  // The length is counted in bytes, so a letter outside ASCII uses up more than one. 256 bytes
  // pass and 257 are refused, and out is written only once the value is accepted.
  if (s.size() > ContentLimits::kMaxNameLength)
    return ctx.FailMessage(std::string("\"") + key + "\" '" + Shorten(s) + "' is longer than " +
                           std::to_string(ContentLimits::kMaxNameLength) + " characters");
  out = s;
  return true;
}

// The key must be present: a const look-up of a missing key is undefined in nlohmann::json, so
// callers test contains first.
bool ReadName(const Json& j, const char* key, std::string& out, ReadContext& ctx) {
  return ReadNameValue(j[key], key, out, ctx);
}

// A component type's customRead is its check of the values just read (a
// negative size, a missing setting); bases check first.
bool RunChecks(Object& obj, const TypeInfo& type, const Json& j, ReadContext& ctx) {
  // The chain is gathered from the type up to its last base and then run backwards, so a derived
  // check can count on its bases having passed. j is the whole component or override entry, not
  // just its "fields" object.
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if ((*it)->customRead && !(*it)->customRead(obj, j, ctx)) return false;
  return true;
}

// Values are written straight into target in the order the object yields them. A failure leaves
// the earlier fields changed and the field name still set in ctx for the message; the name is
// cleared only after all of them were read.
bool Builder::ReadFields(const Json& fields, Object& target, const TypeInfo& type, ReadContext& ctx) {
  if (!fields.is_object()) return ctx.Fail("\"fields\": an object of field values", fields);
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    // Set before the look-up so that an unknown field is refused with its own name in the context.
    ctx.SetField(it.key());
    const FieldInfo* f = type.FindField(it.key());
    if (!f) return ctx.FailMessage("unknown field");
    if (!f->read(&target, it.value(), ctx)) return false;
  }
  ctx.SetField("");
  return true;
}

// Keys that are absent leave the transform as it is. An instance or override can thus move a
// prefab's object while keeping the rotation and scale the prefab gave it.
bool Builder::ReadTransform(const Json& j, Transform& t, ReadContext& ctx) {
  if (!j.is_object()) return ctx.Fail("\"transform\": an object", j);
  if (!CheckKeys(j, {"position", "rotation", "scale"}, ctx, "a transform")) return false;
  ctx.SetComponent("Transform");
  if (j.contains("position")) {
    ctx.SetField("position");
    Vec3 p;
    // The value is read into a local and bounds-checked before it is applied, so a refused
    // position does not reach the transform.
    if (!FieldCodec<Vec3>::Read(j["position"], p, ctx) || !InWorld(p, j["position"], ctx)) return false;
    t.SetLocalPosition(p);
  }
  if (j.contains("rotation")) {
    ctx.SetField("rotation");
    Quat q;
    if (!FieldCodec<Quat>::Read(j["rotation"], q, ctx)) return false;
    t.SetLocalRotation(q);
  }
  if (j.contains("scale")) {
    ctx.SetField("scale");
    Vec3 s;
    // A single number scales all three axes alike: 2 is read as (2, 2, 2). Anything else has to be
    // readable as a Vec3.
    if (j["scale"].is_number()) {
      float v = 0;
      if (!FieldCodec<float>::Read(j["scale"], v, ctx)) return false;
      s = Vec3(v);
    } else if (!FieldCodec<Vec3>::Read(j["scale"], s, ctx)) {
      return false;
    }
    if (!InWorld(s, j["scale"], ctx)) return false;
    t.SetLocalScale(s);
  }
  ctx.SetComponent("");
  ctx.SetField("");
  return true;
}

bool Builder::ReadRect(const Json& j, GameObject& go, ReadContext& ctx) {
  // BuildPlain tells CreateUnbornObject whether the entry has a "rect", so the kind of transform
  // is settled at creation. A prefab instance reads into a root that already exists, so its "rect"
  // is accepted only if the prefab's root was made with a RectTransform.
  auto* rt = dynamic_cast<RectTransform*>(&go.GetTransform());
  if (!rt) return ctx.FailMessage("\"rect\" on an object that was not made as a UI object");
  if (!j.is_object()) return ctx.Fail("\"rect\": an object", j);
  if (!CheckKeys(j, {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta", "rotation", "scale"}, ctx,
                 "a rect"))
    return false;
  ctx.SetComponent("RectTransform");
  Vec2 v;
  // An absent key counts as success and leaves the setting alone; false means the value was
  // present and could not be read. v is shared scratch space, overwritten by each read.
  auto read2 = [&](const char* key, auto set) {
    if (!j.contains(key)) return true;
    ctx.SetField(key);
    if (!FieldCodec<Vec2>::Read(j[key], v, ctx)) return false;
    set(v);
    return true;
  };
  if (!read2("anchorMin", [&](Vec2 a) { rt->SetAnchorMin(a); })) return false;
  if (!read2("anchorMax", [&](Vec2 a) { rt->SetAnchorMax(a); })) return false;
  if (!read2("pivot", [&](Vec2 a) { rt->SetPivot(a); })) return false;
  if (!read2("sizeDelta", [&](Vec2 a) { rt->SetSizeDelta(a); })) return false;
  if (j.contains("anchoredPosition")) {
    ctx.SetField("anchoredPosition");
    const Json& p = j["anchoredPosition"];
    // Exactly three elements take the 3D setter. Every other shape goes to the Vec2 codec, which
    // accepts or refuses it.
    if (p.is_array() && p.size() == 3) {
      Vec3 v3;
      if (!FieldCodec<Vec3>::Read(p, v3, ctx)) return false;
      rt->SetAnchoredPosition3D(v3);
    } else {
      if (!FieldCodec<Vec2>::Read(p, v, ctx)) return false;
      rt->SetAnchoredPosition(v);
    }
  }
  if (j.contains("rotation")) {
    ctx.SetField("rotation");
    Quat q;
    if (!FieldCodec<Quat>::Read(j["rotation"], q, ctx)) return false;
    rt->SetLocalRotation(q);
  }
  if (j.contains("scale")) {
    ctx.SetField("scale");
    Vec3 s;
    if (!FieldCodec<Vec3>::Read(j["scale"], s, ctx)) return false;
    rt->SetLocalScale(s);
  }
  ctx.SetComponent("");
  ctx.SetField("");
  return true;
}

bool Builder::ReadComponent(const Json& j, GameObject& go, ReadContext& ctx) {
  const Json* typeEntry = nullptr;
  const Json* enabled = nullptr;
  const Json* fields = nullptr;
  // For an entry that is not an object nothing is searched, typeEntry stays null and the shape
  // error below is raised.
  const std::string* unknown =
      j.is_object() ? FindEntries(j, {{"type", &typeEntry}, {"enabled", &enabled}, {"fields", &fields}}) : nullptr;
  if (!typeEntry || !typeEntry->is_string())
    return ctx.Fail("a component {\"type\": \"Name\", \"fields\": {...}}", j);
  std::string typeName;
  if (!ReadNameValue(*typeEntry, "type", typeName, ctx)) return false;
  // Set before the unknown key is refused, so that message can say which component it is about.
  // This is why "type" is validated ahead of the other keys.
  ctx.SetComponent(typeName);
  if (!RefuseUnknownKey(unknown, ctx, "a component")) return false;
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  if (!type) return ctx.FailMessage("unknown component type");
  // The isComponent test is also what makes the static_cast further down valid, so it has to stay
  // ahead of it.
  if (!type->isComponent || !type->makeObject) return ctx.FailMessage("not a component type");
  const TypeInfo* slot = nullptr;
  // Asked before the new component is made, so go holds only the earlier ones. With the same type
  // twice the message says it has "a" and that type; with two types sharing a base it adds "which
  // is a" and the base's name.
  if (const TypeInfo* taken = TakenSlot(go, *type, slot)) {
    const std::string already = taken == type ? "a " + type->name : "a " + taken->name + ", which is a " + slot->name;
    return ctx.FailMessage("a second " + slot->name + " on one object (it already has " + already +
                           "); an object holds at most one");
  }
  std::unique_ptr<Object> obj = type->makeObject();
  auto* comp = static_cast<Component*>(obj.release());
  // go owns the component from here on, and comp stays as a plain pointer for the reads below.
  // Attaching comes before reading, so a failed read leaves a half-filled component on go, to be
  // discarded with the rest of the build.
  go.AttachComponent(std::unique_ptr<Component>(comp));
  // Recorded now but judged only in CheckWholeFile, because an override in an outer file may still
  // fill the field.
  if (HasRequiredFields(*type)) _needy.push_back({comp, type});
  if (enabled) {
    ctx.SetField("enabled");
    bool e = true;
    if (!FieldCodec<bool>::Read(*enabled, e, ctx)) return false;
    comp->SetEnabled(e);
  }
  if (fields && !ReadFields(*fields, *comp, *type, ctx)) return false;
  // Runs even when the entry has no "fields", so a type's check also judges a component left at
  // its defaults.
  if (!RunChecks(*comp, *type, j, ctx)) return false;
  ctx.SetComponent("");
  return true;
}

// Used for new objects and for the root of a prefab instance. Entries that are absent change
// nothing, which is how an instance keeps what its prefab set.
bool Builder::ReadCommon(const ObjectEntries& e, GameObject& go, ReadContext& ctx) {
  if (e.name) {
    std::string name;
    if (!ReadNameValue(*e.name, "name", name, ctx)) return false;
    // BuildPlain has already created the object under this name, so the call is skipped there; it
    // matters when an instance renames its prefab's root.
    if (name != go.Name()) go.SetName(name);
  }
  if (e.layer) {
    const Json& l = *e.layer;
    // A layer may be given by name or by whole number. A value WholeAs refuses is set to -1, so it
    // ends in the same range check, which accepts 0 up to one below Layers::kCount.
    int layer = -1;
    if (l.is_string()) layer = Layers::NameToLayer(l.get<std::string>());
    else if (!detail::WholeAs(l, layer)) layer = -1;
    if (layer < 0 || layer >= Layers::kCount)
      return ctx.FailMessage("unknown layer " + Shorten(l.dump()) + " (layers are named in layers.json)");
    go.SetLayer(layer);
  }
  if (e.active) {
    if (!e.active->is_boolean()) return ctx.Fail("\"active\": true or false", *e.active);
    go.SetActive(e.active->get<bool>());
  }
  if (e.tag) {
    std::string tag;
    if (!ReadNameValue(*e.tag, "tag", tag, ctx)) return false;
    go.SetTag(tag);
  }
  if (e.transform && !ReadTransform(*e.transform, go.GetTransform(), ctx)) return false;
  if (e.rect && !ReadRect(*e.rect, go, ctx)) return false;
  return true;
}

bool Builder::ReadComponents(const ObjectEntries& e, GameObject& go, ReadContext& ctx, const std::string& path) {
  if (!e.components) return true;
  if (!e.components->is_array()) return ctx.Fail("\"components\": an array", *e.components);
  for (const Json& c : *e.components) {
    // After overrides the context may still point at an inner object of the prefab, so the path is
    // set back to this object before its components are read.
    ctx.SetObjectPath(path);
    if (!ReadComponent(c, go, ctx)) return false;
  }
  return true;
}

// Children are added under go in file order. For an instance they come after the children its
// prefab made.
bool Builder::ReadChildren(const ObjectEntries& e, GameObject& go, ReadContext& ctx, const std::string& path) {
  if (!e.children) return true;
  if (!e.children->is_array()) return ctx.Fail("\"children\": an array of objects", *e.children);
  for (const Json& c : *e.children)
    if (!BuildObject(c, &go.GetTransform(), ctx, path)) return false;
  return true;
}

// The presence of "prefab" alone decides the route, whatever its value. BuildInstance can
// therefore use that entry without a null test and has only its type to check.
GameObject* Builder::BuildObject(const Json& j, Transform* parent, ReadContext& ctx, const std::string& parentPath) {
  if (!j.is_object()) {
    ctx.SetObjectPath(parentPath);
    ctx.Fail("an object", j);
    return nullptr;
  }
  return j.contains("prefab") ? BuildInstance(j, parent, ctx, parentPath) : BuildPlain(j, parent, ctx, parentPath);
}

GameObject* Builder::BuildPlain(const Json& j, Transform* parent, ReadContext& ctx, const std::string& parentPath) {
  const ObjectEntries e(j, false);
  std::string name = e.name && e.name->is_string() ? e.name->get<std::string>() : "GameObject";
  std::string path = JoinPath(parentPath, name);
  ctx.SetObjectPath(path);
  ctx.SetComponent("");
  ctx.SetField("");
  // Refused before anything is created, so a misspelt key leaves no object behind for this entry.
  if (!e.RefuseUnknown(ctx, "an object")) return nullptr;
  GameObject& go = _scene.CreateUnbornObject(name, parent, e.rect != nullptr);
  if (!ReadCommon(e, go, ctx)) return nullptr;
  if (!ReadComponents(e, go, ctx, path)) return nullptr;
  if (!ReadChildren(e, go, ctx, path)) return nullptr;
  return &go;
}

// The order sets what wins: the prefab is built and its references resolved, then the instance's
// common entries, its overrides, its added components and its added children. Overrides run before
// "components" are read, so they cannot reach a component that the instance itself adds there.
GameObject* Builder::BuildInstance(const Json& j, Transform* parent, ReadContext& ctx, const std::string& parentPath) {
  const ObjectEntries e(j, true);
  std::string shownName = e.name && e.name->is_string() ? e.name->get<std::string>() : "";
  // The root's real name is unknown until the prefab is built, so errors up to that point use a
  // placeholder when the instance has no name of its own.
  ctx.SetObjectPath(JoinPath(parentPath, shownName.empty() ? "(prefab instance)" : shownName));
  ctx.SetComponent("");
  ctx.SetField("");
  if (!e.RefuseUnknown(ctx, "a prefab instance")) return nullptr;
  if (!e.prefab->is_string()) {
    ctx.Fail("\"prefab\": a content path", *e.prefab);
    return nullptr;
  }
  // From a scene, which starts at depth 0, sixteen prefabs can nest: the instance met at depth 15
  // is still expanded, and one met at depth 16 is refused. A prefab containing itself ends here
  // instead of recursing without end.
  if (_depth >= kMaxPrefabDepth) {
    ctx.FailMessage("prefabs nest too deep (does a prefab contain itself?)");
    return nullptr;
  }
  std::string prefabPath;
  if (!ReadNameValue(*e.prefab, "prefab", prefabPath, ctx)) return nullptr;
  std::string err;
  // The cast gives null both when nothing was loaded and when the asset is not a prefab. The
  // second case may leave err empty, hence the fallback message below.
  auto* prefab = dynamic_cast<Prefab*>(Assets::Load(prefabPath, &err, TypeRegistry::Instance().Find("Prefab")));
  if (!prefab) {
    ctx.FailMessage(err.empty() ? "prefab '" + prefabPath + "' could not be loaded" : err);
    return nullptr;
  }
  // The prefab's own references resolve inside the instance.
  ReadContext inner(prefabPath);
  Builder nested(_scene, _needy, _depth + 1);
  inner.SetScope({&_scene, nullptr});
  // The parent path is empty because inner labels its messages with the prefab's path; places
  // inside them are told from the prefab's root. On failure that whole message is wrapped into one
  // of ctx.
  GameObject* root = nested.BuildObject(prefab->Root(), parent, inner, "");
  if (!root) {
    ctx.FailMessage(inner.Error());
    return nullptr;
  }
  // Done before the instance's name, overrides and extra children are applied, so the prefab's
  // references are looked up in the prefab's tree as it was built.
  if (!inner.ResolveDeferredIn({&_scene, root})) {
    ctx.FailMessage(inner.Error());
    return nullptr;
  }
  std::string path = JoinPath(parentPath, shownName.empty() ? root->Name() : shownName);
  ctx.SetObjectPath(path);
  if (!ReadCommon(e, *root, ctx)) return nullptr;
  if (e.overrides) {
    if (!e.overrides->is_array()) {
      ctx.Fail("\"overrides\": an array", *e.overrides);
      return nullptr;
    }
    for (const Json& o : *e.overrides) {
      ctx.SetObjectPath(path);
      if (!ApplyOverride(o, *root, ctx, path)) return nullptr;
    }
  }
  if (!ReadComponents(e, *root, ctx, path)) return nullptr;
  if (!ReadChildren(e, *root, ctx, path)) return nullptr;
  return root;
}

// Changes one object of a freshly built prefab, either the root or the one "path" leads to.
// Object-level entries are applied first, then "add", then the chosen component, so one override
// can add a component and set fields on it in the same entry.
bool Builder::ApplyOverride(const Json& o, GameObject& root, ReadContext& ctx, const std::string& rootPath) {
  if (!o.is_object()) return ctx.Fail("an override {\"path\": ..., \"component\": ..., \"fields\": {...}}", o);
  if (!CheckKeys(o, {"path", "component", "index", "enabled", "fields", "active", "transform", "add"}, ctx,
                 "an override"))
    return false;
  std::string sub;
  if (o.contains("path") && !ReadName(o, "path", sub, ctx)) return false;
  GameObject* target = &root;
  if (!sub.empty()) {
    Transform* t = root.GetTransform().Find(sub);
    if (!t) return ctx.FailMessage("override path '" + Shorten(sub) + "' names no object of the prefab");
    target = &t->GetGameObject();
  }
  ctx.SetObjectPath(JoinPath(rootPath, sub));
  if (o.contains("active")) {
    if (!o["active"].is_boolean()) return ctx.Fail("\"active\": true or false", o["active"]);
    target->SetActive(o["active"].get<bool>());
  }
  if (o.contains("transform") && !ReadTransform(o["transform"], target->GetTransform(), ctx)) return false;
  if (o.contains("add")) {
    // Components a prefab's instance adds to one of the prefab's inner objects.
    if (!o["add"].is_array()) return ctx.Fail("\"add\": an array of components", o["add"]);
    for (const Json& c : o["add"])
      if (!ReadComponent(c, *target, ctx)) return false;
  }
  // Without "component" the override is complete at this point, but "fields" or "enabled" would
  // have nothing to act on, so they are refused instead of being dropped silently.
  if (!o.contains("component")) {
    if (o.contains("fields") || o.contains("enabled")) return ctx.FailMessage("an override with fields names its \"component\"");
    return true;
  }
  if (!o["component"].is_string()) return ctx.Fail("\"component\": a type name", o["component"]);
  std::string typeName;
  if (!ReadName(o, "component", typeName, ctx)) return false;
  ctx.SetComponent(typeName);
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  if (!type) return ctx.FailMessage("unknown component type");
  int index = 0;
  if (o.contains("index") && (!detail::WholeAs(o["index"], index) || index < 0))
    return ctx.Fail("\"index\": a whole number >= 0", o["index"]);
  Component* found = nullptr;
  int seen = 0;
  for (auto& c : target->Components()) {
    const TypeInfo* t = TypeRegistry::Instance().TypeOf(*c);
    // The named type may be a base of the component's own type. seen grows only on a match: with
    // index 1, the first match compares 0 with 1 and is passed over, the second compares 1 with 1
    // and is taken.
    if (t && t->IsA(*type) && seen++ == index) {
      found = c.get();
      break;
    }
  }
  if (!found) return ctx.FailMessage("the object has no such component to override");
  if (o.contains("enabled")) {
    if (!o["enabled"].is_boolean()) return ctx.Fail("\"enabled\": true or false", o["enabled"]);
    found->SetEnabled(o["enabled"].get<bool>());
  }
  if (o.contains("fields")) {
    // Fields are looked up on the component's own type, which may have more of them than the type
    // named in the override. It is not null, as the loop above accepted the component only after
    // the same look-up succeeded.
    const TypeInfo* actual = TypeRegistry::Instance().TypeOf(*found);
    if (!ReadFields(o["fields"], *found, *actual, ctx)) return false;
    // The type's checks run again because the new values may break a rule the prefab's values
    // kept.
    if (!RunChecks(*found, *actual, o, ctx)) return false;
  }
  ctx.SetComponent("");
  return true;
}

// Required fields are checked once the file is whole: a scene's override may
// fill what its prefab leaves empty. Paths are from the file's roots, made
// only for the message (a level has thousands of objects and no empty field).
bool CheckRequired(GameObject& go, GameObject& root, ReadContext& ctx) {
  // Depth first, an object before its children, so the first lack met is the one reported. go must
  // be root or lie below it, because the path is made by climbing parents until root is reached.
  const TypeRegistry& reg = TypeRegistry::Instance();
  for (auto& c : go.Components()) {
    const TypeInfo* type = reg.TypeOf(*c);
    if (!type || !HasRequiredFields(*type)) continue;
    const Lack lack = FindLack(*c, *type);
    if (!lack) continue;
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &go; o != &root; o = &o->GetTransform().Parent()->GetGameObject())
      chain.push_back(o);
    std::string path = root.Name();
    // The chain was gathered upwards, so it is read backwards. For "Hinge" under "Door" under the
    // root "Level" it holds Hinge, Door and gives "Level/Door/Hinge".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path = JoinPath(path, (*it)->Name());
    ctx.SetObjectPath(path);
    ctx.SetComponent(type->name);
    if (lack.field) {
      ctx.SetField(lack.field->name);
      return ctx.FailMessage("a required reference is left empty");
    }
    const TypeInfo* needed = reg.Find(lack.sibling->type);
    ctx.SetField("");
    return ctx.FailMessage("needs a " + (needed ? needed->name : std::string("component")) +
                           " on its own object, and the object has none");
  }
  for (size_t i = 0; i < go.GetTransform().ChildCount(); ++i)
    if (!CheckRequired(go.GetTransform().GetChild(i)->GetGameObject(), root, ctx)) return false;
  return true;
}

// Climbs to the topmost ancestor, unlike CheckRequired, which stops at the root it was given. For
// a prefab built under an existing parent the path therefore includes that parent and those above
// it.
std::string PathOf(const GameObject& go) {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &go; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->GetGameObject() : nullptr)
    chain.push_back(o);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path = path.empty() ? (*it)->Name() : JoinPath(path, (*it)->Name());
  return path;
}

// The checks of a whole file: required fields and siblings, then each
// type's own check of what the file as a whole made of it.
bool CheckWholeFile(const NeedyList& needy, const std::vector<GameObject*>& roots, ReadContext& ctx) {
  // The tree is walked only when the flat pass found something lacking, because the walk is what
  // yields the path for the message.
  if (!AllRequiredSet(needy))
    for (GameObject* root : roots)
      if (!CheckRequired(*root, *root, ctx)) return false;
  for (const NeedyComponent& n : needy) {
    // Goes from the component's own type to its bases, the reverse of RunChecks. By now references
    // are resolved and overrides applied, so a check sees final values.
    for (const TypeInfo* t = n.type; t; t = t->base) {
      if (!t->checkWhole) continue;
      ctx.SetObjectPath(PathOf(n.component->GetGameObject()));
      ctx.SetComponent(n.type->name);
      ctx.SetField("");
      if (!t->checkWhole(*n.component, ctx)) return false;
    }
  }
  ctx.SetComponent("");
  return true;
}

std::vector<std::string>& BuildScenes() {
  // Made on first use and shared by all of BuildList. Load refills it, so a reference handed out
  // by ScenePath is good only until the next Load.
  static std::vector<std::string> scenes;
  return scenes;
}

}  // namespace

namespace {

// Each false return fills error, either directly, while the file has not been recognised as a
// scene, or from ctx. The scene may by then hold part of the objects.
bool BuildSceneObjects(const Json& file, const std::string& label, Scene& scene, ReadContext& ctx,
                       std::string& error) {
  // The order of the tests matters: the look-up of "type" is reached only for an object that has
  // the key.
  if (!file.is_object() || !file.contains("type") || file["type"] != "Scene") {
    error = Shorten(label) + ": expected a scene {\"type\": \"Scene\", \"objects\": [...]}, found " +
            ReadContext::Describe(file);
    return false;
  }
  if (!CheckKeys(file, {"type", "generated_by", "name", "objects"}, ctx, "a scene file")) {
    error = ctx.Error();
    return false;
  }
  if (file.contains("name") && !file["name"].is_string()) {
    ctx.Fail("\"name\": a string", file["name"]);
    error = ctx.Error();
    return false;
  }
  if (!file.contains("objects") || !file["objects"].is_array()) {
    error = Shorten(label) + ": \"objects\" must be an array of objects";
    return false;
  }
  NeedyList needy;
  Builder b(scene, needy);
  std::vector<GameObject*> roots;
  for (const Json& o : file["objects"]) {
    GameObject* root = b.BuildObject(o, nullptr, ctx, "");
    if (!root) {
      error = ctx.Error();
      return false;
    }
    roots.push_back(root);
  }
  // Waits until all roots are built, so an object may refer to one that appears later in the file.
  if (!ctx.ResolveDeferred()) {
    error = ctx.Error();
    return false;
  }
  if (CheckWholeFile(needy, roots, ctx)) return true;
  error = ctx.Error();
  return false;
}

}  // namespace

bool ContentLoader::BuildSceneJson(const Json& file, const std::string& label, Scene& scene, std::string& error) {
  ReadContext ctx(label);
  ctx.SetScope({&scene, nullptr});
  // An exception from reading or from a component's own code is turned into an ordinary error, so
  // callers have just the result and error to handle.
  try {
    return BuildSceneObjects(file, label, scene, ctx, error);
  } catch (const std::exception& e) {
    ctx.FailException(e);
    error = ctx.Error();
    return false;
  }
}

bool ContentLoader::BuildSceneFile(std::string_view contentPath, Scene& scene, std::string& error) {
  Json j;
  if (!ReadContentJson(contentPath, j, error)) return false;
  return BuildSceneJson(j, std::string(contentPath), scene, error);
}

// On failure the objects made so far stay under parent or among the scene's roots; BuildUnbornCopy
// shows how to take them back. The objects returned are still unborn.
GameObject* ContentLoader::BuildPrefab(const Prefab& prefab, Scene& scene, Transform* parent, std::string& error) {
  ReadContext ctx(prefab.Path().empty() ? prefab.Name() : prefab.Path());
  ctx.SetScope({&scene, nullptr});
  NeedyList needy;
  // Depth starts at 1 because the prefab being built counts as the first level, which gives the
  // same limit as meeting it inside a scene.
  Builder b(scene, needy, 1);
  GameObject* root = nullptr;
  try {
    root = b.BuildObject(prefab.Root(), parent, ctx, "");
    // root doubles as the success mark: each later step that fails sets it to null, which skips
    // the remaining steps and leads to the error return.
    if (root && !ctx.ResolveDeferredIn({&scene, root})) root = nullptr;
    // Only a component the build made with a required field, a needed
    // sibling or a check of the whole can be refused.
    if (root && !CheckWholeFile(needy, {root}, ctx)) root = nullptr;
  } catch (const std::exception& e) {
    ctx.FailException(e);
    root = nullptr;
  }
  if (!root) {
    error = ctx.Error();
    return nullptr;
  }
  return root;
}

namespace {

// A copy of the template below parent with no step run yet; null (with a log
// line and nothing left behind) if the template is bad.
GameObject* BuildUnbornCopy(Scene& scene, const Prefab& prefab, Transform* parent) {
  std::string error;
  // The counts taken here tell the cleanup what the failed build added. With 3 children before and
  // 4 after, only the one at index 3 is destroyed.
  const size_t rootsBefore = scene.Roots().size();
  const size_t childrenBefore = parent ? parent->ChildCount() : 0;
  GameObject* root = ContentLoader::BuildPrefab(prefab, scene, parent, error);
  if (root) return root;
  Log::Error("instantiate " + prefab.Path() + ": " + error);
  // Take back the partial copy; nothing of it was born, so no step runs.
  if (parent) {
    // Works from the end, where the new objects were added, so the older ones keep their places.
    // The loop depends on DestroyImmediate unlinking the object at once; otherwise the count would
    // not fall.
    while (parent->ChildCount() > childrenBefore)
      DestroyImmediate(&parent->GetChild(parent->ChildCount() - 1)->GetGameObject());
  } else {
    while (scene.Roots().size() > rootsBefore) DestroyImmediate(scene.Roots().back());
  }
  return nullptr;
}

}  // namespace

// A bad template gives null and the scene is as before. Birth comes last, after the pose is
// settled, so whatever runs at birth finds the object where it belongs.
GameObject* Scene::Instantiate(const Prefab& prefab, Transform* parent, bool keepLocalPose) {
  GameObject* root = BuildUnbornCopy(*this, prefab, parent);
  if (!root) return nullptr;
  if (parent && !keepLocalPose) {
    // The template's pose is taken as a world pose.
    Transform& t = root->GetTransform();
    // Right after the build the local pose is the one written in the template. Setting it as the
    // world pose makes the parent's position and rotation not shift the copy. Without a parent the
    // two are the same, so the step is skipped.
    t.SetPositionAndRotation(t.LocalPosition(), t.LocalRotation());
  }
  Birth({root});
  return root;
}

GameObject* Scene::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
  GameObject* root = BuildUnbornCopy(*this, prefab, parent);
  if (!root) return nullptr;
  // Replaces the pose written in the template with the given world pose, whether or not there is a
  // parent, and does so before Birth.
  root->GetTransform().SetPositionAndRotation(position, rotation);
  Birth({root});
  return root;
}

bool BuildList::Load(std::string& error) {
  Json j;
  if (!ReadContentJson("build.json", j, error)) return false;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    error = "build.json: expected {\"scenes\": [\"scenes/menu.json\", ...]}";
    return false;
  }
  // The old list is dropped only after the file has proved to have a "scenes" array, so an
  // unreadable or misshapen file leaves it in place.
  BuildScenes().clear();
  for (auto& s : j["scenes"]) {
    if (!s.is_string()) {
      error = "build.json: scene entries are content paths";
      return false;
    }
    BuildScenes().push_back(s.get<std::string>());
  }
  return true;
}

int BuildList::Count() { return static_cast<int>(BuildScenes().size()); }

// An index out of range, negative ones included, gives an empty string, so callers need no bounds
// test to stay within the list.
const std::string& BuildList::ScenePath(int i) {
  static const std::string none;
  return i >= 0 && i < Count() ? BuildScenes()[static_cast<size_t>(i)] : none;
}

// Types are registered before any content is read, and layers are loaded before any scene can name
// one. layers.json may be absent; if it is present but bad, start-up stops with its error.
bool InitContent(std::string& error) {
  RegisterEngineTypes(TypeRegistry::Instance());
  if (Files::ContentExists("layers.json")) {
    if (!Layers::Load(Assets::Resolve("layers.json"), error)) return false;
  }
  return BuildList::Load(error);
}

void InstallSceneBuilder(World& world) {
  // The lambda captures nothing and asks BuildList on each call, so it follows the list as it
  // stands when a scene is built, not as it was at installation.
  world.SetSceneBuilder([](Scene& scene, int index, std::string& error) {
    if (index < 0 || index >= BuildList::Count()) {
      error = "no scene with build index " + std::to_string(index) + " (build.json lists " +
              std::to_string(BuildList::Count()) + ")";
      return false;
    }
    return ContentLoader::BuildSceneFile(BuildList::ScenePath(index), scene, error);
  });
}

namespace {

void FindSurfaces(GameObject& go, std::vector<NavSurface*>& out) {
  // An inactive object hides its whole subtree, so its children are not searched either. A
  // disabled surface is merely left out, and the search goes on below it.
  if (!go.ActiveSelf()) return;
  for (auto& c : go.Components())
    if (auto* s = dynamic_cast<NavSurface*>(c.get()); s && s->Enabled()) out.push_back(s);
  for (Transform* child : go.GetTransform().Children()) FindSurfaces(child->GetGameObject(), out);
}

// Every navigation surface the scene starts with enabled is baked as its
// load would bake it, so a level whose ground cannot be walked (no
// colliders under a surface, a platform turned upside down) is refused here
// rather than left unwinnable in play.
bool BakeNavigation(Scene& scene, const std::string& label, std::string& error) {
  std::vector<NavSurface*> surfaces;
  for (GameObject* root : scene.Roots()) FindSurfaces(*root, surfaces);
  for (NavSurface* s : surfaces) {
    std::string why;
    if (!s->Bake(why)) {
      error = Shorten(label) + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace

// The two fixed file names are handled first, then scenes by their "type"; everything else goes
// through Assets::Load. For build.json this also replaces the list in use with the one just read.
bool ContentLoader::CheckFile(World& world, const std::string& f, std::string& error) {
  if (f == "build.json") return BuildList::Load(error) && CheckBuildList(error);
  if (f == "layers.json") {
    // Read again so a bad file is named here; the layers in use stay.
    return Layers::Load(Assets::Resolve(f), error);
  }
  Json j;
  if (!ReadContentJson(f, j, error)) return false;
  // Left empty when there is no usable "type", so such a file goes on to Assets::Load, which gives
  // the verdict.
  std::string type = j.is_object() && j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
  if (type == "Scene") {
    // A throwaway scene with -1 in place of a build index. It is never given to Birth and goes
    // away on return. Navigation is baked only if the build succeeded.
    Scene scratch(world, f, -1);
    return BuildSceneJson(j, f, scratch, error) && BakeNavigation(scratch, f, error);
  }
  Object* asset = Assets::Load(f, &error);
  if (!asset) return false;
  // Building the prefab puts its components, references and required fields through the same steps
  // as a copy made in play.
  if (auto* prefab = dynamic_cast<Prefab*>(asset)) {
    Scene scratch(world, f, -1);
    if (!BuildPrefab(*prefab, scratch, nullptr, error)) return false;
  }
  return true;
}

// Works on the list already loaded and looks no deeper than each file's "type"; the contents of
// the scenes are left to CheckFile.
bool ContentLoader::CheckBuildList(std::string& error) {
  if (BuildList::Count() == 0) {
    error = "build.json: \"scenes\" lists no scene";
    return false;
  }
  for (int i = 0; i < BuildList::Count(); ++i) {
    const std::string& path = BuildList::ScenePath(i);
    // Compares with earlier entries only, so each pair is looked at once. If entries 0 and 2 are
    // the same path, the message comes at 2 and says it is also listed as 0.
    for (int k = 0; k < i; ++k)
      if (BuildList::ScenePath(k) == path) {
        error = "build.json: scene " + std::to_string(i) + " '" + Shorten(path) + "' is listed twice (also as " +
                std::to_string(k) + ")";
        return false;
      }
    Json j;
    // Kept apart from error so that the message can be prefixed with the scene's place in the
    // list.
    std::string readError;
    if (!ReadContentJson(path, j, readError)) {
      error = "build.json: scene " + std::to_string(i) + ": " + readError;
      return false;
    }
    if (!j.is_object() || !j.contains("type") || j["type"] != "Scene") {
      error = "build.json: scene " + std::to_string(i) + " '" + Shorten(path) + "' is not a scene file";
      return false;
    }
  }
  return true;
}

// Stops at the first bad file. filesChecked may be null and is written only when everything
// passed.
bool ContentLoader::CheckAll(World& world, std::string& error, int* filesChecked) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  const fs::path root(Assets::ContentRoot());
  std::error_code ec;
  // The error_code forms keep a folder that cannot be listed from throwing: ec ends the loop and
  // is reported after it.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Separate from ec, so an entry whose kind cannot be told does not end the walk. It then
    // counts as not being a directory and stays in the list, to be judged by CheckFile.
    std::error_code typeError;
    // Made relative to the content root with forward slashes on each platform, the form that the
    // comparisons with "build.json" and the content paths expect.
    if (it->path().extension() == ".json" && !it->is_directory(typeError))
      files.push_back(fs::relative(it->path(), root).generic_string());
  }
  if (ec) {
    error = Assets::ContentRoot() + ": cannot list the content folder (" + ec.message() + ")";
    return false;
  }
  // Directory order varies between file systems; sorting makes the first failure reported the same
  // everywhere.
  std::sort(files.begin(), files.end());
  int count = 0;
  for (const std::string& f : files) {
    if (!CheckFile(world, f, error)) return false;
    ++count;
  }
  // When build.json is among the files, CheckFile has already checked the list. Otherwise the list
  // in memory still has to be checked here, so an empty one does not pass unnoticed.
  if (std::find(files.begin(), files.end(), "build.json") == files.end() && !CheckBuildList(error)) return false;
  if (filesChecked) *filesChecked = count;
  return true;
}

}  // namespace sb
