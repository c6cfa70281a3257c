#pragma once
// TypeBuilder<T>: the fluent registration of one type's fields and methods.
// Included by registry.h; not a header to include on its own.

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

#include "engine/data/codecs.h"

namespace sb {

class Component;
class Asset;

namespace detail {
// bool has to be tested before the integral case, which it would also match. Whatever is left over
// is labelled Object; for a parameter type that is not supported, the static_assert in
// FromMethodArg stops the build.
template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else return ArgKind::Object;
}

// Converts leniently at call time. An int serves bool, enum and floating parameters too, and a
// float given to an int parameter is cut towards zero, so 2.9 arrives as 2. A kind with no
// conversion, such as a bool for an int parameter, becomes 0, and the method is still called.
template <class A>
std::decay_t<A> FromMethodArg(const MethodArg& arg) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) {
    if (auto* b = std::get_if<bool>(&arg)) return *b;
    if (auto* i = std::get_if<int>(&arg)) return *i != 0;
    return false;
  } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
    if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
    if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(static_cast<int>(*f));
    return static_cast<D>(0);
  } else if constexpr (std::is_floating_point_v<D>) {
    if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
    if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
    return static_cast<D>(0);
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (auto* s = std::get_if<std::string>(&arg)) return *s;
    return {};
  } else if constexpr (std::is_pointer_v<D>) {
    // An object of the wrong class arrives as null, so a bound method taking a pointer has to cope
    // with null.
    if (auto* o = std::get_if<Object*>(&arg)) return *o ? dynamic_cast<D>(*o) : nullptr;
    return nullptr;
  } else {
    static_assert(std::is_pointer_v<D>, "bound method arguments are bool, int, float, string or a pointer");
  }
}

// What "left empty" means for a field that can be required: a reference
// that names nothing, or a list that is empty or has an entry naming nothing.
template <class F>
struct FieldPresence {
  // False makes Field leave isSet empty, which is how Required recognises a field it cannot apply
  // to.
  static constexpr bool kCanBeEmpty = false;
};
template <class R>
struct FieldPresence<Ref<R>> {
  static constexpr bool kCanBeEmpty = true;
  static bool IsSet(const Ref<R>& r) { return static_cast<bool>(r); }
};
template <class R>
struct FieldPresence<std::vector<Ref<R>>> {
  static constexpr bool kCanBeEmpty = true;
  static bool IsSet(const std::vector<Ref<R>>& v) {
    if (v.empty()) return false;
    for (const Ref<R>& r : v)
      if (!r) return false;
    return true;
  }
};

void FailRegistration(const std::string& what);

