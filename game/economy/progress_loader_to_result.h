#pragma once
// ProgressLoaderToResult: the result screen's row of platform markers. Each
// time its object is switched on (the result screen opens) it rebuilds the
// row from the registry's platforms: one marker per platform in platform
// order, the completed ones in their completed look without the punch.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/assets.h"
#include "engine/data/registry.h"
#include "game/ui/platform_pass_view.h"

namespace game {

class Platform;

class ProgressLoaderToResult : public sb::Component {
 public:
  const std::vector<sb::Ref<PlatformPassView>>& Views() const { return _views; }

  void SetViewPrefab(sb::Prefab* prefab) { _viewPrefab.Reset(prefab); }
  void SetViewsContainer(sb::Transform* container) { _viewsContainer.Reset(container); }

  void OnEnable() override;

  static void Reflect(sb::TypeBuilder<ProgressLoaderToResult>& t);

 private:
  sb::Ref<sb::Prefab> _viewPrefab;
  sb::Ref<sb::Transform> _viewsContainer;
  std::vector<sb::Ref<PlatformPassView>> _views;
  std::vector<sb::Ref<Platform>> _platforms;
};

}  // namespace game
