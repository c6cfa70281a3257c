/*
 * Keeps a sphere's radius non-negative and turns it into a Bullet shape or a triangle mesh.
 * Loading and SetRadius check the radius before it is used, and MakeShape checks it again before
 * building. The mesh and the shape scale the radius by the same rule, so they agree in size.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/data/registry.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/collider_bullet.h"
#include "engine/services/log.h"

namespace sb {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  ReflectCollider(t);
  t.Field("_radius", &SphereCollider::_radius);
  // Zero passes here, in SetRadius and in MakeShape; a value below it is refused.
  t.CustomRead([](SphereCollider& c, const Json&, ReadContext& ctx) {
    if (c._radius < 0) return ctx.FailMessage("SphereCollider '_radius' must not be negative");
    if (!WithinWorld(Vec3(c._radius)) || !WithinWorld(c.Center()))
      return ctx.FailMessage("SphereCollider '_radius' and '_center' must stay within the world (" + WorldText() + ")");
    return true;
  });
}

void SphereCollider::SetRadius(float radius) {
  // A refused value leaves the old radius in place and does not announce a shape change.
  if (radius < 0) {
    Log::Error("SphereCollider on '" + detail::ObjectPath(GetGameObject()) + "': negative radius refused");
    return;
  }
  _radius = radius;
  ShapeChanged();
}

static float MaxAbs(Vec3 s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }

bool SphereCollider::MakeShape(Vec3 s, detail::ColliderBullet& out, std::string& error) const {
  if (_radius < 0) {
    error = "negative radius";
    return false;
  }
  out.shape = std::make_unique<btSphereShape>(_radius * MaxAbs(s));
  return true;
}

void SphereCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const Transform& t = GetTransform();
  const Vec3 c = t.TransformPoint(Center());
  const float r = _radius * MaxAbs(t.LossyScale());
  constexpr int kRings = 6, kSegments = 8;
  // Indices start after the vertices already in the list, so several meshes can be appended to one
  // pair of vectors.
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i <= kRings; ++i) {
    float phi = kPi * i / kRings;
    for (int j = 0; j < kSegments; ++j) {
      float th = 2 * kPi * j / kSegments;
      vertices.push_back(c + r * Vec3(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)));
    }
  }
  for (int i = 0; i < kRings; ++i)
    for (int j = 0; j < kSegments; ++j) {
      // The modulo joins the last segment to the first: with j = 7, b uses column 0.
      int a = base + i * kSegments + j, b = base + i * kSegments + (j + 1) % kSegments;
      int c2 = a + kSegments, d = b + kSegments;
      indices.insert(indices.end(), {a, b, c2, b, d, c2});
    }
}

}  // namespace sb