// A Reflect inherited from a base and taking TypeBuilder<Base>& does not match, so a derived type
// does not register its base's members a second time.
template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) { T::Reflect(b); };
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : _info(&info) {}

  template <class F, class Owner>
  TypeBuilder& Field(std::string name, F Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>, "field of another class");
    FieldInfo& field = _info->fields.emplace_back();
    field.name = std::move(name);
    field.read = [member](void* inst, const Json& j, ReadContext& ctx) {
      return FieldCodec<F>::Read(j, static_cast<T*>(inst)->*member, ctx);
    };
    if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) {
      field.getNumber = [member](const void* inst) { return static_cast<double>(static_cast<const T*>(inst)->*member); };
      field.setNumber = [member](void* inst, double value) {
        if constexpr (std::is_integral_v<F>) {
          // Rounded to the nearest whole number, held within the field's type.
          const double lo = static_cast<double>(std::numeric_limits<F>::lowest());
          const double hi = static_cast<double>(std::numeric_limits<F>::max());
          value = std::round(value);
          static_cast<T*>(inst)->*member = static_cast<F>(value < lo ? lo : value > hi ? hi : value);
        } else {
          static_cast<T*>(inst)->*member = static_cast<F>(value);
        }
      };
    }
    if constexpr (detail::FieldPresence<F>::kCanBeEmpty) {
      field.isSet = [member](const void* inst) {
        return detail::FieldPresence<F>::IsSet(static_cast<const T*>(inst)->*member);
      };
    }
    return *this;
  }

  // Marks the field just added as one content must set: a file that leaves it
  // empty is refused when it loads, so the component never meets it empty.
  TypeBuilder& Required() {
    // Acts on the last field added, so it has to be called before the next Field.
    if (_info->fields.empty() || !_info->fields.back().isSet)
      detail::FailRegistration(_info->name + ": only a reference or a list of references can be required");
    _info->fields.back().required = true;
    _info->hasRequired = true;
    return *this;
  }

  // At most one of this type on an object (see TypeInfo::onePerObject).
  TypeBuilder& OnePerObject() {
    _info->onePerObject = true;
    return *this;
  }

  // The component needs an S beside it on its object; an object without one
  // is refused when its file loads.
  template <class S>
  TypeBuilder& Needs() {
    _info->needs.push_back({std::type_index(typeid(S)), [](const Object& o) {
                              return static_cast<const T&>(o).template GetComponent<S>() != nullptr;
                            }});
    return *this;
  }

  // The argument is ignored, so a constant given in a binding to such a method has no effect.
  template <class Owner>
  TypeBuilder& Method(std::string name, void (Owner::*m)()) {
    _info->methods.push_back(MethodInfo{std::move(name), ArgKind::None, [m](Object& o, const MethodArg&) {
                                          if (auto* t = dynamic_cast<T*>(&o)) (t->*m)();
                                        }});
    return *this;
  }
  // A may be a reference such as const std::string&; the converted value is a temporary that lives
  // until the call returns.
  template <class Owner, class A>
  TypeBuilder& Method(std::string name, void (Owner::*m)(A)) {
    _info->methods.push_back(
        MethodInfo{std::move(name), detail::ArgKindOf<A>(), [m](Object& o, const MethodArg& arg) {
                     if (auto* t = dynamic_cast<T*>(&o)) (t->*m)(detail::FromMethodArg<A>(arg));
                   }});
    return *this;
  }

  // For assets whose files have a format of their own.
  TypeBuilder& CustomRead(std::function<bool(T& obj, const Json& file, ReadContext& ctx)> fn) {
    _info->customRead = [fn](Object& o, const Json& j, ReadContext& ctx) { return fn(static_cast<T&>(o), j, ctx); };
    return *this;
  }

  // For assets: a check of the values read, see TypeInfo::check.
  TypeBuilder& Check(std::function<bool(T& obj, ReadContext& ctx)> fn) {
    // Assets::Load runs the checks of the whole base chain, so obj may be of a type derived from
    // T.
    _info->check = [fn](Object& o, ReadContext& ctx) { return fn(static_cast<T&>(o), ctx); };
    return *this;
  }

  // For components: a check once their file is whole, see TypeInfo::checkWhole.
  TypeBuilder& CheckWhole(std::function<bool(T& obj, ReadContext& ctx)> fn) {
    _info->checkWhole = [fn](Object& o, ReadContext& ctx) { return fn(static_cast<T&>(o), ctx); };
    return *this;
  }

  TypeInfo& Info() { return *_info; }

 private:
  TypeInfo* _info;
};

template <class T, class Base>
TypeBuilder<T> TypeRegistry::Add(std::string name) {
  TypeInfo& info = AddRaw(std::move(name), std::type_index(typeid(T)), &typeid(T));
  if constexpr (!std::is_void_v<Base>) {
    static_assert(std::is_base_of_v<Base, T>, "Base is not a base of T");
    // The base has to be registered before this runs; otherwise the link stays null and walks up
    // the chain, such as the checks in Assets::Load, stop at this type.
    info.base = Find(std::type_index(typeid(Base)));
  }
  info.isComponent = std::is_base_of_v<Component, T>;
  info.isAsset = std::is_base_of_v<Asset, T>;
  // Abstract types and types without a default constructor get no factory. They can still act as a
  // base or an expected type, but Assets::Load refuses to create one.
  if constexpr (std::is_base_of_v<Object, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.makeObject = [] {
      auto object = std::make_unique<T>();
      if constexpr (std::is_base_of_v<Component, T>) Component::NoteStepsOf<T>(*object);
      return std::unique_ptr<Object>(std::move(object));
    };
  } else if constexpr (!std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>) {
    // The caller owns the result and has to delete it as a T, because the void* no longer knows
    // its type.
    info.makeStruct = [] { return static_cast<void*>(new T()); };
  }
  TypeBuilder<T> b(info);
  // Runs last, so that Reflect finds the base link and the flags already set.
  if constexpr (detail::HasReflect<T>) T::Reflect(b);
  return b;
}

}  // namespace sb
