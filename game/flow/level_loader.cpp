#include "game/flow/level_loader.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/services/log.h"

namespace game {

void LevelLoader::Reflect(sb::TypeBuilder<LevelLoader>& t) {
  t.Field("OnExitToMenu", &LevelLoader::OnExitToMenu)
      .Field("_loaderSO", &LevelLoader::_loaderSO)
      .Field("_sceneIndexToLoad", &LevelLoader::_sceneIndexToLoad)
      .Method("LoadLevel", &LevelLoader::LoadLevel)
      .Method("LoadMenu", &LevelLoader::LoadMenu)
      .Method("Exit", &LevelLoader::Exit)
      .Method("ResetProgress", &LevelLoader::ResetProgress);
}

void LevelLoader::OnCreate() {
  // The negative value is an editing gesture, not a setting: a scene file
  // that kept one must not wipe the player's progress on every load.
  if (_sceneIndexToLoad < 0) {
    sb::Log::Error("LevelLoader on '" + GetGameObject().Name() + "': _sceneIndexToLoad " +
                   std::to_string(_sceneIndexToLoad) + " is not a build index; using 0 (the next level)");
    _sceneIndexToLoad = 0;
  }
}

void LevelLoader::LoadLevel() {
  int buildIndex = _sceneIndexToLoad;
  if (buildIndex == 0) {
    if (!_loaderSO) {
      sb::Log::Error("LevelLoader on '" + GetGameObject().Name() + "': _loaderSO is not set, no level to load");
      return;
    }
    buildIndex = _loaderSO->NextLevelBuildIndex();
    if (buildIndex < 0) return;  // no level listed; the asset reported it
  }
  GetWorld().LoadScene(buildIndex);
}

void LevelLoader::LoadMenu() { GetWorld().LoadScene(MENU_BUILD_INDEX); }

void LevelLoader::Exit() {
  LoadMenu();
  OnExitToMenu.Invoke();
}

void LevelLoader::ResetProgress() {
  if (_loaderSO) _loaderSO->ResetProgress();
}

void LevelLoader::SetSceneIndexToLoad(int buildIndex) {
  if (buildIndex < 0) {
    ResetProgress();
    buildIndex = 0;
  }
  _sceneIndexToLoad = buildIndex;
}

}  // namespace game
