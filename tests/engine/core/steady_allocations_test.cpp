// Routines and tweens started and ended over and over (an enemy's attack, a
// health bar's pop-up) allocate nothing once the first round has grown the
// pools: frames, routine states and callbacks come back from the block pool.
// Events of new objects need no buffer of their own to be invoked.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/event/event.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "support/heap_counter.h"

namespace {

class Attacker : public sb::Component {
 public:
  int hits = 0;
  bool released = false;
  sb::RoutineHandle wind, attack;

  // A wait condition with a capture too big for a Callback's inline buffer.
  // Built before the co_await: g++ 12 destroys a co_await operand's
  // temporaries with non-trivial destructors twice.
  sb::Routine Windup() {
    auto ready = [self = sb::Ref<Attacker>(this), again = sb::Ref<Attacker>(this), this] {
      return self && again && released;
    };
    co_await sb::Wait::Until(std::move(ready));
  }
  sb::Routine Attack() {
    wind = StartRoutine(Windup());
    co_await sb::Wait::Routine(wind);
    co_await sb::Wait::Seconds(0.05f);
    ++hits;
  }
};

struct SteadyAllocationsTest : ::testing::Test {
  sb::World world;
  sb::GameObject& object = world.ActiveScene().CreateObject("Attacker");
  Attacker* attacker = object.AddComponent<Attacker>();
};

TEST_F(SteadyAllocationsTest, RoutinesStartedWaitedOnAndStoppedAllocateNothingOnceWarm) {
  auto round = [&] {
    attacker->released = false;
    attacker->attack = attacker->StartRoutine(attacker->Attack());
    world.StepFrames(2);
    attacker->released = true;
    world.StepFrames(6);
    // And one stopped half-way, nested wait and all.
    attacker->released = false;
    attacker->attack = attacker->StartRoutine(attacker->Attack());
    world.Step(1 / 60.0f);
    attacker->StopRoutine(attacker->wind);
    attacker->StopRoutine(attacker->attack);
    world.Step(1 / 60.0f);
  };
  round();
  round();
  const int hitsBefore = attacker->hits;
  const uint64_t before = tests::HeapAllocations();
  for (int i = 0; i < 20; ++i) round();
  EXPECT_EQ(tests::HeapAllocations() - before, 0u);
  EXPECT_EQ(attacker->hits, hitsBefore + 20);
}

TEST_F(SteadyAllocationsTest, TweensWithBigCallbacksAllocateNothingOnceWarm) {
  sb::Transform& t = object.GetTransform();
  int completed = 0;
  auto round = [&] {
    const sb::Ref<Attacker> self(attacker);
    const std::function<void()> then = [&completed] { ++completed; };
    sb::Tweens::Scale(t, sb::Vec3(2), 0.05f).OnComplete([self, then] {
      if (self) then();
    });
    sb::Tweens::Move(t, sb::Vec3(1), 0.05f).SetDelay(0.02f).OnUpdate([&completed] { (void)completed; });
    world.StepFrames(8);
  };
  round();
  round();
  const uint64_t before = tests::HeapAllocations();
  for (int i = 0; i < 20; ++i) round();
  EXPECT_EQ(tests::HeapAllocations() - before, 0u);
  EXPECT_EQ(completed, 22);
}

TEST(SteadyAllocations, AFreshEventsFirstInvokeAllocatesNothingOnceAnotherHasRun) {
  struct Hit {
    sb::Event<int> damaged;
  };
  int total = 0;
  auto listen = [&](Hit& h, Hit* nested) {
    h.damaged.Add(nullptr, [&total, nested](int d) {
      total += d;
      if (nested) nested->damaged.Invoke(d);  // an invoke inside an invoke
    });
    h.damaged.Add(nullptr, [&total](int d) { total += d; });
  };
  Hit warm, warmInner;
  listen(warmInner, nullptr);
  listen(warm, &warmInner);
  warm.damaged.Invoke(1);

  Hit fresh, freshInner;
  listen(freshInner, nullptr);
  listen(fresh, &freshInner);
  const uint64_t before = tests::HeapAllocations();
  fresh.damaged.Invoke(2);
  EXPECT_EQ(tests::HeapAllocations() - before, 0u);
  EXPECT_EQ(total, 4 + 8);
}

}  // namespace
