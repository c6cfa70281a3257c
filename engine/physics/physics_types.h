#pragma once
// Plain values shared by the physics components and queries: force modes,
// the trigger rule of queries, hit records and the collision record handed
// to OnCollisionEnter/Exit.

#include <array>
#include <cstdint>

#include "engine/math/math.h"
#include "engine/physics/layers.h"

namespace sb {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How AddForce and AddTorque read their vector.
enum class ForceMode {
  Force,           // newtons, spread over the next fixed step; divided by mass
  Acceleration,    // units/s², spread over the next fixed step; mass ignored
  Impulse,         // newton-seconds, at once; divided by mass
  VelocityChange,  // units/s, at once; mass ignored
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // PhysicsSettings::QueriesHitTriggers()
  Ignore,
  Collide,
};

// Process-wide physics settings (the project's physics defaults).
class PhysicsSettings {
 public:
  // Whether queries with UseGlobal report trigger colliders; true unless set.
  static bool QueriesHitTriggers() { return _queriesHitTriggers; }
  static void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }
  static bool Resolve(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? _queriesHitTriggers : q == QueryTriggerInteraction::Collide;
  }

 private:
  static inline bool _queriesHitTriggers = true;
};

// One hit of a ray or sweep. collider is null when nothing was hit. The
// pointers are valid until the end of the frame (deferred destroys).
struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0};     // world space; zero for a sweep that overlapped at its start
  Vec3 normal{0};    // world space, unit; opposite to the sweep for start overlaps
  float distance = 0;  // units along the ray or sweep; 0 for start overlaps

  Rigidbody* GetRigidbody() const;
  Transform* GetTransform() const;
};

struct ContactPoint {
  Vec3 point{0};   // world space
  Vec3 normal{0};  // world space, pointing from the other collider toward this one
  float separation = 0;  // negative when penetrating
};

// What a component is told about a collision that started or ended. The
// "other" side is the far collider of the pair, as seen from the receiver.
struct Collision {
  static constexpr int kMaxContacts = 4;

  Collider* collider = nullptr;     // the other collider
  Rigidbody* rigidbody = nullptr;   // the body the other collider belongs to, or null
  GameObject* gameObject = nullptr; // the other collider's object
  Transform* transform = nullptr;   // and its transform
  Vec3 relativeVelocity{0};         // units/s, the other's velocity minus ours at the pair's first contact
  int contactCount = 0;             // 0 on exit
  std::array<ContactPoint, kMaxContacts> contacts{};
};

}  // namespace sb
