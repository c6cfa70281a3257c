#pragma once
// Vectors, quaternions and the few helpers the engine and the game share.
// Axes: +x right, +y up, +z forward. Euler angles are degrees, applied about
// z, then x, then y (so q = qy * qx * qz).

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Mat3 = glm::mat3;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// RGBA in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color FromVec4(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Whether two values hold the same bits: what a setter would store again,
// or a cache was worked out from (+0 and -0 differ, a NaN equals itself).
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

// Rotation from Euler degrees (z first, then x, then y).
Quat QuatFromEuler(Vec3 eulerDegrees);
// Euler degrees of a rotation, each in [0, 360).
Vec3 EulerFromQuat(Quat q);
// Rotation whose +z points along forward and whose +y is as close to up as possible.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// Shortest rotation taking direction from onto direction to.
Quat FromToRotation(Vec3 from, Vec3 to);
// Rotates from toward to by at most maxDegrees.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Angle between two rotations, degrees.
float AngleBetween(Quat a, Quat b);
// Unsigned angle between two vectors, degrees (0 when either is zero).
float Angle(Vec3 a, Vec3 b);
// Signed angle from a to b around axis, degrees in [-180, 180].
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis);
// Moves current toward target by at most maxDelta.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
// Normalised vector, or zero for a (near) zero vector.
Vec3 SafeNormalize(Vec3 v);

}  // namespace sb
