/*
 * Turns a radius, a full height and an axis into a Bullet capsule for physics and a simple prism
 * of triangles. Values arrive through reading or the setters, which refuse negative sizes and axes
 * outside 0 to 2; an accepted setter call ends in ShapeChanged. In both geometry methods a is the
 * long axis, and b and c are the two across it.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/data/registry.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/collider_bullet.h"
#include "engine/services/log.h"

namespace sb {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  ReflectCollider(t);
  t.Field("_radius", &CapsuleCollider::_radius)
      .Field("_height", &CapsuleCollider::_height)
      .Field("_direction", &CapsuleCollider::_direction);
  t.CustomRead([](CapsuleCollider& c, const Json&, ReadContext& ctx) {
    if (c._radius < 0 || c._height < 0)
      return ctx.FailMessage("CapsuleCollider '_radius' and '_height' must not be negative");
    if (!WithinWorld(Vec3(c._radius, c._height, 0)) || !WithinWorld(c.Center()))
      return ctx.FailMessage("CapsuleCollider '_radius', '_height' and '_center' must stay within the world (" +
                             WorldText() + ")");
    if (c._direction < 0 || c._direction > 2)
      return ctx.FailMessage("CapsuleCollider '_direction' must be 0 (x), 1 (y) or 2 (z)");
    return true;
  });
}

void CapsuleCollider::SetRadius(float radius) {
  if (radius < 0) {
    Log::Error("CapsuleCollider on '" + detail::ObjectPath(GetGameObject()) + "': negative radius refused");
    return;
  }
  _radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (height < 0) {
    Log::Error("CapsuleCollider on '" + detail::ObjectPath(GetGameObject()) + "': negative height refused");
    return;
  }
  _height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::Error("CapsuleCollider on '" + detail::ObjectPath(GetGameObject()) + "': direction must be 0, 1 or 2");
    return;
  }
  _direction = axis;
  ShapeChanged();
}

bool CapsuleCollider::MakeShape(Vec3 s, detail::ColliderBullet& out, std::string& error) const {
  // The direction indexes the scale vector below, so its range has to be checked first.
  if (_radius < 0 || _height < 0 || _direction < 0 || _direction > 2) {
    error = "negative radius or height, or a direction outside 0..2";
    return false;
  }
  s = glm::abs(s);
  const int a = _direction, b = (a + 1) % 3, c = (a + 2) % 3;
  // A capsule's cross section stays round, so the larger of the two scales across the axis sets
  // the radius.
  const float r = _radius * std::max(s[b], s[c]);
  // Bullet takes the length between the cap centres, not the full height. Radius 0.5, height 2
  // along y and scale (1, 3, 2) give r = 1 and a cylinder of 6 - 2 = 4; a height below twice the
  // radius clamps to 0, a sphere.
  const float cylinder = std::max(0.0f, _height * s[a] - 2 * r);
  switch (a) {
    case 0: out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder); break;
    case 2: out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder); break;
    default: out.shape = std::make_unique<btCapsuleShape>(r, cylinder); break;
  }
  return true;
}

// An eight-sided prism over the full height: close enough for baking walkable areas.
void CapsuleCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const Transform& t = GetTransform();
  constexpr int kSides = 8;
  const int a = _direction, b = (a + 1) % 3, c = (a + 2) % 3;
  const int base = static_cast<int>(vertices.size());
  for (int end = 0; end < 2; ++end)
    for (int i = 0; i < kSides; ++i) {
      Vec3 p(0);
      float th = 2 * kPi * i / kSides;
      // A height below the diameter is raised to it, matching the clamp in MakeShape: radius 0.5
      // and height 0.6 put the ends at -0.5 and 0.5.
      p[a] = (end ? 0.5f : -0.5f) * std::max(_height, 2 * _radius);
      p[b] = _radius * std::cos(th);
      p[c] = _radius * std::sin(th);
      vertices.push_back(t.TransformPoint(Center() + p));
    }
  // Vertex i of the first ring pairs with i + 8 of the second; the modulo joins side 7 back to
  // vertex 0.
  for (int i = 0; i < kSides; ++i) {
    int i0 = base + i, i1 = base + (i + 1) % kSides;
    indices.insert(indices.end(), {i0, i1 + kSides, i1, i0, i0 + kSides, i1 + kSides});
  }
  // Each end is closed by a fan of six triangles from its ring's first vertex.
  for (int i = 1; i + 1 < kSides; ++i) {
    indices.insert(indices.end(), {base, base + i, base + i + 1});
    indices.insert(indices.end(), {base + kSides, base + kSides + i + 1, base + kSides + i});
  }
}

}  // namespace sb
