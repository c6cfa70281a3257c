/*
 * Checks that the static haptics service counts pulses by preset and hands each one to an optional
 * hook; counts and hook are shared by the whole process, so the fixture clears them around each
 * test.
 */
#include "engine/services/haptics.h"

#include <gtest/gtest.h>

#include <vector>

namespace sb {
namespace {

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override { Haptics::ResetCounts(); }
  void TearDown() override {
    // A hook may capture a test's locals by reference, so it has to be gone before another test
    // plays a pulse.
    Haptics::SetRumbleHook(nullptr);
    Haptics::ResetCounts();
  }
};

TEST_F(HapticsTest, CountsEachPresetApart) {
  Haptics::PlayLightImpact();
  Haptics::PlayLightImpact();
  Haptics::PlayMediumImpact();
  EXPECT_EQ(Haptics::Count(HapticPreset::LightImpact), 2);
  EXPECT_EQ(Haptics::Count(HapticPreset::MediumImpact), 1);
  EXPECT_EQ(Haptics::TotalCount(), 3);
  Haptics::ResetCounts();
  EXPECT_EQ(Haptics::TotalCount(), 0);
}

TEST_F(HapticsTest, TheHookGetsEveryPulseInOrder) {
  std::vector<HapticPulse> got;
  Haptics::SetRumbleHook([&](const HapticPulse& p) { got.push_back(p); });
  Haptics::PlayMediumImpact();
  Haptics::PlayLightImpact();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].preset, HapticPreset::MediumImpact);
  EXPECT_EQ(got[1].preset, HapticPreset::LightImpact);
  // A kill must feel stronger than a hit.
  EXPECT_GT(got[0].strength, got[1].strength);
  for (const HapticPulse& p : got) {
    EXPECT_GT(p.strength, 0.0f);
    EXPECT_LE(p.strength, 1.0f);
    EXPECT_GT(p.seconds, 0.0f);
  }
  // Without a hook the pulse is still counted, so got stays at 2 while the light count rises to 2.
  Haptics::SetRumbleHook(nullptr);
  Haptics::PlayLightImpact();
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(Haptics::Count(HapticPreset::LightImpact), 2);
}

}  // namespace
}  // namespace sb
