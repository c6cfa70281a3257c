/*
 * Checks how a crate item takes hits and shows its death, and how the push and dissolve effects
 * run over time. The crate comes from its real prefab and is struck by stand-alone killers of a
 * chosen kind, because the kind decides which death is shown. A death takes two calls, TakeAttack
 * and then Die; one kind also waits for a later contact. The effects are looked up by type in the
 * scene, since they leave the crate when they play.
 */
#include <gtest/gtest.h>

#include "combat/fight_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "game/combat/damaged_push_effect.h"
#include "game/combat/item_abbility_target.h"
#include "game/enemies/devided_model_controller.h"
#include "game/enemies/devided_model_part.h"
#include "game/enemies/disintegration_effect.h"

namespace fight_test {
namespace {

using game::AbbilityKind;
using game::ItemAbbilityTarget;

// The crate of the levels, at (0, 0.5, 3), resting on a floor, its body
// held still so only what the test does moves it.
struct Items : FightLevel {
  // The base step goes first, because Build needs its registered types and loaded layers. Calling
  // this again points item at a newly built crate.
  void SetUp() override {
    FightLevel::SetUp();
    Build(R"({"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
               "components": [{"type": "BoxCollider", "fields": {"_size": [30, 1, 30]}}]},
             {"prefab": "prefabs/items/crate.json", "name": "Crate", "transform": {"position": [0, 0.5, 3]}})");
    item = &Get<ItemAbbilityTarget>("Crate");
    item->Rigidbody()->SetIsKinematic(true);
    Step();
  }
  KindAbbility& Killer(AbbilityKind kind, int damage = 10) {
    auto* a = world.ActiveScene().CreateObject("Killer").AddComponent<KindAbbility>();
    a->kind = kind;
    a->damage = damage;
    return *a;
  }
  game::DisintegrationEffect& Dissolve() {
    // The true argument includes inactive objects, which the effect is until it plays.
    return *world.ActiveScene().FindObjectOfType<game::DisintegrationEffect>(true);
  }
  game::DevidedModelController& Pieces() {
    return *world.ActiveScene().FindObjectOfType<game::DevidedModelController>(true);
  }
  ItemAbbilityTarget* item = nullptr;
};

TEST_F(Items, AHitToExactlyZeroTurnsTheColliderIntoATriggerBypassingHitsDoNot) {
  item->SetHealth(5);
  // 5 health against 10 damage stops at 0, not -5. Dropping to zero makes the collider a trigger,
  // but death waits for Die.
  item->TakeAttack(&Killer(AbbilityKind::FistPunch));
  EXPECT_EQ(item->Health(), 0);
  EXPECT_TRUE(item->Collider()->IsTrigger());
  EXPECT_FALSE(item->IsDead()) << "health 0 alone is not death";

  // Solid again and back to 5 health, so a trigger seen afterwards could only come from the second
  // hit.
  item->Collider()->SetIsTrigger(false);
  item->SetHealth(5);
  item->TakeDamage(&Killer(AbbilityKind::Wings));  // the wings and a burn bypass TakeAttack
  EXPECT_EQ(item->Health(), 0);
  EXPECT_FALSE(item->Collider()->IsTrigger());
}

TEST_F(Items, EachKillerShowsItsOwnDeath) {
  struct Case {
    AbbilityKind kind;
    bool dissolves;
  };
  const Case cases[] = {{AbbilityKind::Lasers, true},
                        {AbbilityKind::Fireball, false},
                        {AbbilityKind::FistPunch, false},
                        {AbbilityKind::Wings, false}};
  for (const Case& c : cases) {
    // A dead crate cannot serve the next case, so each one builds the level afresh, on top of the
    // framework's own SetUp call.
    SetUp();
    KindAbbility& killer = Killer(c.kind, 1000);
    item->TakeAttack(&killer);
    item->Die(&killer);
    EXPECT_TRUE(item->IsDead());
    // A dissolving kill hides the crate itself and leaves the effect to be seen; the other kinds
    // leave the crate visible.
    EXPECT_EQ(item->GetGameObject().ActiveSelf(), !c.dissolves) << static_cast<int>(c.kind);
    EXPECT_EQ(Dissolve().GetGameObject().ActiveSelf(), c.dissolves);
    EXPECT_FALSE(Pieces().GetGameObject().ActiveSelf());
    if (c.dissolves) {
      // A child of the hidden crate would be hidden with it, so the effect needs to have no
      // parent.
      EXPECT_EQ(Dissolve().GetTransform().Parent(), nullptr) << "detached, keeping its place";
      EXPECT_NEAR(Dissolve().GetTransform().Position().z, 3, 1e-4f);
    } else {
      // Left lying where it died: solid again, so it does not sink through the floor.
      EXPECT_FALSE(item->Collider()->IsTrigger());
      // Lets the body fall freely for a second. Resting on the floor its centre is near 0.5, so
      // 0.3 leaves room for settling while still catching a crate that sinks.
      item->Rigidbody()->SetIsKinematic(false);
      Step(60);
      EXPECT_GT(item->GetTransform().Position().y, 0.3f);
    }
  }
}

TEST_F(Items, ATentaclesKillBurstsAtTheFirstTriggerContactOnlyOnce) {
  KindAbbility& tentacles = Killer(AbbilityKind::Tentacles, 1000);
  // The floor's top is at y 0, so the raised crate touches nothing and the burst stays pending.
  item->GetTransform().SetPosition({0, 2, 3});  // held up off the floor, as a tentacle holds it
  item->TakeAttack(&tentacles);
  item->Die(&tentacles);
  // Die leaves a callback here instead of playing an effect; the first contact is what sets it
  // off.
  ASSERT_TRUE(item->OnCollided);
  Step(5);
  EXPECT_TRUE(item->GetGameObject().ActiveSelf()) << "armed, nothing played yet";

  // Whatever it touches next: here a crate thrown into a wall.
  world.ActiveScene().CreateObject("Wall").AddComponent<sb::BoxCollider>()->SetSize(sb::Vec3(4, 4, 0.5f));
  // Placed right over the crate, so the following steps report a contact.
  world.ActiveScene().Find("Wall")->GetTransform().SetPosition({0, 2, 3});
  Step(2);
  EXPECT_FALSE(item->GetGameObject().ActiveSelf());
  game::DevidedModelController& pieces = Pieces();
  EXPECT_TRUE(pieces.GetGameObject().ActiveSelf());
  EXPECT_EQ(pieces.GetTransform().Parent(), nullptr);
  ASSERT_EQ(pieces.Parts().size(), 8u);
  // The pieces must be visible, moved by physics and able to collide, or they would hang in the
  // air or fall through the floor.
  for (const auto& part : pieces.Parts()) {
    EXPECT_TRUE(part->GetGameObject().ActiveSelf());
    EXPECT_FALSE(part->Rigidbody()->IsKinematic());
    EXPECT_TRUE(part->Collider()->Enabled());
  }
  EXPECT_FALSE(Dissolve().GetGameObject().ActiveSelf());
}

TEST(PushEnd, SlidesHorizontallyByTheHorizontalPartOfTheUnitDirection) {
  struct Case {
    sb::Vec3 target;
    sb::Vec3 expected;
  };
  const float h = 1.0f / std::sqrt(2.0f);
  const Case cases[] = {
      {{1, 1, 0}, {1 + 2 * h, 1, 0}},  // 1 away and 1 above: 0.71 of the power
      {{0, 0, 3}, {0, 0, 5}},      // level: the whole power
      {{0, 5, 0}, {0, 5, 0}},      // straight above: nowhere to slide
      {{0, 0, 0}, {0, 0, 0}},      // on top of the effect: a zero direction stays zero
  };
  for (const Case& c : cases) {
    const sb::Vec3 end = game::DamagedPushEffect::PushEnd(sb::Vec3(0), c.target, c.target, 2);
    EXPECT_NEAR(glm::distance(end, c.expected), 0, 1e-5f) << c.target.x << "," << c.target.y << "," << c.target.z;
  }
}

// From the hero at the origin to {1, 1, 0} is 45 degrees up, so power 3 carries x to 1 + 3 * 0.71,
// about 3.12. After 3 frames the target is still on its way; after 13 it must have arrived.
TEST_F(FightLevel, APushSlidesTheTargetToItsEndPointOverTheDuration) {
  Build(Probe("Target", {1, 1, 0}));
  auto* push = Object("Hero").AddComponent<game::DamagedPushEffect>();
  push->SetPushPower(3);
  Step();
  push->Push(&Get("Target"));
  Step(3);
  const float x = Object("Target").GetTransform().Position().x;
  EXPECT_GT(x, 1.0f);
  EXPECT_LT(x, 1 + 3 / std::sqrt(2.0f));
  Step(10);
  EXPECT_NEAR(Object("Target").GetTransform().Position().x, 1 + 3 / std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(Object("Target").GetTransform().Position().y, 1, 1e-5f);
}

TEST_F(FightLevel, ADissolveRunsAmountOnTheRenderersOwnMaterialsThenHides) {
  Build(R"({"prefab": "prefabs/items/crate.json", "name": "Crate"})");
  Step();
  auto& effect = *world.ActiveScene().FindObjectOfType<game::DisintegrationEffect>(true);
  auto* renderer = effect.GetGameObject().GetComponent<sb::MeshRenderer>();
  // Detached before playing, as in a real death, so the effect does not depend on the crate's
  // state.
  effect.GetTransform().SetParent(nullptr, true);
  effect.Play();
  sb::Material* shared = renderer->GetSharedMaterial();  // slots fill once the object first wakes
  ASSERT_TRUE(shared);
  Step();
  const float early = renderer->GetMaterial()->GetFloat("_Amount", -1);
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 0.1f);
  EXPECT_EQ(shared->GetFloat("_Amount", -1), 0) << "the shared asset is never touched";
  // StepUntil gives -1 on a timeout, which would fail the comparison below. One frame has already
  // passed before counting starts, hence the tolerance of two frames.
  const int frames = StepUntil([&] { return !effect.GetGameObject().ActiveSelf(); });
  EXPECT_NEAR(frames * kFrame, effect.Duration(), 2 * kFrame);
  // The effect must not hide before the amount has run its full course.
  EXPECT_GE(renderer->GetMaterial()->GetFloat("_Amount", -1), 1);
}

}  // namespace
}  // namespace fight_test
