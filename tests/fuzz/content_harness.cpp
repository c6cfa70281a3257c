#include "content_harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/layers.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "engine/ui/sprite.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/combat/attacker.h"
#include "game/combat/damage_info.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/game.h"
#include "game/player/player_controller.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

fs::path g_root;
std::set<std::string> g_files;
constexpr const char* kLevel = "scenes/level1.json";

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, std::string_view bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// For every content file, the first level (in build order, the menu last)
// whose scene reaches it through its references, so a changed clip, enemy or
// catalogue is met by the code that uses it.
std::map<std::string, std::string> g_levelOf;

void CollectPaths(const nlohmann::json& j, std::vector<std::string>& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (g_files.count(s)) out.push_back(s);
  } else if (j.is_structured()) {
    for (const auto& c : j) CollectPaths(c, out);
  }
}

void MapLevels() {
  nlohmann::json build = nlohmann::json::parse(ReadAll(g_root / "build.json"), nullptr, false);
  if (!build.is_object() || !build["scenes"].is_array()) return;
  std::vector<std::string> scenes;
  for (const auto& s : build["scenes"])
    if (s.is_string()) scenes.push_back(s.get<std::string>());
  if (scenes.empty()) return;
  std::rotate(scenes.begin(), scenes.begin() + 1, scenes.end());
  for (const std::string& scene : scenes) {
    std::set<std::string> seen{scene};
    std::vector<std::string> todo{scene};
    while (!todo.empty()) {
      const std::string file = todo.back();
      todo.pop_back();
      std::vector<std::string> refs;
      CollectPaths(nlohmann::json::parse(ReadAll(g_root / file), nullptr, false), refs);
      for (std::string& r : refs)
        if (seen.insert(r).second) todo.push_back(std::move(r));
    }
    for (const std::string& f : seen) g_levelOf.emplace(f, scene);
  }
}

// A level is played as a player would start it and then left standing, once
// for each ability, each time from a fresh load (the first ability would
// otherwise leave the next no one to strike): the first touch, every enemy
// woken at once, and long enough for the punches, the guns and the snipers
// to fire.
constexpr float kDt = 1.0f / 30.0f;
constexpr float kSecondsPerAbility = 5.0f;
constexpr int kAbilities = 5;
constexpr float kPrefabSeconds = 2.0f;

// Every enemy of the level is brought to the hero's arena (on a ring around
// him, each to the walkable ground nearest its place on it) and woken: the
// snipers of a later platform would otherwise never come within reach.
void WakeEnemies(sb::Scene& scene) {
  auto* player = scene.FindObjectOfType<game::PlayerController>();
  if (!player) return;
  const sb::Vec3 hero = player->GetTransform().Position();
  constexpr float kNear = 12.0f, kRing = 7.0f;
  int n = 0;
  for (game::EnemyController* enemy : scene.FindObjectsOfType<game::EnemyController>()) {
    if (glm::length(enemy->GetTransform().Position() - hero) > kNear)
      if (auto* agent = enemy->GetComponent<sb::NavAgent>()) {
        const float angle = 2.399963f * static_cast<float>(n++);  // the golden angle: spread evenly
        agent->Warp(hero + sb::Vec3(std::cos(angle), 0, std::sin(angle)) * kRing);
      }
    enemy->OnPlayerDetected(player);
  }
}

// The frames played with the level loaded; 0 if it was refused.
int PlayLevel(sb::World& world, int ability, std::map<std::string, int>* hits) {
  sb::Prefs::SetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, ability);
  std::string error;
  if (!world.LoadSceneNow(0, &error)) return 0;
  if (hits)
    for (game::DamageReciever* r : world.ActiveScene().FindObjectsOfType<game::DamageReciever>(true))
      r->Damaged.Add(r, [hits](const game::DamageInfo& info) {
        const sb::TypeInfo* t = info.GetAttacker() ? sb::TypeRegistry::Instance().TypeOf(*info.GetAttacker()) : nullptr;
        // The type, and for shots the template's name: a gunner's bullet or a sniper's.
        std::string kind = t ? t->name : "?";
        if (info.GetAttacker() && kind == "Ammo") kind += "(" + info.GetAttacker()->GetGameObject().Name() + ")";
        ++(*hits)[kind];
      });
  sb::Input& input = world.GetInput();
  input.Reset();
  const sb::Vec2 centre(270.0f, 480.0f);
  // The first frames first: a touch on the very first one starts the run
  // before the components that listen for the start have subscribed.
  constexpr int kSettleFrames = 3;
  int frames = 0;
  for (; frames < kSettleFrames; ++frames) world.Step(kDt);
  // Held for a few frames, as a finger is: the joystick takes a touch of one
  // frame for no touch at all.
  constexpr int kTouchFrames = 4;
  input.InjectPointerDown(centre);
  for (int f = 0; f < kTouchFrames; ++f, ++frames) world.Step(kDt);
  input.InjectPointerUp(centre);
  world.Step(kDt);
  ++frames;
  WakeEnemies(world.ActiveScene());
  // A scene change (the hero died or finished, and a button was bound to
  // load) ends the play.
  for (int f = 0; f < static_cast<int>(kSecondsPerAbility / kDt) && !world.HasPendingLoad(); ++f, ++frames)
    world.Step(kDt);
  return frames;
}

