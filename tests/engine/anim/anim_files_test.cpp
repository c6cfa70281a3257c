/*
 * Checks that animation clips and animator controllers are read correctly from JSON and that
 * malformed files are refused with a telling error. The reading tests parse a literal, hand it to
 * ReadFile with a ReadContext that carries a file name, and then look either at the filled object
 * or at the context's error text. The refusal cases are tables of BadFile rows run through
 * parameterized tests. One further test builds rotation keys directly and compares Sample with
 * glm::slerp.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/data/assets.h"
#include "engine/data/read_context.h"

namespace sb {
namespace {

TEST(AnimationClipFile, ReadsTracksBlendShapesAndEvents) {
  // The later of the two events stands first, which the reader accepts and sorts; position keys in
  // such an order are refused, as the unsorted_keys case below shows.
  Json j = Json::parse(R"({"type": "AnimationClip", "length": 1, "loop": true,
    "tracks": [{"bone": "Hips/Spine", "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]], "position": [[0.5, [0, 1, 0]]]}],
    "blendShapes": [{"path": "Body", "shape": 0, "keys": [[0, 100], [1, 0]]}],
    "events": [{"time": 0.6, "method": "Shoot"}, {"time": 0.2, "method": "Aim", "arg": 2}]})");
  AnimationClip clip;
  ReadContext ctx("anim/test.json");
  ASSERT_TRUE(AnimationClip::ReadFile(clip, j, ctx)) << ctx.Error();
  EXPECT_TRUE(clip.Loop());
  ASSERT_EQ(clip.Tracks().size(), 1u);
  Quat half = AnimationClip::Sample(clip.Tracks()[0].rotation, 0.5f);
  // Turning the forward axis and taking atan2(x, z) gives the yaw: halfway between keys of 0 and
  // 90 degrees it is 45.
  Vec3 f = half * Vec3(0, 0, 1);
  EXPECT_NEAR(std::atan2(f.x, f.z) * kRad2Deg, 45, 1e-3);
  // A quarter of the way from 100 to 0: 100 - 0.25 * 100 = 75.
  EXPECT_FLOAT_EQ(AnimationClip::Sample(clip.BlendShapeTracks()[0].keys, 0.25f), 75);
  ASSERT_EQ(clip.Events().size(), 2u);
  EXPECT_EQ(clip.Events()[0].method, "Aim");  // sorted by time
  EXPECT_EQ(std::get<int>(clip.Events()[0].arg), 2);
}

// Rotation keys keep the arc to the next key; sampling must still give what a
// slerp of the two keys gives, bit for bit, and follow a key edited after it
// was first sampled.
TEST(AnimationClipSample, RotationsMatchSlerpOfTheKeysAndFollowEditedKeys) {
  struct Pair {
    Quat a, b;
  };
  const Pair pairs[] = {
      {QuatFromEuler({0, 0, 0}), QuatFromEuler({0, 90, 0})},
      {QuatFromEuler({10, 20, 30}), -QuatFromEuler({40, -70, 5})},  // the short way is the negated key
      {QuatFromEuler({0, 45, 0}), QuatFromEuler({0, 45.00001f, 0})},  // close enough to mix straight
      {QuatFromEuler({0, 0, 0}), QuatFromEuler({0, 0, 0})},
  };
  // Compares raw bytes, since == would take 0 and -0 for equal and a tolerance would hide a
  // difference in the last bit.
  auto sameBits = [](Quat x, Quat y) { return std::memcmp(&x, &y, sizeof(Quat)) == 0; };
  for (const Pair& p : pairs) {
    // The keys lie 2 s apart, so time t is t / 2 of the arc: 0.5 gives the slerp at 0.25.
    std::vector<Keyframe<Quat>> keys{{0, p.a}, {2, p.b}};
    for (float t : {0.1f, 0.5f, 1.0f, 1.7f, 1.99f})
      EXPECT_TRUE(sameBits(AnimationClip::Sample(keys, t), glm::slerp(p.a, p.b, t / 2)));
    // The same keys edited in place: the kept arc is worked out again.
    keys[1].value = QuatFromEuler({80, 0, 10});
    // Negating a quaternion keeps the rotation but changes the sign slerp sees when it picks the
    // short way, so a kept arc has to be matched by the key's components, not by the rotation they
    // stand for.
    keys[0].value = -keys[0].value;
    for (float t : {0.3f, 1.2f})
      EXPECT_TRUE(sameBits(AnimationClip::Sample(keys, t), glm::slerp(keys[0].value, keys[1].value, t / 2)));
  }
}

struct BadFile {
  // Becomes the test's name suffix, so within a suite it must be unique and made of letters,
  // digits and underscores.
  const char* name;
  const char* json;
  const char* message;  // a part of the error
};

class BadClipFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadClipFile, IsRefusedWithItsPlace) {
  AnimationClip clip;
  ReadContext ctx("anim/bad.json");
  EXPECT_FALSE(AnimationClip::ReadFile(clip, Json::parse(GetParam().json), ctx));
  EXPECT_NE(ctx.Error().find(GetParam().message), std::string::npos) << ctx.Error();
  EXPECT_NE(ctx.Error().find("anim/bad.json"), std::string::npos) << ctx.Error();
}

// Each row breaks one rule: no length, keys at 0.5 then 0.1, an event at 2 in a clip of length 1,
// and a key the reader does not know, which is reported instead of being ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadClipFile,
    ::testing::Values(BadFile{"no_length", R"({"type": "AnimationClip"})", "length"},
                      BadFile{"unsorted_keys",
                              R"({"type": "AnimationClip", "length": 1, "tracks": [{"bone": "A", "position": [[0.5, [0,0,0]], [0.1, [0,0,0]]]}]})",
                              "sorted"},
                      BadFile{"event_past_the_end",
                              R"({"type": "AnimationClip", "length": 1, "events": [{"time": 2, "method": "X"}]})",
                              "outside"},
                      BadFile{"unknown_key", R"({"type": "AnimationClip", "length": 1, "curves": []})", "curves"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

class BadControllerFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadControllerFile, IsRefusedWithItsPlace) {
  AnimatorController c;
  ReadContext ctx("anim/bad_controller.json");
  EXPECT_FALSE(AnimatorController::ReadFile(c, Json::parse(GetParam().json), ctx));
  EXPECT_NE(ctx.Error().find(GetParam().message), std::string::npos) << ctx.Error();
}

// The quotes in 'Run' and 'Death' belong to the expected text. The Speed condition gives no mode,
// which does not fit a Float, while the reading test below accepts Bool and Trigger conditions
// without one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllerFile,
    ::testing::Values(
        BadFile{"no_layers", R"({"type": "AnimatorController"})", "layers"},
        BadFile{"unknown_target",
                R"({"type": "AnimatorController", "layers": [{"states": [{"name": "Idle"}],
                    "transitions": [{"from": "Idle", "to": "Run"}]}]})",
                "'Run'"},
        BadFile{"undeclared_parameter",
                R"({"type": "AnimatorController", "layers": [{"states": [{"name": "Idle"}],
                    "transitions": [{"from": "Any", "to": "Idle", "conditions": [{"parameter": "Death"}]}]}]})",
                "'Death'"},
        BadFile{"mode_does_not_fit",
                R"({"type": "AnimatorController", "parameters": [{"name": "Speed", "type": "Float"}],
                    "layers": [{"states": [{"name": "Idle"}],
                    "transitions": [{"from": "Any", "to": "Idle", "conditions": [{"parameter": "Speed"}]}]}]})",
                "does not fit"},
        BadFile{"bad_type", R"({"type": "AnimatorController", "parameters": [{"name": "X", "type": "Vector"}],
                    "layers": [{"states": [{"name": "Idle"}]}]})",
                "Vector"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(AnimatorControllerFile, ReadsParametersInOrderLayersAndTransitions) {
  Json j = Json::parse(R"({"type": "AnimatorController",
    "parameters": [{"name": "Run", "type": "Bool"}, {"name": "Attack", "type": "Bool"},
                   {"name": "Speed", "type": "Float", "default": 0.5}, {"name": "Death", "type": "Trigger"}],
    "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Run"}, {"name": "Idle", "speed": 2}],
                "transitions": [{"from": "Idle", "to": "Run", "duration": 0.2, "exitTime": 0.5,
                                 "conditions": [{"parameter": "Run"}, {"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]},
                                {"from": "Any", "to": "Idle", "conditions": [{"parameter": "Death"}]}]},
               {"name": "Upper", "weight": 0.25, "mask": ["Hips/Spine"], "states": [{"name": "Aim"}]}]})");
  AnimatorController c;
  ReadContext ctx("anim/c.json");
  ASSERT_TRUE(AnimatorController::ReadFile(c, j, ctx)) << ctx.Error();
  ASSERT_EQ(c.Parameters().size(), 4u);
  EXPECT_EQ(c.Parameters()[1].nameHash, StringToHash("Attack"));
  EXPECT_FLOAT_EQ(c.Parameters()[2].defaultFloat, 0.5f);
  ASSERT_EQ(c.Layers().size(), 2u);
  const AnimatorLayer& base = c.Layers()[0];
  // The default state is stored as an index into the layer's states: the file lists Run first, so
  // Idle is 1.
  EXPECT_EQ(base.defaultState, 1);
  EXPECT_FLOAT_EQ(base.states[1].speed, 2);
  ASSERT_EQ(base.states[1].transitions.size(), 1u);
  // A state holds indices into the layer's transition list, so they are resolved through
  // base.transitions. The one from Any is kept in anyStateTransitions and does not count for Idle.
  const AnimatorTransition& t = base.transitions[base.states[1].transitions[0]];
  EXPECT_TRUE(t.hasExitTime);
  EXPECT_EQ(t.conditions.size(), 2u);
  EXPECT_EQ(base.anyStateTransitions.size(), 1u);
  EXPECT_FLOAT_EQ(c.Layers()[1].weight, 0.25f);
}

}  // namespace
}  // namespace sb
