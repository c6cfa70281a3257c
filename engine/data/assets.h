#pragma once
// Data assets: loaded once per process from content files, shared by every
// scene that names them, never destroyed by a scene change.
//
// Asset files are JSON objects with a "type" naming a registered type:
//   {"type": "WalletSO", "fields": {"_someField": 1}}
// Types with a format of their own (clips, controllers) read the whole file
// in their customRead. Prefabs are {"type": "Prefab", "root": {object}}.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"

namespace sb {

struct TypeInfo;
class Scene;
class Transform;
class GameObject;

class Asset : public Object {
 public:
  // Path inside the content folder ("prefabs/hero.json"); empty for assets made in code.
  const std::string& Path() const { return _path; }

 private:
  friend class Assets;
  std::string _path;
};

// An object template: a hierarchy described as data, instantiated with
// Scene::Instantiate.
class Prefab : public Asset {
 public:
  const nlohmann::json& Root() const { return _root; }
  void SetRoot(nlohmann::json root) { _root = std::move(root); }

 private:
  nlohmann::json _root;
};

class Assets {
 public:
  // The content folder; defaults to the source tree's content/ or $SKYBRAWL_CONTENT.
  static void SetContentRoot(std::string dir);
  static const std::string& ContentRoot();
  // Absolute file path of a content path; empty if the path leaves the
  // content folder (absolute, or with "..").
  static std::string Resolve(std::string_view contentPath);

  // Loads (once) and returns the asset at a content path; null with error set.
  static Object* Load(std::string_view path, std::string* error = nullptr, const TypeInfo* expected = nullptr);
  template <class T>
  static T* Load(std::string_view path, std::string* error = nullptr) {
    return dynamic_cast<T*>(Load(path, error));
  }
  // Registers an asset made in code under a path (tests, generated assets).
  static Object* Add(std::string path, std::unique_ptr<Object> asset);
  static Object* Find(std::string_view path);
  // Drops every asset (tests; never during a run).
  static void Clear();

 private:
  // Looked up by a view of the path, without building a string of it (a
  // primitive mesh is found by its long key whenever a model is created).
  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const { return std::hash<std::string_view>()(path); }
  };
  using AssetMap = std::unordered_map<std::string, std::unique_ptr<Object>, PathHash, std::equal_to<>>;
  static AssetMap& Store();
};

}  // namespace sb
