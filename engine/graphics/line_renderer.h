#pragma once
// LineRenderer: a camera-facing strip through a list of points (laser
// beams, aim sights). Width and colour run along the line from its first
// point (0) to its last (1).

#include <vector>

#include "engine/graphics/renderer.h"
#include "engine/math/curves.h"

namespace sb {

class LineRenderer : public Renderer {
 public:
  LineRenderer();

  // Points, in world space unless UseWorldSpace() is false (then in the
  // object's local space).
  int PositionCount() const { return static_cast<int>(_positions.size()); }
  void SetPositionCount(int count);
  void SetPosition(int index, Vec3 p);
  Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& points);
  const std::vector<Vec3>& Positions() const { return _positions; }
  bool UseWorldSpace() const { return _useWorldSpace; }
  void SetUseWorldSpace(bool on) { _useWorldSpace = on; }
  // Point i in world space.
  Vec3 WorldPosition(int index) const;

  // Width in metres at the start and the end (linear between).
  float StartWidth() const { return _startWidth; }
  float EndWidth() const { return _endWidth; }
  void SetWidth(float start, float end) { _startWidth = start, _endWidth = end; }
  void SetStartWidth(float w) { _startWidth = w; }
  void SetEndWidth(float w) { _endWidth = w; }
  // Width at t in 0..1 along the line.
  float WidthAt(float t) const;

  const Gradient& ColorGradient() const { return _gradient; }
  // Copy-assigned: a sight that switches colours keeps its storage.
  void SetColorGradient(const Gradient& g) { _gradient = g; }
  void SetColors(Color start, Color end) { _gradient = Gradient(start, end); }
  Color ColorAt(float t) const { return _gradient.Evaluate(t); }
  // Texture u runs 0..1 along the line (Stretch) or once per metre (Tile).
  bool TileTexture() const { return _tile; }
  void SetTileTexture(bool on) { _tile = on; }

  // Total length in metres of the world-space polyline.
  float Length() const;

  static void Reflect(TypeBuilder<LineRenderer>& t);

 private:
  std::vector<Vec3> _positions;
  bool _useWorldSpace = true;
  float _startWidth = 0.1f, _endWidth = 0.1f;
  Gradient _gradient;
  bool _tile = false;
};

}  // namespace sb
