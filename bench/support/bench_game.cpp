/*
 * Shared set-up for benchmarks: puts the engine's global services in a fixed state and turns JSON
 * text into a born scene.
 */
#include "support/bench_game.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/data/registry.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/game.h"

namespace bench {

bool StartGame(std::string& error) {
  sb::Log::SetQuiet(true);
  if (!sb::InitContent(error)) return false;
  game::RegisterGameTypes(sb::TypeRegistry::Instance());
  sb::Prefs::OpenInMemory();
  sb::Random::InitState(1);
  sb::Time::SetTimeScale(1);
  return true;
}

sb::Scene* BuildScene(sb::World& world, const std::string& json, const char* file, std::string& error) {
  sb::Scene& scene = world.NewScene(file);
  // Malformed JSON throws from parse; null is returned only when BuildSceneJson rejects the
  // content.
  if (!sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(json), file, scene, error)) return nullptr;
  scene.Birth(scene.Roots());
  return &scene;
}

double PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The value is in kB and stod stops at the unit, so 204800 kB gives 200.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace bench
