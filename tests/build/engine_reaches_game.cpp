// Compiled as an engine source would be; it must not find the game's headers.
#include "game/game.h"
