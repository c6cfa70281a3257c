/*
 * Holds a line's points and measures them: Length reads through WorldPosition, which reads through
 * GetPosition, so the range check and the local-to-world step apply to it too.
 */
#include "engine/graphics/line_renderer.h"

#include "engine/core/game_object.h"
#include "engine/data/registry.h"

namespace sb {

LineRenderer::LineRenderer() : _gradient(Color::White(), Color::White()) { _positions = {Vec3(0), Vec3(0, 0, 1)}; }

// A negative count becomes 0. Growing adds points at the origin; shrinking drops them from the
// end.
void LineRenderer::SetPositionCount(int count) { _positions.resize(static_cast<size_t>(std::max(0, count)), Vec3(0)); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index >= 0 && index < PositionCount()) _positions[index] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < PositionCount() ? _positions[index] : Vec3(0);
}

void LineRenderer::SetPositions(const std::vector<Vec3>& points) { _positions = points; }

// An index out of range counts as (0, 0, 0), which in local mode comes out as the object's own
// position.
Vec3 LineRenderer::WorldPosition(int index) const {
  Vec3 p = GetPosition(index);
  return _useWorldSpace ? p : GetTransform().TransformPoint(p);
}

float LineRenderer::WidthAt(float t) const { return Lerp(_startWidth, _endWidth, Clamp01(t)); }

float LineRenderer::Length() const {
  float len = 0;
  // Starts at 1, so a line of zero or one point has length 0.
  for (int i = 1; i < PositionCount(); ++i) len += glm::length(WorldPosition(i) - WorldPosition(i - 1));
  return len;
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  t.Field("_positions", &LineRenderer::_positions)
      .Field("_useWorldSpace", &LineRenderer::_useWorldSpace)
      .Field("_startWidth", &LineRenderer::_startWidth)
      .Field("_endWidth", &LineRenderer::_endWidth)
      .Field("_gradient", &LineRenderer::_gradient)
      .Field("_tile", &LineRenderer::_tile);
}

}  // namespace sb
