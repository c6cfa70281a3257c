/*
 * Steps a new world three frames; passing means nothing crashed.
 */
#include <gtest/gtest.h>
#include "engine/core/world.h"
TEST(Smoke, World) { sb::World w; w.StepFrames(3); }
