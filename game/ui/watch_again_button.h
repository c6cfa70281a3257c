#pragma once
// WatchAgainButton: the result screen's offer to watch the run just played.
// Its Watch, bound in content to a button's tap, hands the request to the
// app (sb::WatchAgain), which plays the run's replay in a window of its own
// and comes back to this screen when the replay is closed. The replay plays
// against the saved values the run started from, in memory: watching saves
// nothing and changes nothing here.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class WatchAgainButton : public sb::Component {
 public:
  void Watch();

  static void Reflect(sb::TypeBuilder<WatchAgainButton>& t);
};

}  // namespace game
