/*
 * Works out which part of an image's rect a fill shows. FillCovers answers for one point, given as
 * a fraction of the rect; FilledLocalRect gives the bounds in local space. Both read the same
 * type, method, origin and amount.
 */
#include "engine/ui/image.h"

#include "engine/data/registry.h"

namespace sb {

bool Image::FillCovers(Vec2 f) const {
  if (_type != ImageType::Filled) return true;
  if (_fillAmount >= 1) return true;
  if (_fillAmount <= 0) return false;
  switch (_fillMethod) {
    case FillMethod::Horizontal: return _fillOrigin == 1 ? f.x >= 1 - _fillAmount : f.x <= _fillAmount;
    case FillMethod::Vertical: return _fillOrigin == 1 ? f.y >= 1 - _fillAmount : f.y <= _fillAmount;
    case FillMethod::Radial360: {
      Vec2 d = f - Vec2(0.5f);
      // The centre has no angle, so any partial sweep counts it as covered.
      if (d == Vec2(0)) return true;
      // Angle of d measured clockwise from straight down, then turned to the origin side.
      float a = std::atan2(-d.x, -d.y);  // 0 at bottom, growing clockwise (toward the left, then top)
      // Where each origin sits on that clockwise-from-bottom scale.
      static constexpr float kOriginTurn[4] = {0, 1.5f * kPi, kPi, 0.5f * kPi};
      // The mask keeps the index within the four entries: origin 5 reads entry 1.
      float originTurn = kOriginTurn[_fillOrigin & 3];
      float t = a - originTurn;
      if (!_clockwise) t = -t;
      t = std::fmod(t, 2 * kPi);
      if (t < 0) t += 2 * kPi;
      // Origin 2, clockwise, amount 0.5: the middle of the right edge gives 0.25 and is covered,
      // the left's 0.75 is not.
      return t / (2 * kPi) < _fillAmount;
    }
  }
  return true;
}

sb::Rect Image::FilledLocalRect() const {
  sb::Rect r = Rect().LocalRect();
  // A radial wedge is no rectangle, so it gets the full rect.
  if (_type != ImageType::Filled || _fillMethod == FillMethod::Radial360) return r;
  if (_fillMethod == FillMethod::Horizontal) {
    float w = r.width * _fillAmount;
    return {_fillOrigin == 1 ? r.x + r.width - w : r.x, r.y, w, r.height};
  }
  float h = r.height * _fillAmount;
  return {r.x, _fillOrigin == 1 ? r.y + r.height - h : r.y, r.width, h};
}

void Image::SetNativeSize() {
  if (Sprite* s = _sprite.Get()) Rect().SetSize(s->pixelSize);
}

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("_sprite", &Image::_sprite)
      .Field("_type", &Image::_type)
      .Field("_fillMethod", &Image::_fillMethod)
      .Field("_fillOrigin", &Image::_fillOrigin)
      .Field("_fillClockwise", &Image::_clockwise)
      .Field("_fillAmount", &Image::_fillAmount)
      .Field("_preserveAspect", &Image::_preserveAspect);
}

}  // namespace sb
