/*
 * Checks that the static social service answers Initialize later rather than inside the call. A
 * request is left pending, and stepping a World completes it and runs its callback. Requests,
 * activations and the completion delay are shared by the whole process, so the fixture resets the
 * service before and after each test.
 */
#include "engine/services/social.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/time/time.h"

namespace sb {
namespace {

class SocialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Social::Reset();
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    Log::SetSink([this](bool, std::string_view line) { log.emplace_back(line); });
  }
  void TearDown() override {
    Social::Reset();
    Log::SetSink(nullptr);
  }
  std::vector<std::string> log;
};

// Asks to initialise from its OnUpdate, in the middle of a frame.
class AsksOnUpdate : public Component {
 public:
  void OnUpdate() override {
    // OnUpdate runs in each frame, so the flag keeps this to a single request.
    if (asked) return;
    asked = true;
    askedFrame = Time::FrameCount();
    Social::Initialize([this] {
      completedFrame = Time::FrameCount();
      Social::ReportActivation();
    });
  }
  bool asked = false;
  uint64_t askedFrame = 0;
  uint64_t completedFrame = 0;
};

TEST_F(SocialTest, InitialisationCompletesOnALaterFrame) {
  World world;
  int notices = 0;
  Social::Initialize([&] { ++notices; });
  EXPECT_FALSE(Social::IsInitialized());
  EXPECT_TRUE(Social::IsInitializing());
  EXPECT_EQ(notices, 0);
  world.Step(1.0f / 60);
  EXPECT_TRUE(Social::IsInitialized());
  EXPECT_EQ(notices, 1);
  world.StepFrames(3);
  EXPECT_EQ(notices, 1);
}

TEST_F(SocialTest, AnAskMidFrameIsNotAnsweredThatFrame) {
  World world;
  auto& probe = *world.ActiveScene().CreateObject("social").AddComponent<AsksOnUpdate>();
  world.Step(1.0f / 60);
  ASSERT_TRUE(probe.asked);
  EXPECT_FALSE(Social::IsInitialized());
  world.Step(1.0f / 60);
  EXPECT_TRUE(Social::IsInitialized());
  // The request is made during the first step and answered in the second, exactly one frame later.
  EXPECT_EQ(probe.completedFrame, probe.askedFrame + 1);
  EXPECT_EQ(Social::ActivationCount(), 1);
}

TEST_F(SocialTest, CompletionCanTakeSeveralFrames) {
  World world;
  Social::SetCompletionFrames(3);
  bool done = false;
  Social::Initialize([&] { done = true; });
  // With a delay of three frames, two steps are not enough and the third one completes it.
  world.StepFrames(2);
  EXPECT_FALSE(done);
  world.Step(1.0f / 60);
  EXPECT_TRUE(done);
}

TEST_F(SocialTest, AskingAgainAfterwardsAnswersOnTheNextFrame) {
  World world;
  Social::Initialize(nullptr);
  world.Step(1.0f / 60);
  ASSERT_TRUE(Social::IsInitialized());
  int notices = 0;
  Social::Initialize([&] { ++notices; });
  Social::Initialize([&] { ++notices; });
  EXPECT_EQ(notices, 0);
  world.Step(1.0f / 60);
  EXPECT_EQ(notices, 2);
  // Both later requests get their own callback, and the first one counts although its callback was
  // null.
  EXPECT_EQ(Social::InitializeRequestCount(), 3);
}

TEST_F(SocialTest, ActivationsAreCountedAndLogged) {
  Social::ReportActivation();
  Social::ReportActivation();
  EXPECT_EQ(Social::ActivationCount(), 2);
  EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace sb
