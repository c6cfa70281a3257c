// The S key flips the sound while the pause panel is up, and the panel's
// SOUND button shows the flip at once.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "game/ui/sound_controller.h"

namespace {

// The level's key holder and the pause panel's button, as the content binds them.
constexpr const char* kScene = R"({"type": "Scene", "objects": [
  {"name": "Level Audio", "components": [{"type": "SoundToggle", "fields": {"_developerKey": true}}]},
  {"name": "Sound Button", "rect": {"sizeDelta": [300, 100]},
   "components": [{"type": "SoundToggle", "fields": {"_stateLabel": {"ref": "Sound Button/Text"}}}],
   "children": [{"name": "Text", "rect": {"sizeDelta": [300, 100]}, "components": [{"type": "Label"}]}]}
]})";

TEST(SoundToggleKey, TheSKeyWhilePausedFlipsTheSoundAndThePanelsButtonShowsIt) {
  sb::Prefs::OpenInMemory();
  sb::World world;
  sb::Scene& scene = world.NewScene("sound");
  std::string error;
  ASSERT_TRUE(sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(kScene), "scenes/sound.json", scene, error))
      << error;
  scene.Birth(scene.Roots());
  world.Step(1 / 60.0f);
  sb::Label* label = scene.Find("Sound Button/Text")->GetComponent<sb::Label>();
  EXPECT_EQ(label->Text(), "SOUND ON");

  sb::Time::SetTimeScale(0);  // paused
  world.GetInput().InjectKeyTap(sb::Key::S);
  world.StepFrames(2, 1 / 60.0f);
  EXPECT_FALSE(game::SoundController::IsEnabled());
  EXPECT_EQ(label->Text(), "SOUND OFF");
  world.GetInput().InjectKeyTap(sb::Key::S);
  world.StepFrames(2, 1 / 60.0f);
  EXPECT_EQ(label->Text(), "SOUND ON");
  sb::Time::SetTimeScale(1);
  sb::Prefs::Close();
}

}  // namespace
