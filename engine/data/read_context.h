#pragma once
// ReadContext: the state of one content file being read: where we are (file,
// object path, component, field) for error messages, and the references that
// are resolved once every object of the file exists.

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sb {

using Json = nlohmann::json;
class GameObject;
class Scene;
class Object;
struct TypeInfo;

// Where paths of a file resolve: a scene's roots, or one instance's root.
struct RefScope {
  Scene* scene = nullptr;
  GameObject* root = nullptr;  // null: paths start at the scene's roots
};

class ReadContext {
 public:
  explicit ReadContext(std::string file) : _file(std::move(file)) {}

  const std::string& File() const { return _file; }
  const std::string& Error() const { return _error; }
  bool Failed() const { return !_error.empty(); }

  // "expected <expected>, found <what j is>" at the current place; returns false.
  bool Fail(std::string_view expected, const Json& found);
  // A message at the current place; returns false. Only the first problem is kept.
  bool FailMessage(std::string_view message);
  // A value the reader did not expect thrown while reading (the last line of
  // defence: readers check types before they take values); returns false.
  bool FailException(const std::exception& e);

  // Location, for messages. Set for every object, component and field read,
  // so the strings keep their buffers rather than take new ones.
  void SetObjectPath(std::string_view path) { _objectPath.assign(path); }
  const std::string& ObjectPath() const { return _objectPath; }
  void SetComponent(std::string_view name) { _component.assign(name); }
  void SetField(std::string_view name) { _field.assign(name); }
  void PushIndex(size_t i);
  void PopIndex();

  // Reference resolution, deferred until the file's objects all exist.
  void SetScope(RefScope scope) { _scope = scope; }
  RefScope Scope() const { return _scope; }
  void Defer(std::function<bool(ReadContext&)> fixup);
  // Runs the deferred fixups in order; false at the first failure.
  bool ResolveDeferred();
  // The same, with every fixup resolving in scope (a prefab instance's root,
  // which did not exist yet when its fields were read).
  bool ResolveDeferredIn(RefScope scope);
  // An object by path in the current scope; "" or "." is the scope root.
  GameObject* ResolveObject(std::string_view path) const;

  // Loads (or finds) an asset; null with the error set if it cannot.
  Object* LoadAsset(std::string_view path, const TypeInfo* expected);

  static std::string Describe(const Json& j);

 private:
  struct Fixup {
    std::function<bool(ReadContext&)> fn;
    RefScope scope;
    std::string objectPath, component, field;
  };
  std::string Location() const;

  std::string _file;
  std::string _objectPath, _component, _field;
  std::vector<size_t> _indices;
  std::string _error;
  RefScope _scope;
  std::vector<Fixup> _fixups;
};

}  // namespace sb
