/*
 * Adds the test components after the game's types, each only if its name is not yet registered.
 */
#include "support/recorder.h"

#include "game/game.h"

namespace testing_support {

void RegisterTestTypes() {
  auto& reg = sb::TypeRegistry::Instance();
  game::RegisterGameTypes(reg);
  if (!reg.Find("TestRecorder")) reg.Add<Recorder>("TestRecorder");
  if (!reg.Find("TestNeedsTarget")) reg.Add<NeedsTarget>("TestNeedsTarget");
}

}  // namespace testing_support
