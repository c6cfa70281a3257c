#include "engine/ui/label.h"

#include "engine/data/registry.h"

namespace sb {

float Label::EffectiveSize() const {
  if (!_autoFit || _wrap) return _size;
  Font* font = Font::Default();
  if (!font) return _size;
  float width = Rect().LocalRect().width;
  float w = font->MeasureWidth(_text, _size);
  if (w <= width || w <= 0) return _size;
  return std::max(_size * 0.5f, _size * width / w);
}

void Label::BuildGlyphs(std::vector<GlyphQuad>& out) const {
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
