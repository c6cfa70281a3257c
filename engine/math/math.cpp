/*
 * Converts between Euler angles, directions and quaternions, and moves values towards targets by
 * bounded steps. Degenerate input gets a fixed answer instead of a division by zero: near-zero
 * directions give the identity or 0. Cosines and sines are clamped before acos and asin, since
 * rounding past 1 would yield NaN.
 */
#include "engine/math/math.h"

namespace sb {

Quat QuatFromEuler(Vec3 e) {
  Quat qx = glm::angleAxis(e.x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(e.y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(e.z * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

static float Wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which would break the half-open
  // range.
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}

Vec3 EulerFromQuat(Quat q) {
  // R = Ry * Rx * Rz; r(row, col) = m[col][row] in glm's column-major layout.
  Mat3 m = glm::mat3_cast(glm::normalize(q));
  auto r = [&](int row, int col) { return m[col][row]; };
  float sx = std::clamp(-r(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(r(0, 2), r(2, 2));
    z = std::atan2(r(1, 0), r(1, 1));
  } else {
    // Gimbal lock: z and y turn about the same axis, put it all on y.
    z = 0.0f;
    // With z = 0 the first column of Ry * Rx is (cos y, 0, -sin y), which gives y directly.
    y = std::atan2(-r(2, 0), r(0, 0));
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Vec3 SafeNormalize(Vec3 v) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : Vec3(0);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = SafeNormalize(forward);
  if (f == Vec3(0)) return Quat(1, 0, 0, 0);
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along up: pick any right axis perpendicular to forward.
    r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    r = glm::cross(glm::cross(f, r), f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  // The columns are where +x, +y and +z end up; they must be orthonormal and right-handed for
  // quat_cast.
  Mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = SafeNormalize(from), b = SafeNormalize(to);
  if (a == Vec3(0) || b == Vec3(0)) return Quat(1, 0, 0, 0);
  return glm::rotation(a, b);
}

float AngleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = AngleBetween(from, to);
  // Also keeps the division below away from zero. With 90 degrees to go and a limit of 30, t is
  // 1/3.
  if (angle <= 1e-5f) return to;
  float t = std::min(1.0f, maxDegrees / angle);
  return glm::normalize(glm::slerp(from, to, t));
}

float Angle(Vec3 a, Vec3 b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return 0.0f;
  float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) {
  float angle = Angle(a, b);
  float s = glm::dot(axis, glm::cross(a, b));
  // Only the sign comes from axis, not the size. Exactly opposite vectors have a zero cross
  // product and give +180.
  return s < 0 ? -angle : angle;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace sb
