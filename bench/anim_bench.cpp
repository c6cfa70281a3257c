// Fifty animated characters: a 16-bone body each, a base layer that blends
// idle and run by speed, an arms layer at half weight looping a punch with
// two hit events, an IK arm reaching for a moving target and a twisting
// spine. Reports time per World::Step and heap allocations per frame in
// steady state (goal: none).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/chain_ik_constraint.h"
#include "engine/anim/rig.h"
#include "engine/anim/twist_chain_constraint.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "support/alloc_counter.h"

namespace {

// One simulation step. The same value advances the clock behind the moving targets and is passed
// to World::Step, so drive and simulation stay in step.
constexpr float kFrame = 1.0f / 60.0f;
// Divisor for the "budget" counter: a mean step of 0.004 s gives 0.24, and 1.0 means stepping
// alone fills a 60 Hz frame.
constexpr double kBudgetSeconds = 1.0 / 60.0;

class HitCounter : public sb::Component {
 public:
  void OnLeftHandPunched() { ++hits; }
  void OnRightHandPunched() { ++hits; }
  // The registered names must match the strings given to punch.AddEvent, since the clip refers to
  // its handlers by name only.
  static void Reflect(sb::TypeBuilder<HitCounter>& t) {
    t.Method("OnLeftHandPunched", &HitCounter::OnLeftHandPunched)
        .Method("OnRightHandPunched", &HitCounter::OnRightHandPunched);
  }
  // Never reset, so the hits of the warm-up are included; the benchmark subtracts them.
  int hits = 0;
};

struct BoneDef {
  const char* path;
  sb::Vec3 offset;
};

// Order matters: BuildCharacter looks each parent up by path, so a parent must come before its
// children. Offsets are local to the parent, and the clips, layer mask and constraints repeat
// these paths.
const BoneDef kBones[] = {
    {"Hips", {0, 1, 0}},
    {"Hips/Spine", {0, 0.15f, 0}},
    {"Hips/Spine/Chest", {0, 0.2f, 0}},
    {"Hips/Spine/Chest/Neck", {0, 0.25f, 0}},
    {"Hips/Spine/Chest/Neck/Head", {0, 0.1f, 0}},
    {"Hips/Spine/Chest/ArmL", {-0.2f, 0.2f, 0}},
    {"Hips/Spine/Chest/ArmL/ForearmL", {0, -0.28f, 0}},
    {"Hips/Spine/Chest/ArmL/ForearmL/HandL", {0, -0.26f, 0}},
    {"Hips/Spine/Chest/ArmR", {0.2f, 0.2f, 0}},
    {"Hips/Spine/Chest/ArmR/ForearmR", {0, -0.28f, 0}},
    {"Hips/Spine/Chest/ArmR/ForearmR/HandR", {0, -0.26f, 0}},
    {"Hips/LegL", {-0.1f, -0.05f, 0}},
    {"Hips/LegL/ShinL", {0, -0.45f, 0}},
    {"Hips/LegL/ShinL/FootL", {0, -0.45f, 0}},
    {"Hips/LegR", {0.1f, -0.05f, 0}},
    {"Hips/LegR/ShinR", {0, -0.45f, 0}},
};

// A swing of one bone about x between -deg and +deg, phase-shifted.
void Swing(sb::AnimationClip& clip, const char* bone, float deg, float phase) {
  sb::BoneTrack& t = clip.AddTrack(bone);
  // Read here, so SetLength must be called on the clip before Swing.
  const float len = clip.Length();
  // Nine keys cover eight equal intervals; the last, at the clip's full length, repeats the first
  // key's angle, so the loop closes without a jump. With a length of 2 the keys are 0.25 apart.
  for (int k = 0; k <= 8; ++k) {
    float time = len * k / 8.0f;
    // The phase is a fraction of a cycle, not an angle: 0.25 starts the bone at +deg, and 0.5
    // makes it mirror a bone with phase 0.
    float a = deg * std::sin(2 * sb::kPi * (k / 8.0f + phase));
    t.rotation.push_back({time, sb::QuatFromEuler({a, 0, 0})});
  }
}

// The controller is given the addresses of the clips beside it, so an instance must stay where it
// was built and outlive the animators using it.
struct Assets {
  sb::AnimationClip idle, run, punch;
  sb::AnimatorController controller;

