#pragma once
// LevelLoader: the scene component behind the buttons that load the next
// level, return to the menu or leave a level. One in the menu scene and one
// in each level scene; its operations are bound to buttons in scene data.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "game/flow/level_loader_so.h"

namespace game {

class LevelLoader : public sb::Component {
 public:
  static constexpr int MENU_BUILD_INDEX = 0;

  static void Reflect(sb::TypeBuilder<LevelLoader>& t);

  // Called by Exit once the menu load has been requested; the load takes
  // effect after this frame, so listeners still run in the level scene.
  sb::Event<> OnExitToMenu;

  // Loads _sceneIndexToLoad if it is not 0, otherwise the progression's next
  // level (after the current frame).
  void LoadLevel();
  // Loads build index 0 after the current frame.
  void LoadMenu();
  // LoadMenu, then OnExitToMenu.
  void Exit();
  // Resets the stored progress of _loaderSO (an editing command).
  void ResetProgress();

  // The editing aid: a negative value resets the stored progress and leaves
  // the field at 0.
  void SetSceneIndexToLoad(int buildIndex);
  int SceneIndexToLoad() const { return _sceneIndexToLoad; }
  void SetLoaderSO(LevelLoaderSO* loader) { _loaderSO.Reset(loader); }
  LevelLoaderSO* LoaderSO() const { return _loaderSO.Get(); }

  void OnCreate() override;

 private:
  sb::Ref<LevelLoaderSO> _loaderSO;
  int _sceneIndexToLoad = 0;  // a fixed build index, or 0 for the progression's next level
};

}  // namespace game
