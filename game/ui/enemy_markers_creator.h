#pragma once
// EnemyMarkersCreator: on its first frame makes one EnemyMarker from
// _markerPrefab under _canvas for every enemy of the level (the registry's
// list, platform by platform).

#include <vector>

#include "engine/core/component.h"
#include "engine/data/assets.h"
#include "engine/data/registry.h"

namespace sb {
class RectTransform;
}

namespace game {

class EnemyController;
class EnemyMarker;

class EnemyMarkersCreator : public sb::Component {
 public:
  // A marker for enemy, or null when the template has no EnemyMarker at its root.
  EnemyMarker* CreateMarker(EnemyController* enemy);

  const std::vector<sb::Ref<EnemyMarker>>& Markers() const { return _markers; }

  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<EnemyMarkersCreator>& t);

 private:
  sb::Ref<sb::RectTransform> _canvas;
  sb::Ref<sb::Prefab> _markerPrefab;
  std::vector<sb::Ref<EnemyController>> _enemiesToShow;
  std::vector<sb::Ref<EnemyMarker>> _markers;
};

}  // namespace game