  Assets() {
    idle.SetLength(2);
    idle.SetLoop(true);
    Swing(idle, "Hips/Spine", 3, 0);
    Swing(idle, "Hips/Spine/Chest/ArmL", 4, 0.25f);
    Swing(idle, "Hips/Spine/Chest/ArmR", 4, 0.75f);
    run.SetLength(0.6f);
    run.SetLoop(true);
    for (auto [bone, deg, phase] : {std::tuple{"Hips/LegL", 35.0f, 0.0f}, {"Hips/LegR", 35.0f, 0.5f},
                                    {"Hips/LegL/ShinL", 30.0f, 0.25f}, {"Hips/LegR/ShinR", 30.0f, 0.75f},
                                    {"Hips/Spine/Chest/ArmL", 30.0f, 0.5f}, {"Hips/Spine/Chest/ArmR", 30.0f, 0.0f},
                                    {"Hips/Spine", 6.0f, 0.0f}})
      Swing(run, bone, deg, phase);
    // Keys at 0, 0.15, 0.3, 0.45 and 0.6 alternate between heights 1 and 1.04, giving two bobs per
    // stride and ending where they began. The base height of 1 repeats the Hips offset in kBones.
    sb::BoneTrack& bob = run.AddTrack("Hips");
    for (int k = 0; k <= 4; ++k) bob.position.push_back({0.15f * k, {0, 1 + 0.04f * (k % 2), 0}});
    punch.SetLength(0.8f);
    punch.SetLoop(true);
    Swing(punch, "Hips/Spine/Chest/ArmL", 70, 0);
    Swing(punch, "Hips/Spine/Chest/ArmR", 70, 0.5f);
    Swing(punch, "Hips/Spine/Chest/ArmL/ForearmL", 40, 0.1f);
    Swing(punch, "Hips/Spine/Chest/ArmR/ForearmR", 40, 0.6f);
    // Each event falls on its arm's +70 degree peak: 0.2 is a quarter of the 0.8 clip for the left
    // arm, and 0.6 is three quarters, which the right arm's half-cycle shift turns into the same
    // peak.
    punch.AddEvent(0.2f, "OnLeftHandPunched");
    punch.AddEvent(0.6f, "OnRightHandPunched");

    controller.AddParameter("Speed", sb::AnimatorParameterType::Float);
    controller.AddParameter("Punch", sb::AnimatorParameterType::Bool);
    int base = controller.AddLayer("Base");
    // The blend runs from idle at Speed 0 to run at Speed 1, the range that drive's sine covers.
    controller.AddBlendState(base, "Move", "Speed", {{&idle, 0.0f}, {&run, 1.0f}});
    int arms = controller.AddLayer("Arms", 0.5f, {"Hips/Spine/Chest/ArmL", "Hips/Spine/Chest/ArmR"});
    controller.AddState(arms, "Rest", nullptr);
    controller.AddState(arms, "Punch", &punch);
    // Both transitions test the same bool with opposite modes, so flipping Punch is enough to move
    // the arms layer either way.
    controller.AddCondition(controller.AddTransition(arms, "Rest", "Punch", 0.1f), "Punch", sb::ConditionMode::If);
    controller.AddCondition(controller.AddTransition(arms, "Punch", "Rest", 0.1f), "Punch", sb::ConditionMode::IfNot);
  }
};

// Plain pointers to objects created in the world's scene; they own nothing and are useful only
// while that world lives.
struct Character {
  sb::Animator* animator;
  sb::Transform* ikTarget;
  sb::Transform* lookTarget;
  HitCounter* hits;
};

Character BuildCharacter(sb::World& world, Assets& assets, int i) {
  sb::Scene& scene = world.ActiveScene();
  sb::GameObject& root = scene.CreateObject("character" + std::to_string(i));
  // Ten to a row, 2 units apart: character 23 stands at x 6, z 4.
  root.GetTransform().SetPosition({static_cast<float>(i % 10) * 2, 0, static_cast<float>(i / 10) * 2});
  for (const BoneDef& b : kBones) {
    std::string path(b.path);
    size_t slash = path.rfind('/');
    // The path up to the last slash names the parent: "Hips/Spine/Chest" becomes "Chest" under
    // "Hips/Spine". A path without a slash hangs directly from the root.
    sb::Transform* parent = slash == std::string::npos ? &root.GetTransform() : root.GetTransform().Find(path.substr(0, slash));
    sb::GameObject& bone = scene.CreateObject(slash == std::string::npos ? path : path.substr(slash + 1), parent);
    bone.GetTransform().SetLocalPosition(b.offset);
  }
  Character c;
  c.hits = root.AddComponent<HitCounter>();
  c.animator = root.AddComponent<sb::Animator>();
  c.animator->SetController(&assets.controller);
  sb::GameObject& rig = scene.CreateObject("Rig", &root.GetTransform());
  rig.AddComponent<sb::Rig>();
  c.ikTarget = &scene.CreateObject("HandTarget", &root.GetTransform()).GetTransform();
  c.lookTarget = &scene.CreateObject("LookTarget", &root.GetTransform()).GetTransform();
  sb::Transform& t = root.GetTransform();
  auto* ik = rig.AddComponent<sb::ChainIKConstraint>();
  ik->SetChain(t.Find("Hips/Spine/Chest/ArmR"), t.Find("Hips/Spine/Chest/ArmR/ForearmR/HandR"));
  ik->SetTarget(c.ikTarget);
  auto* twist = rig.AddComponent<sb::TwistChainConstraint>();
  twist->SetChain(t.Find("Hips/Spine"), t.Find("Hips/Spine/Chest"));
  twist->SetRootTarget(c.lookTarget);
  return c;
}

void BM_AnimatedCharacters(benchmark::State& state) {
  auto& reg = sb::TypeRegistry::Instance();
  // The registry outlives this call and the library may run the function several times, so the
  // type is added only once.
  if (!reg.Find("BenchHitCounter")) reg.Add<HitCounter>("BenchHitCounter");
  const int count = static_cast<int>(state.range(0));
  // Declared before the world, so it is destroyed after it and the animators never outlive their
  // controller and clips.
  auto assets = std::make_unique<Assets>();
  sb::World world;
  std::vector<Character> crowd;
  for (int i = 0; i < count; ++i) crowd.push_back(BuildCharacter(world, *assets, i));
  for (size_t i = 0; i < crowd.size(); ++i) crowd[i].animator->SetBool("Punch", i % 2 == 0);

  int frame = 0;
  // Shared by warm-up and measurement, with one running frame count, so the motion continues
  // unbroken between them. The 0.37 offset per character keeps the crowd from moving in unison.
  auto drive = [&] {
    const float t = frame * kFrame;
    for (size_t i = 0; i < crowd.size(); ++i) {
      Character& c = crowd[i];
      const float phase = t + static_cast<float>(i) * 0.37f;
      c.animator->SetFloat("Speed", 0.5f + 0.5f * std::sin(phase * 0.7f));
      // Every few seconds each character starts or stops punching.
      if ((frame + static_cast<int>(i) * 13) % 240 == 0) c.animator->SetBool("Punch", !c.animator->GetBool("Punch"));
      c.ikTarget->SetLocalPosition({0.3f + 0.2f * std::sin(phase), 1.2f + 0.2f * std::cos(phase), 0.35f});
      c.lookTarget->SetLocalRotation(sb::QuatFromEuler({0, 40 * std::sin(phase * 0.5f), 0}));
    }
    ++frame;
  };
  // Punch flips once per character in any 240 consecutive frames, so by the end of this warm-up
  // each has changed state once before counting starts.
  for (int i = 0; i < 240; ++i) {
    drive();
    world.Step(kFrame);
  }

  int hitsBefore = 0;
  for (const Character& c : crowd) hitsBefore += c.hits->hits;
  uint64_t frames = 0;
  double seconds = 0;
  // The allocation count spans the whole loop, drive included, whereas the seconds below cover
  // World::Step alone.
  const uint64_t allocsBefore = bench::AllocationCount();
  for (auto _ : state) {
    drive();
    auto t0 = std::chrono::steady_clock::now();
    world.Step(kFrame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  const uint64_t allocs = bench::AllocationCount() - allocsBefore;
  // Starts from the negated warm-up total, so adding the final counts leaves only measured hits: 5
  // before and 12 after give 7.
  int hits = -hitsBefore;
  for (const Character& c : crowd) hits += c.hits->hits;
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["budget"] = seconds / static_cast<double>(frames) / kBudgetSeconds;
  // Proves events really fire during the measured frames.
  state.counters["events/frame"] = static_cast<double>(hits) / static_cast<double>(frames);
}
// The argument is the crowd size that the function reads through state.range(0).
BENCHMARK(BM_AnimatedCharacters)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
