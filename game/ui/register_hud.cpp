/*
 * Adds the HUD's types to the registry under their content-file names, in one batch that runs at
 * most once per registry.
 */
#include "game/ui/register_hud.h"

#include "game/ui/billboard.h"
#include "game/ui/boss_health_bar.h"
#include "game/ui/enemy_marker.h"
#include "game/ui/enemy_markers_creator.h"
#include "game/ui/health_presenter.h"
#include "game/ui/health_presenter_world_space.h"
#include "game/ui/health_view.h"
#include "game/ui/palette_so.h"
#include "game/ui/palette_tint.h"
#include "game/ui/save_status_presenter.h"
#include "game/ui/simple_health_bar.h"

namespace game {

void RegisterHudTypes(sb::TypeRegistry& registry) {
  // HealthView stands for the whole batch: once it is found, a repeated call leaves before adding
  // anything twice. It must stay in the list below for that to work.
  if (registry.Find<HealthView>()) return;
  registry.Add<HealthView>("HealthView");
  // The second type argument names the base, here one registered just above.
  registry.Add<SimpleHealthBar, HealthView>("SimpleHealthBar");
  registry.Add<HealthPresenterWorldSpace>("HealthPresenterWorldSpace");
  registry.Add<HealthPresenter, HealthPresenterWorldSpace>("HealthPresenter");
  registry.Add<Billboard>("Billboard");
  registry.Add<BossHealthBar>("BossHealthBar");
  registry.Add<EnemyMarker>("EnemyMarker");
  registry.Add<EnemyMarkersCreator>("EnemyMarkersCreator");
  registry.Add<PaletteRole>("PaletteRole");
  registry.Add<PaletteSO, sb::Asset>("PaletteSO");
  registry.Add<PaletteTint>("PaletteTint");
  registry.Add<SaveStatusPresenter>("SaveStatusPresenter");
}

}  // namespace game
