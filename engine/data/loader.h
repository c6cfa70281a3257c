#pragma once
// Scene and prefab files.
//
// A scene file:  {"type": "Scene", "objects": [object, ...]}
// An object:     {"name": "Hub", "layer": "Default", "active": true, "tag": "",
//                 "transform": {"position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1]},
//                 "rect": {"anchorMin": [..], "anchorMax": [..], "pivot": [..],
//                          "anchoredPosition": [..], "sizeDelta": [..]},   // UI objects
//                 "components": [{"type": "TimeScaler", "enabled": true, "fields": {...}}],
//                 "children": [object, ...]}
// A prefab instance inside a scene or another prefab:
//                {"prefab": "prefabs/hero.json", "name": "Hero", "transform": {...},
//                 "active": true,
//                 "overrides": [{"path": "Body/Arm", "component": "Animator", "fields": {...}},
//                               {"path": "Body", "add": [{"type": "Name", "fields": {...}}]}],
//                 "components": [...], "children": [...]}   // added on top
// References inside a file are object paths from the file's roots (a
// prefab's paths start at its root, "" being the root itself).
//
// Bad data refuses the whole file with one message naming the file, the
// object path, the component, the field, what was expected and what was found.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sb {

class Scene;
class World;
class GameObject;
class Transform;
class Prefab;

class ContentLoader {
 public:
  // Builds the objects of a scene file into scene without running any
  // lifecycle step (the caller births them). False with error set.
  static bool BuildSceneFile(std::string_view contentPath, Scene& scene, std::string& error);
  static bool BuildSceneJson(const nlohmann::json& file, const std::string& label, Scene& scene,
                             std::string& error);
  // Builds one instance of a prefab below parent, unborn. Null with error set.
  static GameObject* BuildPrefab(const Prefab& prefab, Scene& scene, Transform* parent, std::string& error);

  // Loads and checks every JSON file under the content folder: scenes are
  // built into a scratch scene, assets loaded. False at the first problem.
  static bool CheckAll(World& world, std::string& error, int* filesChecked = nullptr);
  // The same check of one file (a content path): what a run that reads it
  // would refuse.
  static bool CheckFile(World& world, const std::string& contentPath, std::string& error);
  // The build list names at least one scene, each once, each a scene file.
  static bool CheckBuildList(std::string& error);
};

// content/build.json: {"scenes": ["scenes/menu.json", "scenes/level1.json", ...]}
class BuildList {
 public:
  static bool Load(std::string& error);
  static int Count();
  static const std::string& ScenePath(int buildIndex);
};

// Sets up the content layer once per process: layers, registered types and
// the build list. False with error set.
bool InitContent(std::string& error);
// Makes world load scenes by build index from the build list.
void InstallSceneBuilder(World& world);

}  // namespace sb
