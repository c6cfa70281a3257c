#pragma once
// What every game benchmark does before it builds its scene.

#include <string>

namespace sb {
class Scene;
class World;
}  // namespace sb

namespace bench {

// A quiet log, every game type registered, the content's layers and build
// list read, saved data in memory, the random generator seeded with 1 and
// the time scale at 1. False, with the reason in error, when the content
// cannot be read.
bool StartGame(std::string& error);

// A scene built from the JSON text of a scene file named file (for messages)
// and born, or null with the reason in error.
sb::Scene* BuildScene(sb::World& world, const std::string& json, const char* file, std::string& error);

// The most memory the process has held resident so far, MiB.
double PeakResidentMiB();

}  // namespace bench
