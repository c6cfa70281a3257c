#pragma once
// Small scenes built in code for the physics tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/time/time.h"
#include "engine/physics/physics.h"

namespace sb::test {

// Counts the contact callbacks its object receives, with the other side's name.
class ContactRecorder : public Component {
 public:
  std::vector<std::string> triggerEnters, triggerExits, collisionEnters, collisionExits;
  Collision lastCollision;
  void OnTriggerEnter(Collider& other) override { triggerEnters.push_back(other.GetGameObject().Name()); }
  void OnTriggerExit(Collider& other) override { triggerExits.push_back(other.GetGameObject().Name()); }
  bool WantsCollisions() const override { return true; }
  void OnCollisionEnter(Collision& c) override {
    collisionEnters.push_back(c.gameObject->Name());
    lastCollision = c;
  }
  void OnCollisionExit(Collision& c) override { collisionExits.push_back(c.gameObject->Name()); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  World world;
  Scene& scene = world.ActiveScene();

  PhysicsWorld& Physics() { return scene.GetSystem<PhysicsWorld>(); }

  GameObject& Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1), Transform* parent = nullptr) {
    GameObject& go = scene.CreateObject(name, parent);
    go.GetTransform().SetPosition(position);
    go.AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  GameObject& Ball(const std::string& name, Vec3 position, float radius = 0.5f) {
    GameObject& go = scene.CreateObject(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<SphereCollider>()->SetRadius(radius);
    return go;
  }
  // A static floor whose top is at y = 0.
  GameObject& Floor(Vec3 size = Vec3(40, 1, 40)) { return Box("Floor", Vec3(0, -0.5f * size.y, 0), size); }
  // Runs whole fixed steps (one frame of 0.02 s each).
  void Steps(int n) { world.StepFrames(n, Time::FixedDeltaTime()); }
};

}  // namespace sb::test
