#include "engine/ui/label.h"

#include <algorithm>

#include "engine/data/registry.h"

namespace sb {

void Label::SetTextScale(float scale) { _textScale = std::clamp(scale, 1.0f, 2.0f); }

float Label::EffectiveSize() const {
  const float plain = PlainSize();
  return _textScale == 1 ? plain : ScaledSize(plain);
}

float Label::PlainSize() const {
  if (!_autoFit || _wrap) return _size;
  Font* font = Font::Default();
  if (!font) return _size;
  float width = Rect().LocalRect().width;
  float w = font->MeasureWidth(_text, _size);
  if (w <= width || w <= 0) return _size;
  return std::max(_size * 0.5f, _size * width / w);
}

namespace {

// The extent of the text's glyphs laid out at a size.
Vec2 Extent(const Font& font, const std::string& text, float size, const sb::Rect& rect, TextAlign align, bool wrap) {
  static std::vector<GlyphQuad> quads;  // main thread only; kept so a frame allocates nothing
  font.Layout(text, size, rect, align, wrap, quads);
  if (quads.empty()) return Vec2(0);
  Vec2 lo(1e30f), hi(-1e30f);
  for (const GlyphQuad& q : quads) lo = glm::min(lo, q.rect.Min()), hi = glm::max(hi, q.rect.Max());
  return hi - lo;
}

}  // namespace

// Rejected: scaling every label by the factor regardless of its rect. The
// screens were laid out for the plain size, and a title grown past its
// panel or a price over its coin is less legible, not more.
float Label::ScaledSize(float plain) const {
  Font* font = Font::Default();
  if (!font || _text.empty()) return plain * _textScale;
  const sb::Rect rect = Rect().LocalRect();
  const Vec2 base = Extent(*font, _text, plain, rect, _alignment, _wrap);
  if (base.x <= 0 || base.y <= 0) return plain;
  const Vec2 room(std::max(rect.width, base.x), std::max(rect.height, base.y));
  if (!_wrap) return plain * std::max(1.0f, std::min({_textScale, room.x / base.x, room.y / base.y}));
  // Wrapped lines break anew at each size: try smaller steps until the block fits.
  for (float scale = _textScale; scale > 1; scale *= 0.94f) {
    const Vec2 e = Extent(*font, _text, plain * scale, rect, _alignment, _wrap);
    if (e.x <= room.x + 0.01f && e.y <= room.y + 0.01f) return plain * scale;
  }
  return plain;
}

void Label::BuildGlyphs(std::vector<GlyphQuad>& out) const {
  // Cleared first, so an early return leaves no old quads.
  out.clear();
  Font* font = Font::Default();
  if (!font || _text.empty()) return;
  font->Layout(_text, EffectiveSize(), Rect().LocalRect(), _alignment, _wrap, out);
}

void Label::Reflect(TypeBuilder<Label>& t) {
  t.Field("_text", &Label::_text)
      .Field("_size", &Label::_size)
      .Field("_alignment", &Label::_alignment)
      .Field("_wrap", &Label::_wrap)
      .Field("_autoFit", &Label::_autoFit)
      .Field("_outline", &Label::_outline);
}

}  // namespace sb
