/*
 * Enters the menu's components, and one plain struct they use, into a type registry under fixed
 * string names, in a single pass that a repeat call on the same registry skips.
 */
#include "game/menu/register_menu.h"

#include "game/economy/abbilities_info_loader.h"
#include "game/economy/abbility_card_presenter.h"
#include "game/economy/abbility_upgrade_presenter.h"
#include "game/economy/abbility_card_view.h"
#include "game/menu/abbility_picker.h"
#include "game/menu/background_move.h"
#include "game/menu/fireballs_animation.h"
#include "game/menu/laser_wall_animation.h"
#include "game/menu/page_item_3d.h"
#include "game/menu/page_swiper.h"
#include "game/menu/page_swiper_3d.h"
#include "game/menu/player_menu_abbility_presenter.h"
#include "game/menu/player_menu_animations_controller.h"
#include "game/menu/rotatable.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_float_text_fadable.h"
#include "game/ui/ui_float_text_presenter.h"

namespace game {

void RegisterMenuTypes(sb::TypeRegistry& registry) {
  // AbbilityPicker stands for the whole group: once it is in the registry, nothing below runs.
  // Registering it elsewhere beforehand would therefore leave the other menu types out.
  if (registry.Find<AbbilityPicker>()) return;
  registry.Add<UIFloatText>("UIFloatText");
  // The second type argument names the C++ base class, which is registered just above under its
  // own name.
  registry.Add<UIFloatTextFadable, UIFloatText>("UIFloatTextFadable");
  registry.Add<UIFloatTextPresenter>("UIFloatTextPresenter");
  registry.Add<AbbilityCardView>("AbbilityCardView");
  registry.Add<AbbilityCardPresenter>("AbbilityCardPresenter");
  registry.Add<AbbilityUpgradePresenter>("AbbilityUpgradePresenter");
  registry.Add<AbbilitiesInfoLoader>("AbbilitiesInfoLoader");
  registry.Add<PageSwiper>("PageSwiper");
  // PageSwiper3D overrides the strip's position and pointer handling but is still a PageSwiper, so
  // it is registered with that base.
  registry.Add<PageSwiper3D, PageSwiper>("PageSwiper3D");
  registry.Add<PageItem3D>("PageItem3D");
  registry.Add<AbbilityPicker>("AbbilityPicker");
  registry.Add<PlayerMenuAnimationsController>("PlayerMenuAnimationsController");
  registry.Add<PlayerMenuAbbilityPresenter>("PlayerMenuAbbilityPresenter");
  // Not a component but the element type of FireballsAnimation's list of points; its registered
  // name drops the enclosing class.
  registry.Add<FireballsAnimation::FireballAnimationPoint>("FireballAnimationPoint");
  registry.Add<FireballsAnimation>("FireballsAnimation");
  registry.Add<BackgroundMove>("BackgroundMove");
  registry.Add<LaserWallAnimation>("LaserWallAnimation");
  registry.Add<Rotatable>("Rotatable");
}

}  // namespace game
