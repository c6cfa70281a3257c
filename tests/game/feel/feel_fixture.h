#pragma once
// What every test of the game's feel starts from and leaves behind: an
// in-memory store, reduce motion off and the time scale at 1 (a hit-stop
// left running would slow the next test).

#include <gtest/gtest.h>

#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/ui/player_settings.h"

struct FeelTest : ::testing::Test {
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    game::PlayerSettings::SetReduceMotion(false);
    sb::Time::SetTimeScale(1);
  }
  void TearDown() override {
    sb::Time::SetTimeScale(1);
    game::PlayerSettings::SetReduceMotion(false);
    sb::Prefs::Close();
  }
  void ReduceMotion(bool on = true) { game::PlayerSettings::SetReduceMotion(on); }
};
