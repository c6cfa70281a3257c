#pragma once
// The navigation module's public header: surfaces, agents, paths.

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_path.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_system.h"
