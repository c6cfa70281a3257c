/*
 * Adds the screens' types to the registry under the names content files use. UIElement goes first
 * because the showable elements name it as their base, and its presence also marks the batch as
 * done.
 */
#include "game/ui/register_screens.h"

#include "game/ui/canvases_manager.h"
#include "game/ui/custom_button.h"
#include "game/ui/finish_canvas.h"
#include "game/ui/gameplay_canvas.h"
#include "game/ui/pause_canvas.h"
#include "game/ui/pause_keys.h"
#include "game/ui/pause_panel.h"
#include "game/ui/platform_pass_view.h"
#include "game/ui/platforms_pass_progress_presenter.h"
#include "game/ui/position_tweener.h"
#include "game/ui/safa_area.h"
#include "game/ui/scale_tweener.h"
#include "game/ui/settings_panel.h"
#include "game/ui/show_on_enable.h"
#include "game/ui/watch_again_button.h"

namespace game {

void RegisterScreenTypes(sb::TypeRegistry& registry) {
  // A second call on the same registry ends here, so nothing is added twice.
  if (registry.Find<UIElement>()) return;
  registry.Add<UIElement>("UIElement");
  registry.Add<FinishCanvas, UIElement>("FinishCanvas");
  registry.Add<GameplayCanvas, UIElement>("GameplayCanvas");
  registry.Add<PauseCanvas, UIElement>("PauseCanvas");
  registry.Add<PausePanel, UIElement>("PausePanel");
  // The tweeners derive from UIElement through RectTweener, which has no entry in this list, so
  // they name UIElement as their base directly.
  registry.Add<PositionTweener, UIElement>("PositionTweener");
  registry.Add<ScaleTweener, UIElement>("ScaleTweener");
  registry.Add<SettingsPanel, UIElement>("SettingsPanel");
  registry.Add<CanvasesManager>("CanvasesManager");
  registry.Add<CustomButton>("CustomButton");
  registry.Add<PauseKeys>("PauseKeys");
  registry.Add<SafaArea>("SafaArea");
  registry.Add<ShowOnEnable>("ShowOnEnable");
  registry.Add<WatchAgainButton>("WatchAgainButton");
  registry.Add<PlatformPassView>("PlatformPassView");
  registry.Add<PlatformsPassProgressPresenter>("PlatformsPassProgressPresenter");
}

}  // namespace game
