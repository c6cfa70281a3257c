#include "content_harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <system_error>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/physics/layers.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "game/game.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

fs::path g_root;
std::set<std::string> g_files;

// Frames played after a load: enough for Awake, Start, the navigation bake
// and the first fixed steps.
constexpr int kFrames = 4;

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, std::string_view bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A data asset (a clip, a controller, a material, a catalogue) is met by the
// scene that uses it: one input in kLevelShare plays the first level with it,
// the rest only check it, so the fuzzer keeps its pace.
constexpr size_t kLevelShare = 8;
constexpr const char* kLevel = "scenes/level1.json";

void Play(const std::string& path, std::string_view input) {
  sb::World world;
  std::string error;
  sb::Object* asset = sb::Assets::Find(path);
  std::string scenePath = path;
  if (auto* prefab = dynamic_cast<sb::Prefab*>(asset)) {
    world.ActiveScene().Instantiate(*prefab);
    scenePath.clear();
  } else if (asset) {
    if (std::hash<std::string_view>()(input) % kLevelShare != 0) return;
    scenePath = kLevel;
  }
  if (!scenePath.empty()) {
    // Loaded the way the build list loads a scene.
    world.SetSceneBuilder([&scenePath](sb::Scene& scene, int, std::string& e) {
      return sb::ContentLoader::BuildSceneFile(scenePath, scene, e);
    });
    if (!world.LoadSceneNow(0, &error)) return;
  }
  world.StepFrames(kFrames);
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
  sb::Log::SetQuiet(true);
  sb::Assets::SetContentRoot(g_root.string());
  sb::Prefs::OpenInMemory();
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

  std::string error;
  {
    sb::World world;
    if (sb::ContentLoader::CheckFile(world, path, error)) error.clear();
    else if (error.empty()) error = "refused without a message";
  }
  if (error.empty() && path != "build.json" && path != "layers.json") Play(path, input);

  // Put everything back as the shipped content has it.
  sb::Assets::Clear();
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