void Play(const std::string& path) {
  sb::World world;
  std::string error;
  sb::Object* asset = sb::Assets::Find(path);
  std::string scenePath;
  if (auto* prefab = dynamic_cast<sb::Prefab*>(asset)) {
    // On its own first, whatever plays when it is made (an effect, say).
    world.ActiveScene().Instantiate(*prefab);
    world.StepFrames(static_cast<int>(kPrefabSeconds / kDt), kDt);
  }
  auto level = g_levelOf.find(path);
  if (level != g_levelOf.end()) scenePath = level->second;
  else if (dynamic_cast<sb::Prefab*>(asset)) return;
  else scenePath = asset ? kLevel : path;
  // Loaded the way the build list loads a scene.
  world.SetSceneBuilder([&scenePath](sb::Scene& scene, int, std::string& e) {
    return sb::ContentLoader::BuildSceneFile(scenePath, scene, e);
  });
  // SKYBRAWL_FUZZ_TRACE=1 says what each play met: the kinds of attacker
  // whose hits landed, so a change to the play can be seen to reach them.
  const bool trace = std::getenv("SKYBRAWL_FUZZ_TRACE") != nullptr;
  for (int ability = 0; ability < kAbilities; ++ability) {
    std::map<std::string, int> hits;
    const int frames = PlayLevel(world, ability, trace ? &hits : nullptr);
    if (frames == 0) return;
    if (!trace) continue;
    std::string met;
    for (const auto& [name, n] : hits) met += " " + name + "x" + std::to_string(n);
    std::fprintf(stderr, "fuzz: %s played in %s with ability %d for %d frames; hits:%s\n", path.c_str(),
                 scenePath.c_str(), ability, frames, met.c_str());
  }
}

}  // namespace

bool Setup(const std::string& shipped, std::string& error) {
  char pattern[] = "/tmp/skybrawl-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) {
    error = "cannot make a temporary folder";
    return false;
  }
  g_root = pattern;
  std::error_code ec;
  fs::copy(shipped, g_root, fs::copy_options::recursive, ec);
  if (ec) {
    error = "cannot copy " + shipped + ": " + ec.message();
    return false;
  }
  for (auto& e : fs::recursive_directory_iterator(g_root))
    if (e.is_regular_file()) g_files.insert(fs::relative(e.path(), g_root).generic_string());
  sb::Log::SetQuiet(std::getenv("SKYBRAWL_FUZZ_TRACE") == nullptr);
  sb::Assets::SetContentRoot(g_root.string());
  sb::Prefs::OpenInMemory();
  MapLevels();
  game::RegisterGameTypes(sb::TypeRegistry::Instance());
  return sb::InitContent(error);
}

std::string RunInput(std::string_view input) {
  const size_t cut = input.find('\n');
  std::string path(input.substr(0, cut == std::string_view::npos ? 0 : cut));
  std::string_view bytes = cut == std::string_view::npos ? input : input.substr(cut + 1);
  const bool shipped = g_files.count(path) > 0;
  if (!shipped) path = "fuzz.json";
  const fs::path file = g_root / path;
  const std::string original = shipped ? ReadAll(file) : std::string();
  WriteAll(file, bytes);

  // Each input starts from a fresh store and the same draws, so it replays
  // alone as it ran.
  sb::Prefs::OpenInMemory();
  sb::Random::InitState(1);
  std::string error;
  {
    sb::World world;
    if (sb::ContentLoader::CheckFile(world, path, error)) error.clear();
    else if (error.empty()) error = "refused without a message";
  }
  if (error.empty() && path != "build.json" && path != "layers.json") Play(path);

  // Put everything back as the shipped content has it.
  sb::Assets::Clear();
  // The sprites are made in code, not read from files: put back after the
  // clear, or every later input's scene would be refused for want of them.
  sb::SpriteAtlas::Install();
  if (shipped) WriteAll(file, original);
  else fs::remove(file);
  if (path == "build.json" || path == "layers.json") {
    std::string e;
    sb::InitContent(e);
  }
  return error;
}

void Teardown() {
  std::error_code ec;
  if (!g_root.empty()) fs::remove_all(g_root, ec);
}

}  // namespace fuzz
