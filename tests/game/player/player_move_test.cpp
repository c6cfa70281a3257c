/*
 * Follows steering from injected pointer input to the target direction in PlayerMove and on to the
 * smoothed direction in its MoveHandler. The fixture builds the level, finds both on the hero and
 * logs three events by name in firing order, so tests can compare whole sequences. Injected input
 * shows its effect in a later stepped frame, so tests step the world before they look.
 */
#include <gtest/gtest.h>

#include "game/player/move_handler.h"
#include "game/player/player_move.h"
#include "game/player/hero_fixture.h"

namespace {

using hero_test::HeroLevel;

struct Steering : HeroLevel {
  void SetUp() override {
    HeroLevel::SetUp();
    Build();
    move = world.ActiveScene().Find("Hero")->GetComponent<game::PlayerMove>();
    handler = move->MoveHandler();
    move->MoveStarted.Add(nullptr, [this] { events.push_back("MoveStarted"); });
    move->MoveStopped.Add(nullptr, [this] { events.push_back("MoveStopped"); });
    move->FingerUpped.Add(nullptr, [this] { events.push_back("FingerUpped"); });
    Step();
  }
  // The step between press and move lets a frame see the finger at the start point, from which the
  // drag is then measured. The finger is still down on return.
  void Drag(sb::Vec2 from, sb::Vec2 to, int frames) {
    world.GetInput().InjectPointerDown(from);
    Step();
    world.GetInput().InjectPointerMove(to);
    Step(frames);
  }
  game::PlayerMove* move = nullptr;
  game::MoveHandler* handler = nullptr;
  std::vector<std::string> events;
};

TEST_F(Steering, TargetLengthGrowsWithTheDragUpToAHundredPixels) {
  struct Case {
    sb::Vec2 drag;
    sb::Vec3 target;
  };
  const Case cases[] = {
      {{50, 0}, {0.5f, 0, 0}},
      {{0, 50}, {0, 0, 0.5f}},  // screen up is world +z
      {{-30, -40}, {-0.3f, 0, -0.4f}},
      {{100, 0}, {1, 0, 0}},
      {{300, 0}, {1, 0, 0}},
      {{0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Drag({200, 200}, sb::Vec2(200, 200) + c.drag, 1);
    EXPECT_NEAR(move->MovementDirection().x, c.target.x, 1e-5f);
    EXPECT_EQ(move->MovementDirection().y, 0);
    EXPECT_NEAR(move->MovementDirection().z, c.target.z, 1e-5f);
    // Lifting the finger makes the next case's press a new start point instead of a continued
    // drag.
    world.GetInput().InjectPointerUp();
    Step();
  }
}

TEST_F(Steering, TheDriverCatchesUpWithTheTargetAtTheInertionRate) {
  Drag({200, 200}, {250, 200}, 1);
  // One frame of smoothing at rate 10: a sixth of the way.
  EXPECT_NEAR(handler->MovementDirection().x, 0.5f * 10.0f / 60.0f, 1e-4f);
  // With a sixth of the gap closed per frame, (5/6)^120 of it is left, which is practically
  // nothing. The target length 0.5 then gives half the full speed, 2.5.
  Step(120);
  EXPECT_NEAR(glm::length(handler->MovementDirection()) * handler->MoveSpeed(), 2.5f, 1e-3f);
}

TEST_F(Steering, DraggingBackToTheStartGivesZeroWhileTheFingerIsDown) {
  Drag({200, 200}, {260, 260}, 5);
  world.GetInput().InjectPointerMove({200, 200});
  Step();
  EXPECT_EQ(move->MovementDirection(), sb::Vec3(0));
}

TEST_F(Steering, ReleasingGlidesToAStopWhileDisablingStopsAtOnce) {
  Drag({200, 200}, {300, 200}, 60);
  world.GetInput().InjectPointerUp();
  Step();
  const float afterRelease = glm::length(handler->MovementDirection());
  EXPECT_GT(afterRelease, 0.5f);
  // Ten more frames must slow the hero without reaching zero, so that SetEnabled(false) still has
  // motion to cut.
  Step(10);
  EXPECT_LT(glm::length(handler->MovementDirection()), afterRelease);
  EXPECT_GT(glm::length(handler->MovementDirection()), 0);
  move->SetEnabled(false);
  // No frame is stepped after SetEnabled(false), so the stop has to happen inside that call.
  EXPECT_EQ(handler->MovementDirection(), sb::Vec3(0));
  EXPECT_EQ(events, (std::vector<std::string>{"MoveStarted", "FingerUpped", "MoveStopped"}));
}

TEST_F(Steering, APressAndAReleaseFedBetweenTwoFramesStartThenLift) {
  world.GetInput().InjectPointerDown({10, 10});
  world.GetInput().InjectPointerUp({10, 10});
  Step();
  // Both inputs were waiting before this frame, yet only the start is reported. The lift follows
  // one frame later, so a very short tap still yields both events.
  EXPECT_EQ(events, (std::vector<std::string>{"MoveStarted"}));
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"MoveStarted", "FingerUpped"}));
}

TEST_F(Steering, SwitchingOffStopsTheDriverAndBackOnUnderAHeldFingerRestarts) {
  Drag({200, 200}, {300, 200}, 30);
  move->SetIsActive(false);
  EXPECT_EQ(handler->MovementDirection(), sb::Vec3(0));
  Step(5);
  EXPECT_EQ(handler->MovementDirection(), sb::Vec3(0));
  EXPECT_EQ(move->MovementDirection(), sb::Vec3(1, 0, 0));  // the target still follows the finger

  move->SetIsActive(true);
  // Switching on clears the target and raises MoveStarted a second time, with no MoveStopped in
  // between. The next frame works the target out again from the held finger.
  EXPECT_EQ(move->MovementDirection(), sb::Vec3(0));
  EXPECT_EQ(events, (std::vector<std::string>{"MoveStarted", "MoveStarted"}));
  Step();
  // The start point was kept: the finger is still 100 px right of it.
  EXPECT_EQ(move->MovementDirection(), sb::Vec3(1, 0, 0));
}

}  // namespace
