/*
 * Tracks the place being read in a content file, keeps the first error, and queues reference work
 * until the objects it names exist. Defer saves the place and scope with each queued function. The
 * resolve calls put them back before running it, so a late failure names the field that asked for
 * the reference. The failure methods return false, so a reader can pass the result straight up.
 */
#include "engine/data/read_context.h"

#include "engine/core/scene.h"
#include "engine/data/assets.h"
#include "engine/data/json_file.h"
#include "engine/data/registry.h"

namespace sb {

std::string ReadContext::Describe(const Json& j) {
  std::string kind;
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: kind = "a bool"; break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: kind = "a number"; break;
    case Json::value_t::string: kind = "a string"; break;
    case Json::value_t::array: kind = "an array"; break;
    case Json::value_t::object: kind = "an object"; break;
    default: kind = "a value"; break;
  }
  std::string text = j.dump();
  // Caps the quoted value at 60 characters: a 200-character dump keeps its first 57 and gains
  // three dots.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return kind + " " + text;
}

std::string ReadContext::Location() const {
  std::string s = Shorten(_file);
  if (!_objectPath.empty()) s += ": object '" + Shorten(_objectPath) + "'";
  if (!_component.empty()) s += ", component '" + Shorten(_component) + "'";
  // Indices print only behind a field name: field "points" with indices 2 and 0 reads
  // 'points[2][0]'.
  if (!_field.empty()) {
    s += ", field '" + Shorten(_field);
    for (size_t i : _indices) s += "[" + std::to_string(i) + "]";
    s += "'";
  }
  return s;
}

bool ReadContext::Fail(std::string_view expected, const Json& found) {
  // Later failures leave the text alone, so an outer reader that fails because an inner one did
  // cannot hide the cause.
  if (_error.empty()) _error = Location() + ": expected " + std::string(expected) + ", found " + Describe(found);
  return false;
}

bool ReadContext::FailMessage(std::string_view message) {
  if (_error.empty()) _error = Location() + ": " + std::string(message);
  return false;
}

bool ReadContext::FailException(const std::exception& e) {
  std::string what = e.what();
  // Library messages start with an id in brackets that says nothing to a designer.
  if (size_t cut = what.find("] "); what.rfind("[json.", 0) == 0 && cut != std::string::npos) what = what.substr(cut + 2);
  return FailMessage("unexpected value (" + Shorten(what) + ")");
}

void ReadContext::PushIndex(size_t i) { _indices.push_back(i); }
void ReadContext::PopIndex() {
  if (!_indices.empty()) _indices.pop_back();
}

void ReadContext::Defer(std::function<bool(ReadContext&)> fixup) {
  // The indices are folded into the name now, because the reader pops them before the fixup runs:
  // "targets" at index 3 is stored as "targets[3]".
  std::string field = _field;
  for (size_t i : _indices) field += "[" + std::to_string(i) + "]";
  _fixups.push_back({std::move(fixup), _scope, _objectPath, _component, field});
}

bool ReadContext::ResolveDeferred() {
  // Fixups may add fixups (a prefab instance made while resolving); index loop.
  for (size_t i = 0; i < _fixups.size(); ++i) {
    // Moved out, not copied (a level resolves thousands): each runs once,
    // and the list is cleared after; a fixup added meanwhile may move the list.
    Fixup f = std::move(_fixups[i]);
    // The context stays at the last fixup's place and scope afterwards, so set both again before
    // reading on.
    _scope = f.scope;
    _objectPath = f.objectPath;
    _component = f.component;
    _field = f.field;
    // The stored field name already carries its indices; leftovers would be printed after it.
    _indices.clear();
    if (!f.fn(*this)) {
      _fixups.clear();  // the file is refused; nothing is left to run twice
      return false;
    }
  }
  _fixups.clear();
  return true;
}

bool ReadContext::ResolveDeferredIn(RefScope scope) {
  // Covers only fixups queued so far; one added during the run keeps the scope current at its
  // Defer call.
  for (auto& f : _fixups) f.scope = scope;
  return ResolveDeferred();
}

// Returns null when no scene is set, even if the scope has a root.
GameObject* ReadContext::ResolveObject(std::string_view path) const {
  if (!_scope.scene) return nullptr;
  if (_scope.root) {
    if (path.empty() || path == ".") return _scope.root;
    Transform* t = _scope.root->GetTransform().Find(path);
    return t ? &t->GetGameObject() : nullptr;
  }
  return _scope.scene->Find(path);
}

Object* ReadContext::LoadAsset(std::string_view path, const TypeInfo* expected) {
  std::string err;
  Object* o = Assets::Load(path, &err, expected);
  // Adds the place in the file to the loader's own message.
  if (!o) FailMessage(err);
  return o;
}

}  // namespace sb
