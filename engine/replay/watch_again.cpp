/*
 * Runs the handler the app has set, or logs and refuses without one.
 */
#include "engine/replay/watch_again.h"

#include "engine/services/log.h"

namespace sb {

bool WatchAgain::Request() {
  if (!Handler()) {
    Log::Info("watch again: replays are shown in the desktop game's window only");
    return false;
  }
  Handler()();
  return true;
}

}  // namespace sb
