/*
 * Checks how the vibration switch moves between the stored text and the controller's memory, and
 * when a pulse reaches the haptics. Asking for the state or toggling it reads the store again,
 * while pulses load it once and then follow memory. The tests tell the two apart by writing the
 * store behind the controller's back and comparing pulse counts.
 */
#include <gtest/gtest.h>

#include "engine/services/haptics.h"
#include "engine/services/prefs.h"
#include "game/ui/vibration_controller.h"

namespace {

using game::VibrationController;

struct Vibration : ::testing::Test {
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    sb::Haptics::ResetCounts();
    // The controller's state is static, so without this the "first" read or pulse of a test would
    // use what an earlier test had loaded.
    VibrationController::ResetForTests();
  }
  void TearDown() override { sb::Prefs::Close(); }
  static std::string Stored() { return sb::Prefs::GetString(game::VibrationController::kStateKey); }
};

TEST_F(Vibration, FirstStartStoresTrueAndAToggleStoresFalse) {
  EXPECT_FALSE(sb::Prefs::HasKey(game::VibrationController::kStateKey));
  // The question itself has a side effect: with no key stored it answers true and writes "True".
  EXPECT_TRUE(VibrationController::IsEnabled());
  EXPECT_EQ(Stored(), "True");
  VibrationController::Toggle();
  EXPECT_EQ(Stored(), "False");
  EXPECT_FALSE(VibrationController::IsEnabled());
  VibrationController::Toggle();
  EXPECT_EQ(Stored(), "True");
}

TEST_F(Vibration, StoredTextIsReadWithoutRegardToCaseOrBlanks) {
  struct Case {
    const char* stored;
    bool enabled;
    const char* after;
  };
  // Text that reads as a boolean is left exactly as stored, blanks and case included; only
  // unreadable text is replaced. No reset is needed between the cases, because IsEnabled reads the
  // store each time.
  const Case cases[] = {
      {"False", false, "False"},  {"  false ", false, "  false "}, {"TRUE", true, "TRUE"},
      {"maybe", true, "True"},  // not a boolean: back to the default, stored properly
  };
  for (const Case& c : cases) {
    sb::Prefs::SetString(game::VibrationController::kStateKey, c.stored);
    EXPECT_EQ(VibrationController::IsEnabled(), c.enabled) << c.stored;
    EXPECT_EQ(Stored(), c.after) << c.stored;
  }
}

// A run started straight into a level never shows the menu's toggle: its
// first pulse reads the saved switch, and a missing key means on.
TEST_F(Vibration, TheFirstPulseLoadsTheSwitchThenPulsesFollowMemoryWithoutReloading) {
  VibrationController::PlayDamagedVibration();
  EXPECT_EQ(sb::Haptics::Count(sb::HapticPreset::LightImpact), 1);
  EXPECT_EQ(Stored(), "True");

  VibrationController::PlayDiedVibration();
  EXPECT_EQ(sb::Haptics::Count(sb::HapticPreset::MediumImpact), 1);

  sb::Prefs::SetString(game::VibrationController::kStateKey, "False");  // not read by the pulses
  VibrationController::PlayDamagedVibration();
  EXPECT_EQ(sb::Haptics::Count(sb::HapticPreset::LightImpact), 2);

  VibrationController::Toggle();  // reloads "False", flips to on
  EXPECT_EQ(Stored(), "True");
  // Now off in memory too, so the pulse that follows must leave the count at 2.
  VibrationController::Toggle();
  VibrationController::PlayDamagedVibration();
  EXPECT_EQ(sb::Haptics::Count(sb::HapticPreset::LightImpact), 2);
}

TEST_F(Vibration, AStoredOffSilencesTheFirstPulseOfARun) {
  sb::Prefs::SetString(game::VibrationController::kStateKey, "False");
  VibrationController::PlayDamagedVibration();
  VibrationController::PlayDiedVibration();
  EXPECT_EQ(sb::Haptics::TotalCount(), 0);
}

}  // namespace
