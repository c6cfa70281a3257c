#pragma once
// PlatformsPassProgressPresenter: the gameplay screen's progress strip. On
// its first frame it makes one marker per platform of the level (in the
// registry's order) under _viewsContainer and turns marker i to completed,
// with its punch, when platform i raises OnCompleted. A platform completed
// before that first frame is not marked here (the result screen's rebuild
// marks it).

#include <vector>

#include "engine/core/component.h"
#include "engine/data/assets.h"
#include "engine/data/registry.h"
#include "game/ui/platform_pass_view.h"

namespace game {

class Platform;

class PlatformsPassProgressPresenter : public sb::Component {
 public:
  // One marker per platform, in platform order; stored in Views().
  void CreateViews();
  void OnPlatformCompleted(Platform* platform);

  const std::vector<sb::Ref<PlatformPassView>>& Views() const { return _views; }

  void SetViewPrefab(sb::Prefab* prefab) { _viewPrefab.Reset(prefab); }
  void SetViewsContainer(sb::Transform* container) { _viewsContainer.Reset(container); }

  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<PlatformsPassProgressPresenter>& t);

 private:
  sb::Ref<sb::Prefab> _viewPrefab;
  sb::Ref<sb::Transform> _viewsContainer;
  std::vector<sb::Ref<PlatformPassView>> _views;
  std::vector<sb::Ref<Platform>> _platforms;
};

// One marker per platform from prefab under container, in platform order
// (shared by the strip and the result screen). The PlatformPassView may sit
// below the template's root: a layout group places the root every frame,
// which would swallow the marker's punch. A template without one leaves an
// empty entry.
std::vector<sb::Ref<PlatformPassView>> MakePlatformPassViews(sb::Scene& scene, const sb::Prefab& prefab,
                                                            sb::Transform& container, size_t count);

}  // namespace game
