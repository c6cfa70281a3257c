#pragma once
// The type registry: every component, data asset and plain data struct that
// content files name registers its serialisable fields and bindable methods
// once. A class exposes them through a static member (so private fields can
// be named):
//
//   class Platform : public sb::Component {
//    public:
//     static void Reflect(sb::TypeBuilder<Platform>& t) {
//       t.Field("_detector", &Platform::_detector).Method("Complete", &Platform::Complete);
//     }
//   ...
//   registry.Add<Platform>("Platform");            // in game/register.cpp
//   registry.Add<Laser, Abbility>("Laser");        // with its registered base
//
// Field values are read from JSON by FieldCodec<T> (see codecs.h), which
// knows numbers, bools, strings, vectors, colours, gradients, curves, enums,
// layer masks, Ref<T> to objects, components and assets, arrays, events and
// registered structs.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"

namespace sb {

using Json = nlohmann::json;
class ReadContext;

// A constant or event argument passed to a bound method.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;

enum class ArgKind { None, Bool, Int, Float, String, Object };

struct FieldInfo {
  std::string name;
  // Reads the JSON value into the field of instance; false with ctx's error set.
  std::function<bool(void* instance, const Json& value, ReadContext& ctx)> read;
  // Whether the field holds a value (references and lists of them); null for
  // fields that cannot be empty. Required fields are checked once the whole
  // file is read, overrides included.
  std::function<bool(const void* instance)> isSet;
  bool required = false;
  // Plain numbers (integers and floating point, not bools or enums) can be
  // read and written in code by name, for data that names a stat to change
  // (an upgrade raising an ability's damage). Null for other fields.
  std::function<double(const void* instance)> getNumber;
  std::function<void(void* instance, double value)> setNumber;
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Object& target, const MethodArg& arg)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  bool isComponent = false;
  bool isAsset = false;
  std::function<std::unique_ptr<Object>()> makeObject;  // components and assets
  std::function<void*()> makeStruct;                    // unused for objects
  // Assets: reads a file of the type's own format (clips, controllers,
  // materials) instead of "fields". Components: checks the values just read
  // from their entry (bases first); false with ctx's error set refuses the file.
  std::function<bool(Object& obj, const Json& file, ReadContext& ctx)> customRead;
  // Assets: checks the values just read (designer ranges: no negative
  // price, a minimum not above its maximum); false with ctx's error set
  // refuses the file. Bases check first.
  std::function<bool(Object& obj, ReadContext& ctx)> check;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // One of this type's own fields is required: the check of a loaded file
  // looks at the fields of only such types (a level has thousands of
  // components, a few dozen with a required field).
  bool hasRequired = false;
  // An object holds at most one component of this type (or of any type
  // derived from it): a second is refused when its file loads.
  bool onePerObject = false;
  // Components this type's components rely on finding on their own object,
  // checked when their file is whole (a prefab instance may add them).
  struct Sibling {
    std::type_index type;
    std::function<bool(const Object& component)> present;
  };
  std::vector<Sibling> needs;
  // Components: a check run once the whole file is read (parents, prefab
  // instances and their overrides in place), for what depends on more than
  // the component's own entry, such as the scale its object comes to.
  std::function<bool(Object& obj, ReadContext& ctx)> checkWhole;

  // Search this type, then its bases.
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  bool IsA(const TypeInfo& other) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Registers T under name, with its fields from T::Reflect if it has one,
  // and an optional registered base whose fields and methods it inherits.
  template <class T, class Base = void>
  TypeBuilder<T> Add(std::string name);

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The registered type of a live object (its most derived registered class).
  const TypeInfo* TypeOf(const Object& obj) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  const std::vector<std::unique_ptr<TypeInfo>>& All() const { return _types; }

  // Enums read from strings: RegisterEnum<ForceMode>({{"Force", ForceMode::Force}, ...}).
  template <class E>
  void RegisterEnum(std::vector<std::pair<std::string, E>> values) {
    auto& table = _enums[std::type_index(typeid(E))];
    table.clear();
    for (auto& [n, v] : values) table.push_back({n, static_cast<long long>(v)});
  }
  // The enum table of a type, or null.
  const std::vector<std::pair<std::string, long long>>* EnumTable(std::type_index type) const;

  TypeInfo& AddRaw(std::string name, std::type_index type, const std::type_info* info = nullptr);

 private:
  std::vector<std::unique_ptr<TypeInfo>> _types;
  // Looked up by string_view without making a string of the name.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> _byName;
  std::unordered_map<std::type_index, TypeInfo*> _byType;
  // The same by the address of the type's type_info, which for a live object
  // costs no hashing of its type's name (a scene build asks once a
  // component); a miss falls back to _byType.
  std::unordered_map<const std::type_info*, TypeInfo*> _byTypeInfo;
  std::unordered_map<std::type_index, std::vector<std::pair<std::string, long long>>> _enums;
};

// Calls a method by name on every component of obj whose registered type has
// it (clip events, Invoke by name). Returns how many were called.
class GameObject;
int SendMessage(GameObject& obj, std::string_view method, const MethodArg& arg = {});

}  // namespace sb

#include "engine/data/detail/type_builder.h"
