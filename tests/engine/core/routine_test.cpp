/*
 * Runs coroutines on a component and checks in which frame each kind of wait lets them continue.
 * The routines record the frame count at each step, so "resumed@31" means the code after the wait
 * ran in frame 31. Time moves only through Step and StepFrames, at a sixtieth of a second a frame,
 * which makes the frame numbers exact. The remaining tests cover what ends a routine or a delayed
 * call early.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/time/time.h"

namespace {

class Sequencer : public sb::Component {
 public:
  std::vector<std::string> steps;
  bool flag = false;

  sb::Routine HalfSecond() {
    steps.push_back("start@" + std::to_string(sb::Time::FrameCount()));
    co_await sb::Wait::Seconds(0.5f);
    steps.push_back("resumed@" + std::to_string(sb::Time::FrameCount()));
  }
  sb::Routine UntilFlag() {
    // The lambda reads the member through this on each check, so a test can let the routine go on
    // by setting flag from outside.
    co_await sb::Wait::Until([this] { return flag; });
    steps.push_back("flag@" + std::to_string(sb::Time::FrameCount()));
  }
  sb::Routine Frames() {
    for (int i = 0; i < 3; ++i) {
      steps.push_back("frame@" + std::to_string(sb::Time::FrameCount()));
      co_await sb::Wait::Frame();
    }
  }
  sb::Routine Forever() {
    while (true) {
      steps.push_back("tick");
      co_await sb::Wait::Seconds(0.1f);
    }
  }
  sb::Routine Unscaled() {
    co_await sb::Wait::SecondsUnscaled(0.25f);
    steps.push_back("unscaled@" + std::to_string(sb::Time::FrameCount()));
  }
  sb::Routine WaitsForOther(sb::RoutineHandle other) {
    co_await sb::Wait::Routine(other);
    steps.push_back("other done@" + std::to_string(sb::Time::FrameCount()));
  }
};

struct RoutineTest : ::testing::Test {
  // The time scale is global, so it is set before and after each test to keep a changed value from
  // leaking into another.
  void SetUp() override { sb::Time::SetTimeScale(1); }
  void TearDown() override { sb::Time::SetTimeScale(1); }
  sb::World world;
  // Declared after world, which its initialiser uses; members are initialised in the order of
  // declaration.
  Sequencer* seq = world.ActiveScene().CreateObject("S").AddComponent<Sequencer>();
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndHalfSecondResumesOnTheThirtiethFrame) {
  world.Step(1 / 60.0f);  // frame 1
  seq->StartRoutine(seq->HalfSecond());
  ASSERT_EQ(seq->steps, (std::vector<std::string>{"start@1"}));
  // 29 frames make 0.483 s, just short of the wait. The thirtieth reaches 0.5 s, and having
  // started in frame 1 it resumes in frame 31.
  world.StepFrames(29);
  EXPECT_EQ(seq->steps.size(), 1u);
  world.Step(1 / 60.0f);
  EXPECT_EQ(seq->steps.back(), "resumed@31");
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotUnscaled) {
  world.Step(1 / 60.0f);
  seq->StartRoutine(seq->HalfSecond());
  seq->StartRoutine(seq->Unscaled());
  sb::Time::SetTimeScale(0);
  world.StepFrames(120);
  // 0.25 s of unscaled time is 15 frames, so that routine resumes in frame 1 + 15 = 16 although
  // scaled time stands still.
  EXPECT_EQ(seq->steps, (std::vector<std::string>{"start@1", "unscaled@16"}));
  sb::Time::SetTimeScale(1);
  world.StepFrames(30);
  // The scaled wait kept its full 0.5 s: 1 + 120 frames held, then 30 more give 151.
  EXPECT_EQ(seq->steps.back(), "resumed@151");
}

TEST_F(RoutineTest, UntilIsCheckedAtOnceThenOncePerFrame) {
  seq->flag = true;
  seq->StartRoutine(seq->UntilFlag());
  EXPECT_EQ(seq->steps, (std::vector<std::string>{"flag@0"}));
  seq->flag = false;
  // With the flag down the routine stays waiting through frames 1 to 3; the flag set after frame 3
  // is noticed in frame 4.
  seq->StartRoutine(seq->UntilFlag());
  world.StepFrames(3);
  seq->flag = true;
  world.Step(1 / 60.0f);
  EXPECT_EQ(seq->steps.back(), "flag@4");
}

TEST_F(RoutineTest, FrameWaitResumesNextFrame) {
  world.Step(1 / 60.0f);
  seq->StartRoutine(seq->Frames());
  world.StepFrames(3);
  EXPECT_EQ(seq->steps, (std::vector<std::string>{"frame@1", "frame@2", "frame@3"}));
}

TEST_F(RoutineTest, StopEndsAtOnceAndHandleReadsNotRunning) {
  auto h = seq->StartRoutine(seq->Forever());
  EXPECT_TRUE(h.IsRunning());
  world.StepFrames(7);  // 0.1166 s
  seq->StopRoutine(h);
  EXPECT_FALSE(h.IsRunning());
  size_t n = seq->steps.size();
  world.StepFrames(30);
  EXPECT_EQ(seq->steps.size(), n);
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingTheComponentDoesNot) {
  auto h = seq->StartRoutine(seq->Forever());
  seq->SetEnabled(false);
  world.StepFrames(12);
  EXPECT_TRUE(h.IsRunning());
  // 12 frames are 0.2 s: one tick at the start and one after 0.1 s are certain, while a third
  // would fall right on the edge, hence at least 2.
  EXPECT_GE(seq->steps.size(), 2u);
  seq->GetGameObject().SetActive(false);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, DestroyEndsRoutinesAndWaitRoutineFollowsIt) {
  auto& other = world.ActiveScene().CreateObject("Other");
  auto* seq2 = other.AddComponent<Sequencer>();
  auto h = seq2->StartRoutine(seq2->Forever());
  seq->StartRoutine(seq->WaitsForOther(h));
  world.Step(1 / 60.0f);
  sb::Destroy(other);
  world.Step(1 / 60.0f);  // destroyed at the end of frame 2
  EXPECT_FALSE(h.IsRunning());
  world.Step(1 / 60.0f);
  // The waiting routine notices in the frame after the destruction, so a routine cut short counts
  // as finished just like one that ran to its end.
  EXPECT_EQ(seq->steps.back(), "other done@3");
}

TEST_F(RoutineTest, DelayedCallRunsOnceOnScaledTimeAndIsDroppedWithItsComponent) {
  int calls = 0;
  seq->Invoke(0.5f, [&] { ++calls; });
  world.StepFrames(29);
  EXPECT_EQ(calls, 0);
  world.Step(1 / 60.0f);
  EXPECT_EQ(calls, 1);
  world.StepFrames(60);
  EXPECT_EQ(calls, 1);
  seq->Invoke(0.1f, [&] { ++calls; });
  // The call is due in 6 frames, but the component is gone at the end of the first, and the call
  // with it.
  sb::Destroy(seq);
  world.StepFrames(30);
  EXPECT_EQ(calls, 1);
}

}  // namespace
