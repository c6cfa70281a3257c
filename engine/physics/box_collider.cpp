/*
 * Gives a box its two geometric forms: a Bullet shape for physics, and twelve triangles appended
 * to a caller's buffers. The size arrives through reading or SetSize, and both refuse negative
 * components but accept zero. SetSize stores the value before calling ShapeChanged, and a refused
 * size leaves the old one in place.
 */
#include "engine/physics/box_collider.h"

#include "engine/data/registry.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/collider_bullet.h"
#include "engine/services/log.h"

namespace sb {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  ReflectCollider(t);
  t.Field("_size", &BoxCollider::_size);
  t.CustomRead([](BoxCollider& c, const Json&, ReadContext& ctx) {
    if (c._size.x < 0 || c._size.y < 0 || c._size.z < 0)
      return ctx.FailMessage("BoxCollider '_size' must not be negative");
    if (!WithinWorld(c._size) || !WithinWorld(c.Center()))
      return ctx.FailMessage("BoxCollider '_size' and '_center' must stay within the world (" + WorldText() + ")");
    return true;
  });
}

void BoxCollider::SetSize(Vec3 size) {
  if (size.x < 0 || size.y < 0 || size.z < 0) {
    Log::Error("BoxCollider on '" + detail::ObjectPath(GetGameObject()) + "': negative size refused");
    return;
  }
  _size = size;
  ShapeChanged();
}

bool BoxCollider::MakeShape(Vec3 s, detail::ColliderBullet& out, std::string& error) const {
  if (_size.x < 0 || _size.y < 0 || _size.z < 0) {
    error = "negative size";
    return false;
  }
  // Scale is taken by magnitude, so a mirrored object still gets positive half extents.
  Vec3 half = 0.5f * _size * glm::abs(s);
  auto shape = std::make_unique<btBoxShape>(detail::ToBt(half));
  // Bullet keeps its margin inside the box; thin boxes need a thinner margin.
  float m = std::min({half.x, half.y, half.z, 0.04f});
  // Half extents of 0.5, 0.01 and 0.5 give a margin of 0.01; a box flat on one axis still gets
  // 0.001.
  shape->setMargin(std::max(m, 0.001f));
  out.shape = std::move(shape);
  return true;
}

void BoxCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const Transform& t = GetTransform();
  // Indices are offset by the vertices already present, so several colliders can share one pair of
  // buffers.
  const int base = static_cast<int>(vertices.size());
  Vec3 h = 0.5f * _size;
  // Corner 5, binary 101, is at +x, -y, +z.
  for (int i = 0; i < 8; ++i)
    vertices.push_back(t.TransformPoint(Center() + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z)));
  // Corner i has x from bit 0, y from bit 1, z from bit 2; faces wound outward.
  static const int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                    {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (auto& f : kFaces)
    for (int k : f) indices.push_back(base + k);
}

}  // namespace sb
