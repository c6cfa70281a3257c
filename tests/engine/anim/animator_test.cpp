/*
 * Drives an Animator through its public calls and checks what comes out: bone rotations, state
 * info and clip events. The fixture builds a small character, Hips, Spine and ArmL below the root,
 * with a probe that writes the events it receives to a log. A test builds clips and a controller
 * in code, attaches them, moves time on and then reads the results. Advance moves the animator
 * alone, while Step and StepFrames run the whole world, which the tests of the frame path and of
 * disabling use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"

namespace sb {
namespace {

// Receives clip events; registered so SendMessage can find its methods.
class EventProbe : public Component {
 public:
  // Static, so that a probe can reach the log of the running fixture without being handed it;
  // SetUp sets it and TearDown clears it before the fixture's vector is destroyed.
  static inline std::vector<std::string>* log = nullptr;
  void OnHit() { Record("Hit"); }
  void OnOther() { Record("Other"); }
  void OnEnd() { Record("End"); }
  void OnValue(int v) { Record("Value" + std::to_string(v)); }
  void StopAnimator() {
    Record("Stop");
    GetComponent<Animator>()->SetEnabled(false);
  }
  static void Reflect(TypeBuilder<EventProbe>& t) {
    t.Method("OnHit", &EventProbe::OnHit)
        .Method("OnOther", &EventProbe::OnOther)
        .Method("OnEnd", &EventProbe::OnEnd)
        .Method("OnValue", &EventProbe::OnValue)
        .Method("StopAnimator", &EventProbe::StopAnimator);
  }

 private:
  void Record(std::string s) {
    if (log) log->push_back(std::move(s));
  }
};

// Yaw in degrees from the turned forward axis, from -180 to 180. Pitch and roll are not reported,
// so it suits the poses here, which turn about y alone.
float Yaw(const Transform& t) {
  Vec3 f = t.LocalRotation() * Vec3(0, 0, 1);
  return std::atan2(f.x, f.z) * kRad2Deg;
}

// Both keys hold the same angle, so the clip gives one yaw at any time and a blended result
// depends on the weights alone: 0 and 80 mixed by half give 40.
std::unique_ptr<AnimationClip> YawClip(const std::string& bone, float degrees, float length = 1, bool loop = true) {
  auto clip = std::make_unique<AnimationClip>();
  clip->SetLength(length);
  clip->SetLoop(loop);
  BoneTrack& t = clip->AddTrack(bone);
  t.rotation.push_back({0, QuatFromEuler({0, degrees, 0})});
  t.rotation.push_back({length, QuatFromEuler({0, degrees, 0})});
  return clip;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& reg = TypeRegistry::Instance();
    // The registry is a singleton that outlives the fixture, while SetUp runs before each test, so
    // the probe is added just the first time.
    if (!reg.Find("AnimTestEventProbe")) reg.Add<EventProbe>("AnimTestEventProbe");
    EventProbe::log = &log;
    GameObject& root = world.ActiveScene().CreateObject("Character");
    // Clips address bones by the path below the character, so this chain gives Hips/Spine and
    // Hips/Spine/ArmL.
    GameObject& hips = world.ActiveScene().CreateObject("Hips", &root.GetTransform());
    GameObject& spine = world.ActiveScene().CreateObject("Spine", &hips.GetTransform());
    GameObject& arm = world.ActiveScene().CreateObject("ArmL", &spine.GetTransform());
    character = &root;
    spineT = &spine.GetTransform();
    armT = &arm.GetTransform();
    probe = root.AddComponent<EventProbe>();
  }
  void TearDown() override { EventProbe::log = nullptr; }

  Animator* Attach(AnimatorController& c) {
    Animator* a = character->AddComponent<Animator>();
    a->SetController(&c);
    return a;
  }

  std::vector<std::string> log;
  World world;
  GameObject* character = nullptr;
  Transform* spineT = nullptr;
  Transform* armT = nullptr;
  EventProbe* probe = nullptr;
};

// The unsigned 32-bit hash is kept as int32_t; values from 2^31 up, such as 0xe40c292c, come out
// negative, hence the casts.
TEST(StringToHash, IsFnv1a32) {
  EXPECT_EQ(StringToHash(""), static_cast<int32_t>(2166136261u));
  EXPECT_EQ(StringToHash("a"), static_cast<int32_t>(0xe40c292cu));
  EXPECT_EQ(StringToHash("foobar"), static_cast<int32_t>(0xbf9cf968u));
}

TEST_F(AnimatorTest, ParametersKeepTheirOrderAndAnswerToTheHashAtTheirPosition) {
  AnimatorController c;
  c.AddParameter("Speed", AnimatorParameterType::Float);
  c.AddParameter("Unused", AnimatorParameterType::Int);
  c.AddParameter("Punch", AnimatorParameterType::Bool);
  c.AddParameter("Laser", AnimatorParameterType::Bool);
  c.AddParameter("Death", AnimatorParameterType::Trigger);
  int base = c.AddLayer("Base");
  c.AddState(base, "Idle", nullptr);
  Animator* a = Attach(c);

  ASSERT_EQ(a->ParameterCount(), 5);
  const char* names[] = {"Speed", "Unused", "Punch", "Laser", "Death"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a->GetParameter(i).name, names[i]);
    EXPECT_EQ(a->GetParameter(i).nameHash, StringToHash(names[i]));
  }
  // Written through the hashes found at positions 2 and 0, read back by name: both ways must reach
  // the same parameter and leave its neighbour Laser alone.
  a->SetBool(a->GetParameter(2).nameHash, true);
  a->SetFloat(a->GetParameter(0).nameHash, 3.5f);
  EXPECT_TRUE(a->GetBool("Punch"));
  EXPECT_FALSE(a->GetBool("Laser"));
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 3.5f);
  a->SetBool(StringToHash("NoSuchParameter"), true);  // ignored
  EXPECT_FALSE(a->GetBool("NoSuchParameter"));
}

struct EventCase {
  const char* name;
  bool loop;
  float start;                // normalised time the state starts at
  std::vector<float> frames;  // frame times, seconds
  std::vector<std::string> expected;
};

class ClipEventTest : public AnimatorTest, public ::testing::WithParamInterface<EventCase> {};

// A 1 s clip with events at 0.25 (Hit), 0.5 (Other) and 1.0 (End).
TEST_P(ClipEventTest, FiresOncePerPassInTimeOrder) {
  // The events are added as 0.5, 1.0, 0.25, so the expected order shows that they fire by time,
  // not by order of adding. With a clip of 1 s, normalised start times and seconds are the same
  // numbers.
  const EventCase& ec = GetParam();
  AnimationClip clip;
  clip.SetLength(1);
  clip.SetLoop(ec.loop);
  clip.AddEvent(0.5f, "OnOther");
  clip.AddEvent(1.0f, "OnEnd");
  clip.AddEvent(0.25f, "OnHit");
  AnimatorController c;
  c.AddState(c.AddLayer("Base"), "Clip", &clip);
  Animator* a = Attach(c);
  a->Play("Clip", 0, ec.start);
  for (float dt : ec.frames) a->Advance(dt);
  EXPECT_EQ(log, ec.expected);
}

// From 0.9 a frame of 0.4 ends at 1.3 and passes End at 1.0 and Hit at 1.25. From 0.1 a frame of
// 1.5 ends at 1.6, so Hit and Other fire twice. Nine steps of 0.1 stop short of End, and 21 rather
// than 20 carry the sum clearly past the second End in spite of float rounding. An event exactly
// at the start fires once time moves, but a frame of zero length fires nothing. The clamped clip
// stays at its end, so later frames do not repeat End.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipEventTest,
    ::testing::Values(
        EventCase{"small_steps_one_pass", true, 0, std::vector<float>(9, 0.1f), {"Hit", "Other"}},
        EventCase{"one_frame_jumps_past_two", true, 0, {0.6f}, {"Hit", "Other"}},
        EventCase{"two_passes_in_small_steps", true, 0, std::vector<float>(21, 0.1f),
                  {"Hit", "Other", "End", "Hit", "Other", "End"}},
        EventCase{"frame_across_the_loop_end", true, 0.9f, {0.4f}, {"End", "Hit"}},
        EventCase{"frame_longer_than_a_pass", true, 0.1f, {1.5f}, {"Hit", "Other", "End", "Hit", "Other"}},
        EventCase{"event_at_the_start_time_fires", true, 0.25f, {0.1f}, {"Hit"}},
        EventCase{"clamped_clip_fires_its_end_once", false, 0, {0.6f, 0.6f, 0.6f, 0.6f}, {"Hit", "Other", "End"}},
        EventCase{"zero_frame_fires_nothing", true, 0.25f, {0.0f}, {}}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, EventsArePassedTheirArgumentAndRunThroughTheWorldFrame) {
  AnimationClip clip;
  clip.SetLength(0.5f);
  clip.SetLoop(true);
  clip.AddEvent(0.1f, "OnValue", 7);
  AnimatorController c;
  c.AddState(c.AddLayer("Base"), "Clip", &clip);
  // No Play and no Advance: the layer starts in its first state by itself, and the world's frames
  // move the animator.
  Attach(c);
  world.StepFrames(30, 1.0f / 60);  // 0.5 s: exactly one pass
  EXPECT_EQ(log, std::vector<std::string>{"Value7"});
}

TEST_F(AnimatorTest, AnEventThatDisablesTheAnimatorStopsTheRestAndThePlayback) {
  AnimationClip clip;
  clip.SetLength(1);
  clip.SetLoop(true);
  clip.AddEvent(0.2f, "StopAnimator");
  clip.AddEvent(0.4f, "OnHit");
  AnimatorController c;
  c.AddState(c.AddLayer("Base"), "Clip", &clip);
  Animator* a = Attach(c);
  // One frame from 0 to 0.5 passes both events; the first switches the animator off, so OnHit at
  // 0.4 must be dropped though its time was reached.
  world.Step(0.5f);
  EXPECT_EQ(log, std::vector<std::string>{"Stop"});
  const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  world.StepFrames(10, 0.1f);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(AnimatorTest, LayerAtHalfWeightBlendsHalfwayOnItsMaskedBonesOnly) {
  auto base = YawClip("Hips/Spine", 0);
  auto baseArm = YawClip("Hips/Spine/ArmL", 0);
  // One clip moving both bones for the upper layer.
  AnimationClip upper;
  upper.SetLength(1);
  upper.SetLoop(true);
  for (const char* bone : {"Hips/Spine", "Hips/Spine/ArmL"}) {
    BoneTrack& t = upper.AddTrack(bone);
    t.rotation.push_back({0, QuatFromEuler({0, 90, 0})});
  }
  AnimationClip both;
  both.SetLength(1);
  both.SetLoop(true);
  for (const char* bone : {"Hips/Spine", "Hips/Spine/ArmL"}) {
    BoneTrack& t = both.AddTrack(bone);
    t.rotation.push_back({0, QuatFromEuler({0, 0, 0})});
  }
  AnimatorController c;
  c.AddState(c.AddLayer("Base"), "Idle", &both);
  // The mask names the arm alone, so the spine track of the upper clip must have no effect.
  int attack = c.AddLayer("Attack", 0.5f, {"Hips/Spine/ArmL"});
  c.AddState(attack, "Swing", &upper);
  Animator* a = Attach(c);
  a->Advance(0.1f);
  EXPECT_NEAR(Yaw(*armT), 45, 1e-3);
  EXPECT_NEAR(Yaw(*spineT), 0, 1e-3);

  a->SetLayerWeight(attack, 1);
  a->Advance(0.1f);
  EXPECT_NEAR(Yaw(*armT), 90, 1e-3);
  // At weight 0 the arm goes back to the base layer's 0; the 90 written in the previous advance
  // must not linger.
  a->SetLayerWeight(attack, 0);
  a->Advance(0.1f);
  EXPECT_NEAR(Yaw(*armT), 0, 1e-3);
}

TEST_F(AnimatorTest, CrossFadeStartsTheNewStateAtTheGivenNormalisedTime) {
  auto idle = YawClip("Hips/Spine", 0, 1);
  auto run = YawClip("Hips/Spine", 80, 2);
  AnimatorController c;
  int base = c.AddLayer("Base");
  c.AddState(base, "Idle", idle.get());
  c.AddState(base, "Run", run.get());
  Animator* a = Attach(c);
  a->Advance(0.1f);
  a->CrossFade("Run", 0.25f, 0, 0.5f);  // 0.25 of Run's 2 s: a 0.5 s blend
  ASSERT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Run"));
  EXPECT_FLOAT_EQ(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f);

  a->Advance(0.25f);  // half the blend
  EXPECT_NEAR(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f + 0.25f / 2, 1e-5);
  EXPECT_NEAR(Yaw(*spineT), 40, 0.5);
  a->Advance(0.25f);
  EXPECT_FALSE(a->IsInTransition(0));
  AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Run"));
  // The time gathered during the blend carries over when Run becomes the current state: 0.5 + 0.5
  // s / 2 s = 0.75.
  EXPECT_NEAR(info.normalizedTime, 0.75f, 1e-5);
  EXPECT_FLOAT_EQ(info.length, 2);
  EXPECT_NEAR(Yaw(*spineT), 80, 1e-3);
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionItFires) {
  auto idle = YawClip("Hips/Spine", 0);
  auto death = YawClip("Hips/Spine", 90, 1, false);
  AnimatorController c;
  c.AddParameter("Death", AnimatorParameterType::Trigger);
  c.AddParameter("Other", AnimatorParameterType::Trigger);
  int base = c.AddLayer("Base");
  c.AddState(base, "Idle", idle.get());
  c.AddState(base, "Death", death.get());
  c.AddCondition(c.AddTransition(base, "Any", "Death", 0), "Death", ConditionMode::If);
  Animator* a = Attach(c);

  a->SetTrigger("Other");  // tested by no transition: stays set
  a->SetTrigger("Death");
  a->Advance(0.1f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Death"));
  EXPECT_FALSE(a->GetBool("Death"));
  EXPECT_TRUE(a->GetBool("Other"));

  a->Advance(0.3f);
  // The advance that took the transition left Death at 0, so 0.3 s more reads 0.3 and not 0.4.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5);  // not restarted
  a->SetTrigger("Death");  // the any-state transition does not re-enter its own target
  a->Advance(0.1f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-5);
  EXPECT_TRUE(a->GetBool("Death"));
}

TEST_F(AnimatorTest, TransitionsFollowConditionsAndExitTimes) {
  auto idle = YawClip("Hips/Spine", 0);
  auto punch = YawClip("Hips/Spine", 30, 0.5f, false);
  AnimatorController c;
  c.AddParameter("Punch", AnimatorParameterType::Bool);
  int base = c.AddLayer("Base");
  c.AddState(base, "Idle", idle.get());
  c.AddState(base, "Punch", punch.get());
  c.AddCondition(c.AddTransition(base, "Idle", "Punch", 0), "Punch", ConditionMode::If);
  // No condition on the way back: the exit time alone lets it go. It is in normalised time, so 1
  // means the end of the 0.5 s clip.
  AnimatorTransition& back = c.AddTransition(base, "Punch", "Idle", 0);
  back.hasExitTime = true;
  back.exitTime = 1;
  Animator* a = Attach(c);

  a->Advance(0.1f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  a->SetBool("Punch", true);
  a->Advance(0.1f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Punch"));
  a->SetBool("Punch", false);
  a->Advance(0.3f);  // 0.6 of the punch: it plays on
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Punch"));
  a->Advance(0.3f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndKeepsTheTimeOfAStateAlreadyPlaying) {
  auto idle = YawClip("Hips/Spine", 0);
  auto fly = YawClip("Hips/Spine", 50);
  AnimatorController c;
  int base = c.AddLayer("Base");
  c.AddState(base, "Idle", idle.get());
  c.AddState(base, "Fly", fly.get());
  Animator* a = Attach(c);
  a->Play("Fly");
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Fly"));
  a->Advance(0.4f);
  EXPECT_NEAR(Yaw(*spineT), 50, 1e-3);
  // Without a start time a state already playing goes on; with one, as below, it jumps there.
  a->Play("Fly");
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-5);
  a->Play("Fly", 0, 0.1f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-5);
  a->Play("Nowhere");  // unknown: ignored
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Fly"));
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndABlendStateMixesBySpeedParameter) {
  auto idle = YawClip("Hips/Spine", 0, 1);
  auto run = YawClip("Hips/Spine", 40, 1);
  AnimatorController c;
  c.AddParameter("Speed", AnimatorParameterType::Float);
  int base = c.AddLayer("Base");
  // The clips are given with the higher threshold first, so the blend must not rely on their
  // order. Speed 0.5 lies halfway between Idle at 0 and Run at 1, which gives a yaw of 20.
  c.AddBlendState(base, "Move", "Speed", {{run.get(), 1.0f}, {idle.get(), 0.0f}});
  Animator* a = Attach(c);
  a->SetFloat("Speed", 0.5f);
  a->SetSpeed(2);
  a->Advance(0.1f);
  EXPECT_NEAR(Yaw(*spineT), 20, 1e-3);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5);
  // Above the highest threshold the value is clamped: Run alone, 40 and not 120.
  a->SetFloat("Speed", 3);
  a->Advance(0.1f);
  EXPECT_NEAR(Yaw(*spineT), 40, 1e-3);
}

TEST_F(AnimatorTest, SetControllerRestartsAndKeepsParametersOfTheSameName) {
  auto idle = YawClip("Hips/Spine", 0);
  auto punch = YawClip("Hips/Spine", 70);
  AnimatorController gun, melee;
  for (AnimatorController* c : {&gun, &melee}) {
    // The two controllers declare the same parameters in opposite order. Carried over by position,
    // the value set for Attack would land in Run; the checks after the swap tell the two apart.
    c->AddParameter(c == &gun ? "Run" : "Attack", AnimatorParameterType::Bool);
    c->AddParameter(c == &gun ? "Attack" : "Run", AnimatorParameterType::Bool);
  }
  gun.AddState(gun.AddLayer("Base"), "Idle", idle.get());
  int mb = melee.AddLayer("Base");
  melee.AddState(mb, "Idle", idle.get());
  melee.AddState(mb, "Punch", punch.get());
  melee.AddCondition(melee.AddTransition(mb, "Idle", "Punch", 0), "Attack", ConditionMode::If);
  Animator* a = Attach(gun);
  a->SetBool("Attack", true);
  a->Advance(0.3f);
  a->SetController(&melee);
  EXPECT_EQ(a->GetParameter(0).name, "Attack");
  EXPECT_TRUE(a->GetBool("Attack"));
  EXPECT_FALSE(a->GetBool("Run"));
  a->Advance(0.1f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Punch"));
  EXPECT_NEAR(Yaw(*spineT), 70, 1e-3);
}

TEST_F(AnimatorTest, DisablingStopsPlaybackUntilEnabledAgain) {
  auto idle = YawClip("Hips/Spine", 0);
  AnimatorController c;
  c.AddState(c.AddLayer("Base"), "Idle", idle.get());
  Animator* a = Attach(c);
  world.StepFrames(3, 0.1f);
  a->SetEnabled(false);
  world.StepFrames(5, 0.1f);
  // Three frames of 0.1 counted, five while disabled did not; the frame after enabling adds 0.1
  // with no catching up.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5);
  a->SetEnabled(true);
  world.StepFrames(1, 0.1f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-5);
}

TEST_F(AnimatorTest, BonesNoClipAnimatesAreLeftToGameCode) {
  auto clip = YawClip("Hips/Spine", 10);
  AnimatorController c;
  c.AddState(c.AddLayer("Base"), "Idle", clip.get());
  Animator* a = Attach(c);
  // The arm has no track at all and the spine has one without position keys, so neither position
  // may be overwritten, not even with a rest value.
  armT->SetLocalPosition({1, 2, 3});
  spineT->SetLocalPosition({0, 5, 0});  // the clip only rotates the spine
  a->Advance(0.1f);
  EXPECT_EQ(armT->LocalPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(spineT->LocalPosition(), Vec3(0, 5, 0));
}

TEST_F(AnimatorTest, AHeldKeyIsWrittenAgainOverWhatTheGameSetBetweenAdvances) {
  auto held = YawClip("Hips/Spine", 30);
  AnimatorController c;
  c.AddState(c.AddLayer("Base"), "Held", held.get());
  Attach(c);
  world.Step(0.25f);
  EXPECT_NEAR(Yaw(*spineT), 30, 1e-3);
  const uint32_t version = spineT->Version();
  world.Step(0.25f);  // the same pose again: nothing written
  EXPECT_EQ(spineT->Version(), version);
  // The pose is the same as before but the bone is not. Skipping the write by comparing with the
  // last pose alone would leave -50, so the bone's present value has to count too.
  spineT->SetLocalRotation(QuatFromEuler({0, -50, 0}));
  world.Step(0.25f);
  EXPECT_NEAR(Yaw(*spineT), 30, 1e-3);
}

}  // namespace
}  // namespace sb
