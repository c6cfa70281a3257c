/*
 * Stores type descriptions and finds them by name, by type or from a live object. Field and method
 * searches climb the base chain, while the lookup from an object matches its exact class.
 * SendMessage joins the two: it finds each live component's type, then calls the named method if
 * that type or a base has it.
 */
#include "engine/data/registry.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/game_object.h"

namespace sb {

namespace detail {
// A registration that cannot mean anything is the programmer's mistake, found
// the first time any test or run starts.
void FailRegistration(const std::string& what) {
  std::fprintf(stderr, "type registry: %s\n", what.c_str());
  std::abort();
}
}  // namespace detail

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  // The nearest type wins, so a derived field hides a base field of the same name.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::AddRaw(std::string name, std::type_index type, const std::type_info* typeInfo) {
  // A type already known keeps its first entry and name; the new name is ignored.
  if (auto it = _byType.find(type); it != _byType.end()) {
    if (typeInfo) _byTypeInfo.emplace(typeInfo, it->second);
    return *it->second;
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = type;
  TypeInfo* raw = info.get();
  // Each entry has its own allocation, so the raw pointers in the maps stay valid when the vector
  // grows.
  _types.push_back(std::move(info));
  _byName[raw->name] = raw;
  _byType.emplace(type, raw);
  if (typeInfo) _byTypeInfo.emplace(typeInfo, raw);
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = _byName.find(name);
  return it == _byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = _byType.find(type);
  return it == _byType.end() ? nullptr : it->second;
}

// An unregistered subclass of a registered type gives null, since bases are not tried.
const TypeInfo* TypeRegistry::TypeOf(const Object& obj) const {
  const std::type_info& info = typeid(obj);
  if (auto it = _byTypeInfo.find(&info); it != _byTypeInfo.end()) return it->second;
  return Find(std::type_index(info));
}

const std::vector<std::pair<std::string, long long>>* TypeRegistry::EnumTable(std::type_index type) const {
  auto it = _enums.find(type);
  return it == _enums.end() ? nullptr : &it->second;
}

int SendMessage(GameObject& obj, std::string_view method, const MethodArg& arg) {
  int called = 0;
  const TypeRegistry& reg = TypeRegistry::Instance();
  // A snapshot: a handler may add components.
  const size_t n = obj.Components().size();
  // With three components at the start, one added by a handler is not called; if a handler leaves
  // only two, the second bound ends the loop at index 2.
  for (size_t i = 0; i < n && i < obj.Components().size(); ++i) {
    // Fetched anew each pass, because a handler that adds components may move the list's storage.
    Component* c = obj.Components()[i].get();
    if (!c->IsAlive()) continue;
    const TypeInfo* t = reg.TypeOf(*c);
    if (!t) continue;
    if (const MethodInfo* m = t->FindMethod(method)) {
      m->invoke(*c, arg);
      ++called;
    }
  }
  return called;
}

}  // namespace sb
