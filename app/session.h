#pragma once
// One run of the game: sets up saved data and the world, then plays it in a
// window or headless, and prints the headless summary line.

#include "app/options.h"

namespace app {

int RunSession(const Options& options);

// Whether the session plays in a window: not with --headless, nor where no
// display is found, nor in a build without the renderer.
bool OpensWindow(const Options& options);

// The names --ability takes, from the catalogue in the content folder; empty
// with error set when the catalogue cannot be read.
std::vector<std::string> AbilityNames(std::string& error);

}  // namespace app
