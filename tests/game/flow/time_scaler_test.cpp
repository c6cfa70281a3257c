/*
 * Checks the component that changes the global time scale, both through the arrow keys and through
 * Pause() and Resume(). Key taps are injected into the world's input and take effect in the next
 * step; pausing and resuming act at once and then call their listeners.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/time/time.h"
#include "game/flow/time_scaler.h"

namespace {

// The scale is global to the process, so it is set to 1 on both sides of a test to keep one test's
// value out of the next.
struct TimeScale : ::testing::Test {
  void SetUp() override { sb::Time::SetTimeScale(1); }
  void TearDown() override { sb::Time::SetTimeScale(1); }
  void Press(sb::Key k, int times) {
    for (int i = 0; i < times; ++i) {
      // One tap per step, so that each press is counted in a frame of its own.
      world.GetInput().InjectKeyTap(k);
      world.Step(1 / 60.0f);
    }
  }
  sb::World world;
  // Its initialiser uses world, so it has to stay declared after it: members are initialised in
  // order of declaration.
  game::TimeScaler* scaler = world.ActiveScene().CreateObject("Time").AddComponent<game::TimeScaler>();
};

TEST_F(TimeScale, DeveloperKeysStepByAQuarterAndNeverGoBelowZero) {
  struct Case {
    float start;
    int left, right;
    float expected;
  };
  const Case cases[] = {
      {1, 4, 0, 0},     // four presses from 1 reach 0
      {1, 5, 0, 0},     // a fifth leaves it there
      {1, 0, 2, 1.5f},
      {0.1f, 1, 0, 0.1f},  // a step that would go below 0 is dropped, not clamped
      {0, 0, 1, 0.25f},
  };
  for (const Case& c : cases) {
    sb::Time::SetTimeScale(c.start);
    Press(sb::Key::Left, c.left);
    Press(sb::Key::Right, c.right);
    EXPECT_FLOAT_EQ(sb::Time::TimeScale(), c.expected) << c.start << " -" << c.left << " +" << c.right;
  }
}

TEST_F(TimeScale, BothArrowsInOneFrameCancelOut) {
  world.GetInput().InjectKeyTap(sb::Key::Left);
  world.GetInput().InjectKeyTap(sb::Key::Right);
  world.Step(1 / 60.0f);
  EXPECT_FLOAT_EQ(sb::Time::TimeScale(), 1);
}

TEST_F(TimeScale, PauseAndResumeSetTheScaleThenAnnounceIt) {
  std::vector<float> seen;
  scaler->Paused.Add(nullptr, [&] { seen.push_back(sb::Time::TimeScale()); });
  scaler->Resumed.Add(nullptr, [&] { seen.push_back(sb::Time::TimeScale()); });
  sb::Time::SetTimeScale(1.75f);  // a developer speed-up is forgotten on resume
  scaler->Pause();
  scaler->Pause();
  scaler->Resume();
  // The second Pause() is announced as well, hence two zeros, and Resume() goes to 1 and not back
  // to 1.75.
  EXPECT_EQ(seen, (std::vector<float>{0, 0, 1}));
}

}  // namespace
