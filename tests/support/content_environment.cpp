// Every test process starts with the game's types registered and the real
// content folder's layers and build list loaded, so a test never depends on
// another test having loaded them first (CTest runs each test on its own).

#include <gtest/gtest.h>

#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "game/game.h"

namespace {

class ContentEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    game::RegisterGameTypes(sb::TypeRegistry::Instance());
    std::string error;
    if (!sb::InitContent(error)) FAIL() << "content: " << error;
  }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ContentEnvironment);

}  // namespace
