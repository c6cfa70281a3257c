#pragma once
// Canvas: the root of a UI tree on a RectTransform object. A screen canvas
// covers the screen: its rect is the screen size divided by the scale
// factor, its lower-left corner is the origin of its world space, and one
// canvas unit is ScaleFactor() pixels. The scale factor keeps the layout of
// the reference resolution inside the screen's safe area (the whole screen
// when there are no insets): it blends the safe area's width and height
// ratios to the reference (geometrically) by MatchWidthOrHeight (0 = width,
// 1 = height).
//
// A world canvas is placed by its transform like any 3D object (health
// bars over characters) and drawn with the camera.

#include "engine/core/component.h"
#include "engine/core/system.h"
#include "engine/ui/rect_transform.h"

namespace sb {

template <class T>
class TypeBuilder;
class Graphic;

enum class CanvasMode { ScreenSpace, WorldSpace };

class Canvas : public Component {
 public:
  CanvasMode Mode() const { return _mode; }
  void SetMode(CanvasMode m) { _mode = m; }
  Vec2 ReferenceResolution() const { return _referenceResolution; }
  void SetReferenceResolution(Vec2 r) { _referenceResolution = r; }
  float MatchWidthOrHeight() const { return _match; }
  void SetMatchWidthOrHeight(float m) { _match = m; }
  // Higher draws on top and receives the pointer first.
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int o);

  // Pixels per canvas unit for a screen of the given size (the current one by default).
  float ScaleFactor() const;
  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
  RectTransform& Rect() const { return static_cast<RectTransform&>(GetTransform()); }
  // Screen pixels (origin bottom-left) to canvas units and back.
  Vec2 ScreenToCanvas(Vec2 pixels) const { return pixels / ScaleFactor(); }
  Vec2 CanvasToScreen(Vec2 units) const { return units * ScaleFactor(); }
  // A root canvas is not inside another canvas.
  bool IsRoot() const;

  // Re-fits a screen canvas to the screen (the UI system calls it every frame).
  void FitToScreen();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Canvas>& t);

 private:
  CanvasMode _mode = CanvasMode::ScreenSpace;
  Vec2 _referenceResolution{1080, 1920};
  float _match = 0.5f;
  int _sortingOrder = 0;
  Vec2 _fittedSize{-1};
};

// The scene's enabled canvases (kept by the canvases themselves).
class CanvasList : public System {
 public:
  explicit CanvasList(class Scene&) {}
  void Add(Canvas* c);
  void Remove(Canvas* c);
  const std::vector<Canvas*>& Canvases() const { return _canvases; }
  // Root canvases ordered back to front (sorting order, then enable order).
  // Kept between calls (the pointer router and the renderer ask every
  // frame, and a crowd brings a health bar canvas each) and sorted again
  // only after a canvas comes or goes, changes its sorting order or has
  // its chain of parents changed. It holds until the next call.
  const std::vector<Canvas*>& SortedRoots() const;
  // A canvas's sorting order changed.
  void SortingChanged() { _sortedValid = false; }

 private:
  std::vector<Canvas*> _canvases;
  // For each canvas, a digest of the parents above it when last sorted.
  mutable std::vector<uint64_t> _chains;
  mutable std::vector<Canvas*> _sorted;
  mutable bool _sortedValid = false;
  mutable uint64_t _sortedHierarchy = 0;
};

}  // namespace sb
