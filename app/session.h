#pragma once
// One run of the game: sets up saved data and the world, then plays it in a
// window or headless, and prints the headless summary line.

#include "app/options.h"

namespace app {

int RunSession(const Options& options);

}  // namespace app
