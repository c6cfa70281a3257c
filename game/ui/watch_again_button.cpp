/*
 * Passes a button's tap on to the app as a replay request, keeping no state.
 */
#include "game/ui/watch_again_button.h"

#include "engine/replay/watch_again.h"

namespace game {

void WatchAgainButton::Watch() { sb::WatchAgain::Request(); }

void WatchAgainButton::Reflect(sb::TypeBuilder<WatchAgainButton>& t) { t.Method("Watch", &WatchAgainButton::Watch); }

}  // namespace game
