#pragma once
// Image: a sprite (or a plain colour) stretched over the element's rect,
// tinted by its colour. A filled image shows only FillAmount (0..1) of
// itself: horizontally from the left or right, vertically from the bottom
// or top, or radially (a clock sweep from the top, clockwise unless
// FillClockwise is false).

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace sb {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left.

class Image : public Graphic {
 public:
  Sprite* GetSprite() const { return _sprite.Get(); }
  void SetSprite(Sprite* s) { _sprite = s; }
  ImageType Type() const { return _type; }
  void SetType(ImageType t) { _type = t; }
  FillMethod GetFillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod m) { _fillMethod = m; }
  int GetFillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(int o) { _fillOrigin = o; }
  bool FillClockwise() const { return _clockwise; }
  void SetFillClockwise(bool cw) { _clockwise = cw; }
  float FillAmount() const { return _fillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float f) { _fillAmount = Clamp01(f); }
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool on) { _preserveAspect = on; }

  // Whether the fill covers a point given as a fraction (0..1) of the rect;
  // what the drawing shows and what tests check.
  bool FillCovers(Vec2 fraction) const;
  // The rect of the visible part of a horizontal/vertical fill in local space.
  sb::Rect FilledLocalRect() const;
  // Sets the rect's size to the sprite's pixel size.
  void SetNativeSize();

  static void Reflect(TypeBuilder<Image>& t);

 private:
  Ref<Sprite> _sprite;
  ImageType _type = ImageType::Simple;
  FillMethod _fillMethod = FillMethod::Horizontal;
  int _fillOrigin = 0;
  bool _clockwise = true;
  float _fillAmount = 1.0f;
  bool _preserveAspect = false;
};

}  // namespace sb
