/*
 * Steps a real World in fixed 0.1 s frames and checks the values, callback order and handle states
 * that tweens produce. A typical test makes a tween through a Tweens factory, chains its settings
 * before the next frame, steps the world and reads the target back. The fixture owns the World, so
 * objects and running tweens last for one test, while the time scale is global and has to be put
 * back. Locals captured by reference in getters, setters and callbacks must outlive the frames
 * that run the tween.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/math/curves.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"

namespace sb {
namespace {

// Ten frames make one second, so a linear one-second tween stands at n/10 of its way after n
// frames.
constexpr float kDt = 0.1f;
// For values read partway or computed through floats. End values are mostly compared with
// EXPECT_EQ instead, since the last step must write the target itself.
constexpr float kTol = 1e-4f;

class TweenTest : public ::testing::Test {
 protected:
  // The time scale belongs to no World, so a test that leaves it at 2 would double the speed of
  // the tests after it.
  void TearDown() override { Time::SetTimeScale(1); }
  GameObject& Make(const char* name = "Thing", bool rect = false) {
    return world.ActiveScene().CreateObject(name, nullptr, rect);
  }
  Transform& MakeTransform() { return Make().GetTransform(); }
  void Frames(int n) { world.StepFrames(n, kDt); }
  TweenSystem& System() { return world.GetSystem<TweenSystem>(); }

  World world;
};

void ExpectVec(Vec3 actual, Vec3 expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(TweenTest, MovesAlongTheEasingAndLandsExactlyOnTheTarget) {
  Transform& t = MakeTransform();
  Tween tw = Tweens::Move(t, Vec3(10, 0, 0), 1).SetEase(Ease::Linear);
  Frames(3);
  ExpectVec(t.Position(), Vec3(3, 0, 0));
  EXPECT_TRUE(tw.IsActive());
  Frames(7);
  // Exact on purpose: ten additions of 0.1f need not give exactly 1, so the end has to write the
  // target and not an interpolated value.
  EXPECT_EQ(t.Position(), Vec3(10, 0, 0));
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, DefaultEasingIsOutQuad) {
  float v = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1);
  Frames(5);
  // At half time OutQuad gives 1 - (1 - 0.5)^2 = 0.75, where a linear default would give 0.5.
  EXPECT_NEAR(v, 0.75f, kTol);
}

TEST_F(TweenTest, EachTransformKindWritesItsOwnValue) {
  Transform& parent = MakeTransform();
  parent.SetPosition(Vec3(100, 0, 0));
  Transform& t = MakeTransform();
  t.SetParent(&parent, false);
  Tweens::MoveLocal(t, Vec3(0, 4, 0), 0.5f);
  Tweens::Scale(t, 3, 0.5f);
  Tweens::RotateLocal(t, Vec3(0, 90, 0), 0.5f);
  Frames(5);
  ExpectVec(t.LocalPosition(), Vec3(0, 4, 0));
  // The local y of 4 adds to the parent's x of 100, which shows that MoveLocal wrote the local
  // position and not the world one.
  ExpectVec(t.Position(), Vec3(100, 4, 0));
  ExpectVec(t.LocalScale(), Vec3(3));
  // Compared by angle and not by component, because a quaternion and its negation are the same
  // rotation.
  EXPECT_NEAR(AngleBetween(t.LocalRotation(), QuatFromEuler(Vec3(0, 90, 0))), 0, 0.01f);

  // This target is in world space: the child has to leave (100, 4, 0) for the world origin
  // although its parent stays at x = 100.
  Tweens::Move(t, Vec3(0, 0, 0), 0.5f);
  Tweens::Rotate(t, QuatFromEuler(Vec3(0, 0, 45)), 0.5f);
  Frames(5);
  ExpectVec(t.Position(), Vec3(0));
  EXPECT_NEAR(AngleBetween(t.Rotation(), QuatFromEuler(Vec3(0, 0, 45))), 0, 0.01f);
}

TEST_F(TweenTest, RotationTakesTheShortWayAtAnEvenPace) {
  Transform& t = MakeTransform();
  Tweens::Rotate(t, Vec3(0, 270, 0), 1).SetEase(Ease::Linear);  // 90 degrees the other way
  Frames(5);
  EXPECT_NEAR(AngleBetween(t.Rotation(), Quat(1, 0, 0, 0)), 45, 0.01f);
  // The angle of 45 alone would fit either direction. This line settles that the turn went to -45;
  // the long way round would be at 135 by now.
  EXPECT_NEAR(AngleBetween(t.Rotation(), QuatFromEuler(Vec3(0, -45, 0))), 0, 0.01f);
}

TEST_F(TweenTest, LookAtTurnsTheWholeRotationTowardThePoint) {
  Transform& t = MakeTransform();
  t.SetPosition(Vec3(1, 0, 1));
  Tween tw = Tweens::LookAt(t, Vec3(1, 5, 11), 0.5f);
  Frames(5);
  EXPECT_FALSE(tw.IsActive());
  // The point minus the position is (1, 5, 11) - (1, 0, 1) = (0, 5, 10), so the turn includes
  // pitch as well as heading.
  ExpectVec(t.Forward(), glm::normalize(Vec3(0, 5, 10)));
  // Without roll, a pitch of about 26.6 degrees leaves up.y near 0.89. A rolled result could still
  // have the right forward vector but would fail here.
  EXPECT_GT(t.Up().y, 0.8f);
}

TEST_F(TweenTest, AnchoredPositionsKeepDepthUnlessAskedForAllThreeAxes) {
  auto& rt = static_cast<RectTransform&>(Make("Panel", true).GetTransform());
  rt.SetAnchoredPosition3D(Vec3(0, 0, 7));
  Tweens::MoveAnchored(rt, Vec2(40, -20), 0.3f);
  Frames(3);
  // The two-axis target has no depth, so the 7 set beforehand must survive the tween.
  ExpectVec(rt.AnchoredPosition3D(), Vec3(40, -20, 7));
  Tweens::MoveAnchored3D(rt, Vec3(1, 2, 3), 0.3f);
  Frames(3);
  ExpectVec(rt.AnchoredPosition3D(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, ValueKindsRoundWholeNumbersAndCarryColours) {
  std::vector<int> seen;
  Tween counter = Tweens::Value(0, 7, 1, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Color c = Color::Black();
  Tweens::To([&] { return c; }, [&](Color v) { c = v; }, Color(1, 0.5f, 0, 0), 1).SetEase(Ease::Linear);
  Vec2 offset(0);
  Tweens::To([&] { return offset; }, [&](Vec2 v) { offset = v; }, Vec2(2, 4), 1).SetEase(Ease::Linear);
  Frames(5);
  // Halfway from opaque black to (1, 0.5, 0, 0): green is 0.25, and alpha has come down from 1 to
  // 0.5.
  EXPECT_NEAR(c.g, 0.25f, kTol);
  EXPECT_NEAR(c.a, 0.5f, kTol);
  EXPECT_NEAR(offset.y, 2, kTol);
  Frames(5);
  EXPECT_FALSE(counter.IsActive());
  // The setter runs once per frame, the last one included, and not at creation. That makes index i
  // the value after frame i + 1, which is 0.7 * (i + 1) before rounding.
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen[2], 2);  // 2.1 rounds down
  EXPECT_EQ(seen[4], 4);  // 3.5 rounds away from zero
  EXPECT_EQ(seen.back(), 7);
  EXPECT_EQ(c, Color(1, 0.5f, 0, 0));
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  Transform& t = MakeTransform();
  Tween tw = Tweens::Move(t, Vec3(10, 0, 0), 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(4);
  EXPECT_EQ(t.Position(), Vec3(0));
  // A tween waiting out its delay is active but does not count as playing.
  EXPECT_FALSE(tw.IsPlaying());
  // Moved during the delay, so the start becomes 6. Half of the remaining 4 then gives x = 8
  // below; a start captured at creation would give 5.
  t.SetPosition(Vec3(6, 0, 0));
  Frames(1);  // the delay ends exactly here; no time left over for the move
  ExpectVec(t.Position(), Vec3(6, 0, 0));
  EXPECT_TRUE(tw.IsPlaying());
  Frames(5);
  ExpectVec(t.Position(), Vec3(8, 0, 0));
}

TEST_F(TweenTest, TimeLeftOverFromTheDelayMovesTheTween) {
  float v = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1).SetEase(Ease::Linear).SetDelay(0.25f);
  Frames(3);  // 0.3 s: 0.05 s into the tween
  EXPECT_NEAR(v, 0.05f, kTol);
}

// Compares a tween and a timed wait begun in the same OnUpdate: both must count 0.5 s from the
// next frame on and finish together.
TEST_F(TweenTest, ClockStartsWhenTheTweenIsMadeLikeATimedWait) {
  struct Mover : Component {
    Tween tween;
    float* value = nullptr;
    bool waitDone = false;
    uint64_t tweenDoneFrame = 0, waitDoneFrame = 0;
    void OnUpdate() override {
      if (Time::FrameCount() == 2) {
        // The last argument ties the tween to this component, which both lambdas reach through the
        // captured pointer.
        tween = Tweens::To([this] { return *value; }, [this](float x) { *value = x; }, 1.0f, 0.5f, this)
                    .OnComplete([this] { tweenDoneFrame = Time::FrameCount(); });
        StartRoutine(Wait());
      }
    }
    Routine Wait() {
      co_await Wait::Seconds(0.5f);
      waitDoneFrame = Time::FrameCount();
    }
  };
  float v = 0;
  Mover* m = Make().AddComponent<Mover>();
  m->value = &v;
  Frames(2);
  EXPECT_EQ(v, 0);  // made during frame 2, not moved by it
  Frames(10);
  // Made in frame 2, moved in frames 3 to 7: five steps of 0.1 s. Counting the creating frame
  // would end it in frame 6.
  EXPECT_EQ(m->tweenDoneFrame, 7u);
  EXPECT_EQ(m->waitDoneFrame, 7u);
}

TEST_F(TweenTest, RestartLoopsRunFromTheStartEachCycle) {
  Transform& t = MakeTransform();
  int steps = 0;
  Tween tw = Tweens::MoveLocal(t, Vec3(0, 0, 4), 1)
                 .SetEase(Ease::Linear)
                 .SetLoops(3, LoopType::Restart)
                 .OnStepComplete([&] { ++steps; });
  Frames(12);
  // 1.2 s is one whole cycle plus 0.2 of the next, so z is 0.2 * 4 = 0.8 and one loop is counted.
  ExpectVec(t.LocalPosition(), Vec3(0, 0, 0.8f));
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(tw.CompletedLoops(), 1);
  Frames(18);
  // The last cycle stays at the target; the jump back to the start happens between cycles, not
  // after the final one.
  EXPECT_EQ(t.LocalPosition(), Vec3(0, 0, 4));
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, YoyoLoopsComeBackAndAnEvenCountEndsAtTheStart) {
  Transform& t = MakeTransform();
  t.SetLocalPosition(Vec3(1, 0, 0));
  Tweens::MoveLocal(t, Vec3(5, 0, 0), 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  Frames(10);
  ExpectVec(t.LocalPosition(), Vec3(5, 0, 0));
  Frames(5);  // backwards, the easing played in reverse: at 0.5 of the way back in time
  // InQuad gives 0.25 at the mirrored time 0.5, so x is 2. Easing the way back as a fresh forward
  // run would give 5 - 4 * 0.25 = 4.
  ExpectVec(t.LocalPosition(), Vec3(1 + 4 * 0.25f, 0, 0));
  Frames(5);
  EXPECT_EQ(t.LocalPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, EndlessLoopsCannotBeCompletedButCanBeKilled) {
  Transform& t = MakeTransform();
  bool completed = false;
  Tween tw = Tweens::Scale(t, 2, 0.3f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
  Frames(50);
  EXPECT_TRUE(tw.IsActive());
  // An endless tween has no final value to jump to, so completing it leaves it running, and
  // completing by target counts 0.
  tw.Complete(true);
  EXPECT_TRUE(tw.IsActive());
  EXPECT_EQ(Tweens::Complete(t), 0);
  // Asking Kill to complete first changes nothing for an endless tween: it ends, but OnComplete
  // does not run.
  tw.Kill(true);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, SpeedBasedTweensTakeDistanceOverSpeed) {
  Transform& t = MakeTransform();
  t.SetPosition(Vec3(0, 3, 0));
  // With SetSpeedBased the third argument is units per second, not seconds: a distance of 10 at
  // speed 5 takes 2 s.
  Tween tw = Tweens::Move(t, Vec3(0, 3, 10), 5).SetSpeedBased().SetEase(Ease::Linear);
  // The distance depends on the start value, which is read when the tween starts, so the duration
  // stays 0 until then.
  EXPECT_EQ(tw.Duration(), 0);  // not known before the start
  Frames(1);
  EXPECT_NEAR(tw.Duration(), 2, kTol);
  ExpectVec(t.Position(), Vec3(0, 3, 0.5f));
  Frames(19);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(t.Position(), Vec3(0, 3, 10));

  // For a rotation the distance is the angle: 90 degrees at 180 per second takes 0.5 s.
  Tween turn = Tweens::Rotate(t, Vec3(0, 90, 0), 180).SetSpeedBased();  // degrees per second
  Frames(1);
  EXPECT_NEAR(turn.Duration(), 0.5f, kTol);
}

TEST_F(TweenTest, SpeedBasedTweenAlreadyThereEndsOnItsFirstStep) {
  Transform& t = MakeTransform();
  bool done = false;
  // Start and target coincide, so the distance and the resulting duration are 0. The first step
  // must treat that as finished and still report completion.
  Tweens::Move(t, Vec3(0), 3).SetSpeedBased().OnComplete([&] { done = true; });
  Frames(1);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, UnscaledTweensKeepRunningWhileTheGameIsPaused) {
  float scaled = 0, unscaled = 0;
  Tweens::To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 1).SetEase(Ease::Linear);
  Tweens::To([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.0f, 1)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  Frames(2);
  Time::SetTimeScale(0);
  // Three frames at scale 0 add nothing to the scaled tween, which stays at 0.2, while the
  // unscaled one goes from 0.2 to 0.5.
  Frames(3);
  EXPECT_NEAR(scaled, 0.2f, kTol);
  EXPECT_NEAR(unscaled, 0.5f, kTol);
  // One 0.1 s frame at double speed adds 0.2 to the scaled tween and still 0.1 to the unscaled
  // one.
  Time::SetTimeScale(2);
  Frames(1);
  EXPECT_NEAR(scaled, 0.4f, kTol);
  EXPECT_NEAR(unscaled, 0.6f, kTol);
}

TEST_F(TweenTest, PausedTweensHoldUntilPlayed) {
  float v = 0;
  Tween tw = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1).SetEase(Ease::Linear);
  Frames(2);
  tw.Pause();
  // Paused frames do not count as elapsed time, so after Play the value goes on from 0.2 to 0.3
  // and does not catch up.
  Frames(5);
  EXPECT_NEAR(v, 0.2f, kTol);
  tw.Play();
  Frames(1);
  EXPECT_NEAR(v, 0.3f, kTol);
}

// Records the phases a tween goes through as short names, which tests compare with an expected
// list whatever the number of update frames.
struct CallbackLog {
  std::vector<std::string> events;
  // Runs of the same event are kept once, so the log reads as the phases.
  void Add(const std::string& e) {
    if (events.empty() || events.back() != e) events.push_back(e);
  }
  // The handlers keep a pointer to this log, so it must stay where it is for as long as the tween
  // can still call back.
  void Attach(Tween& t) {
    t.OnStart([this] { Add("start"); })
        .OnUpdate([this] { Add("update"); })
        .OnStepComplete([this] { Add("step"); })
        .OnComplete([this] { Add("complete"); })
        .OnKill([this] { Add("kill"); });
  }
  using List = std::vector<std::string>;
};

TEST_F(TweenTest, CallbacksRunInTheirOrder) {
  Transform& t = MakeTransform();
  CallbackLog log;
  Tween tw = Tweens::Move(t, Vec3(1), 0.3f).SetLoops(2);
  log.Attach(tw);
  Frames(10);
  // Each of the two loops reports its own step. The last step comes before complete, and kill
  // closes the list even on a natural end.
  EXPECT_EQ(log.events,
            (CallbackLog::List{"start", "update", "step", "update", "step", "complete", "kill"}));
}

// One way of ending a tween early, with the position and the callbacks expected from it.
struct EndCase {
  const char* name;
  bool useKill;        // Kill(complete) or Complete(withCallbacks)
  bool flag;
  bool jumpsToEnd;
  CallbackLog::List log;
};

TEST_F(TweenTest, KillAndCompleteWithAndWithoutCallbacks) {
  // Jumping to the end and notifying are separate matters: a plain kill stays in place yet reports
  // kill, whereas a silent completion moves to the target and reports nothing, not even kill.
  const EndCase cases[] = {
      {"kill", true, false, false, {"start", "update", "kill"}},
      {"kill and complete", true, true, true, {"start", "update", "step", "complete", "kill"}},
      {"complete silently", false, false, true, {"start", "update"}},
      {"complete with callbacks", false, true, true, {"start", "update", "step", "complete", "kill"}},
  };
  for (const EndCase& c : cases) {
    Transform& t = MakeTransform();
    CallbackLog log;
    Tween tw = Tweens::Move(t, Vec3(0, 8, 0), 1).SetEase(Ease::Linear);
    log.Attach(tw);
    Frames(5);
    if (c.useKill) tw.Kill(c.flag);
    else tw.Complete(c.flag);
    EXPECT_FALSE(tw.IsActive()) << c.name;
    // Five linear frames reach y = 4 of 8, so the position tells whether the call jumped to the
    // end or stopped where it was.
    ExpectVec(t.Position(), c.jumpsToEnd ? Vec3(0, 8, 0) : Vec3(0, 4, 0));
    EXPECT_EQ(log.events, c.log) << c.name;
    // Long enough to pass the tween's natural end at 1 s, where a tween still alive would report
    // again.
    Frames(10);
    EXPECT_EQ(log.events, c.log) << c.name << ": nothing runs after the end";
  }
}

TEST_F(TweenTest, CompletingDuringTheDelayStillReadsTheStart) {
  Transform& t = MakeTransform();
  t.SetPosition(Vec3(2, 0, 0));
  Tween tw = Tweens::Move(t, Vec3(4, 0, 0), 1).SetRelative().SetDelay(3);
  Frames(2);
  // The target is relative, so the end is start plus offset, 2 + 4 = 6. Completing in the delay
  // must therefore read the start first, or x would come out wrong.
  tw.Complete();
  EXPECT_EQ(t.Position(), Vec3(6, 0, 0));
}

TEST_F(TweenTest, KillAndCompleteByTargetTouchOnlyThatTarget) {
  Transform& a = MakeTransform();
  Transform& b = MakeTransform();
  bool bDone = false;
  Tweens::Move(a, Vec3(1), 1);
  Tweens::Scale(a, 2, 1);
  Tween tb = Tweens::Move(b, Vec3(5), 1).OnComplete([&] { bDone = true; });
  Frames(1);
  EXPECT_TRUE(Tweens::IsTweening(a));
  // The by-target calls return how many tweens they ended: here the move and the scale of a, with
  // the tween of b left running.
  EXPECT_EQ(Tweens::Kill(a), 2);
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_TRUE(tb.IsActive());
  // Passing false still jumps b to its target but skips OnComplete.
  EXPECT_EQ(Tweens::Complete(b, false), 1);
  EXPECT_EQ(b.Position(), Vec3(5));
  EXPECT_FALSE(bDone);
  EXPECT_EQ(System().ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensSilently) {
  GameObject& go = Make();
  CallbackLog log;
  Tween tw = Tweens::Move(go.GetTransform(), Vec3(3), 1);
  log.Attach(tw);
  Frames(2);
  Destroy(go);
  Frames(1);  // the destroy lands at the end of this frame
  EXPECT_FALSE(tw.IsActive());
  Frames(20);
  // No kill entry: when the target is destroyed the tween is dropped without any callback, unlike
  // an explicit Kill.
  EXPECT_EQ(log.events, (CallbackLog::List{"start", "update"}));
  EXPECT_EQ(System().ActiveCount(), 0);
}

TEST_F(TweenTest, ValueTweenDiesWithTheObjectItNames) {
  GameObject& go = Make();
  float v = 0;
  bool completed = false;
  // Getter and setter are opaque lambdas, so the object passed last is the tween's sole link to a
  // lifetime.
  Tween tw = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1, &go).OnComplete([&] {
    completed = true;
  });
  Frames(2);
  DestroyImmediate(&go);
  EXPECT_FALSE(tw.IsActive());
  const float before = v;
  Frames(20);
  EXPECT_EQ(v, before);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, StaleHandlesNeverReachTheTweenThatReusedTheirSlot) {
  Transform& t = MakeTransform();
  // Lasts a single frame, so its slot is free again when the next tween is made.
  Tween old = Tweens::Move(t, Vec3(1), 0.1f);
  Frames(1);
  EXPECT_FALSE(old.IsActive());
  Tween fresh = Tweens::Move(t, Vec3(9), 0.5f);
  old.Kill();
  // Setters on a stale handle do nothing but can still be chained. Had this reached the new tween,
  // both its easing and its callback would change.
  old.SetEase(Ease::InBack).OnComplete([] { FAIL() << "stale handle reached a new tween"; });
  EXPECT_TRUE(fresh.IsActive());
  // Equality has to tell apart two handles that share a slot.
  EXPECT_FALSE(old == fresh);
  Frames(5);
  EXPECT_EQ(t.Position(), Vec3(9));
}

TEST_F(TweenTest, NewerTweenOnTheSameValueHasTheLastWord) {
  Transform& t = MakeTransform();
  Transform& other = MakeTransform();
  Tween first = Tweens::Move(other, Vec3(1), 1);
  Tweens::Move(t, Vec3(-5), 1).SetEase(Ease::Linear);
  first.Kill();  // frees the lowest slot for the next tween
  // This newer tween sits in a lower slot than the one moving to -5. Stepping in slot order would
  // let the older one write last, so creation order must decide.
  Tweens::Move(t, Vec3(5), 1).SetEase(Ease::Linear);
  Frames(10);
  EXPECT_EQ(t.Position(), Vec3(5));
}

TEST_F(TweenTest, CallbacksMayChainKillAndMakeTweens) {
  Transform& t = MakeTransform();
  // Both handles live outside the lambdas, which assign or use them while the tween system is in
  // the middle of a step.
  Tween second;
  Tween self;
  int updates = 0;
  Tweens::Move(t, Vec3(1, 0, 0), 0.2f).OnComplete([&] {
    second = Tweens::Move(t, Vec3(1, 1, 0), 0.2f).SetEase(Ease::Linear);
  });
  self = Tweens::Scale(t, 4, 1).OnUpdate([&] {
    ++updates;
    self.Kill();
    // Adds a tween while the system is stepping, right after the running tween has killed itself;
    // neither may disturb the rest of the step.
    Tweens::Value(0.0f, 1.0f, 0.1f, [](float) {});
  });
  Frames(2);
  EXPECT_TRUE(second.IsActive());
  EXPECT_EQ(t.Position(), Vec3(1, 0, 0));  // the chained tween starts on the next frame
  Frames(2);
  EXPECT_EQ(t.Position(), Vec3(1, 1, 0));
  // A tween killed from its own update callback must not be updated again.
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(System().ActiveCount(), 0);
}

TEST_F(TweenTest, CurveEasingEndsWhereTheCurveEnds) {
  float v = 0;
  // Rises from 0 to 1 at half time and falls back to 0, so its end differs from the usual easing
  // end of 1.
  AnimationCurve bump({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1).SetEase(bump);
  Frames(5);
  EXPECT_NEAR(v, 10, kTol);
  Frames(5);
  // The final write follows the curve's last value and leaves v at its start, not at the target of
  // 10.
  EXPECT_NEAR(v, 0, kTol);
}

TEST_F(TweenTest, SnappingWritesWholeNumbers) {
  auto& rt = static_cast<RectTransform&>(Make("Label", true).GetTransform());
  Tweens::MoveAnchored(rt, Vec2(10, 3), 1).SetEase(Ease::Linear).SetSnapping();
  Frames(3);
  // At 0.3 of the way the raw values are 3 and 0.9. Each is rounded, so y is 1 where truncation
  // would give 0.
  EXPECT_EQ(rt.AnchoredPosition(), Vec2(3, 1));
}

TEST_F(TweenTest, RoutineWaitsForTheTween) {
  struct Waiter : Component {
    uint64_t resumedFrame = 0;
    Tween tween;
    void Begin() {
      tween = Tweens::Move(GetTransform(), Vec3(1), 0.3f);
      StartRoutine(Run());
    }
    Routine Run() {
      co_await Wait::Tween(tween);
      resumedFrame = Time::FrameCount();
    }
  };
  Waiter* w = Make().AddComponent<Waiter>();
  w->Begin();
  Frames(3);
  EXPECT_EQ(w->resumedFrame, 0u);  // the tween ended in frame 3, after routines ran
  Frames(1);
  EXPECT_EQ(w->resumedFrame, 4u);

  // A wait on a tween that is already over goes straight on.
  w->tween.Kill();
  w->resumedFrame = 0;
  // No frame is stepped after this, so the routine must run through its wait inside StartRoutine
  // for the frame number to be set.
  w->StartRoutine(w->Run());
  EXPECT_EQ(w->resumedFrame, 4u);
}

TEST(TweenHandle, OutlivesItsWorldSafely) {
  // Declared outside the inner scope so that the handle is still there after the World and its
  // tween system are gone.
  Tween tw;
  {
    World world;
    float v = 0;
    tw = Tweens::Value(0.0f, 1.0f, 1, [&](float x) { v = x; });
    EXPECT_TRUE(tw.IsActive());
  }
  EXPECT_FALSE(tw.IsActive());
  // Calls through a handle whose world is gone must do nothing, just as for a tween that has
  // ended.
  tw.Kill();
  tw.SetEase(Ease::Linear);
  EXPECT_FALSE(Tween().IsActive());
}

}  // namespace
}  // namespace sb
