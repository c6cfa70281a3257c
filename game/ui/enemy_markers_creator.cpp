/*
 * Gives the enemies listed in the scene's registry a marker each. The first frame checks the
 * references, takes the list and passes its non-empty entries to CreateMarker. That builds a
 * marker from the prefab, binds it to the enemy and keeps it in _markers.
 */
#include "game/ui/enemy_markers_creator.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/log.h"
#include "engine/ui/rect_transform.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/references_holder.h"
#include "game/ui/enemy_marker.h"

namespace game {

void EnemyMarkersCreator::OnFirstFrame() {
  ReferencesHolder* refs = ReferencesHolder::Instance();
  if (!refs || !_canvas || !_markerPrefab) {
    sb::Log::Error("EnemyMarkersCreator on '" + GetGameObject().Name() + "': " +
                   (!refs ? "the scene has no ReferencesHolder" : "_canvas or _markerPrefab is not set"));
    return;
  }
  // The loop walks this component's own list, not the registry's.
  _enemiesToShow = refs->Enemies();
  for (const sb::Ref<EnemyController>& enemy : _enemiesToShow)
    if (enemy) CreateMarker(enemy.Get());
}

EnemyMarker* EnemyMarkersCreator::CreateMarker(EnemyController* enemy) {
  if (!_canvas || !_markerPrefab) return nullptr;
  sb::GameObject* go = GetScene().Instantiate(*_markerPrefab, _canvas.Get(), true);
  EnemyMarker* marker = go ? go->GetComponent<EnemyMarker>() : nullptr;
  // Covers both a failed instantiation and a prefab without the component at its root.
  if (!marker) {
    sb::Log::Error("EnemyMarkersCreator on '" + GetGameObject().Name() + "': _markerPrefab has no EnemyMarker");
    return nullptr;
  }
  // Init ties the marker to its enemy; without a target its late update does nothing.
  marker->Init(_canvas.Get(), enemy);
  _markers.emplace_back(marker);
  return marker;
}

void EnemyMarkersCreator::Reflect(sb::TypeBuilder<EnemyMarkersCreator>& t) {
  t.Field("_canvas", &EnemyMarkersCreator::_canvas).Field("_markerPrefab", &EnemyMarkersCreator::_markerPrefab);
}

}  // namespace game
