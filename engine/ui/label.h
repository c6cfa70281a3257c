#pragma once
// Label: text drawn in the element's rect with the default font (DejaVu
// Sans), at Size() canvas units per line height, aligned and optionally
// wrapped.
//
// The player's text size is one scale for every label (TextScale, 1 by
// default). A larger scale grows each label's text up to that factor, but
// no further than its rect holds (or than the text already overran it at
// the plain size), and never below the plain size, so a tight rect keeps its
// text as it was rather than spilling over its neighbours.

#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace sb {

class Label : public Graphic {
 public:
  Label() { _raycastTarget = false; }
  const std::string& Text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  float Size() const { return _size; }
  void SetSize(float size) { _size = size; }
  TextAlign Alignment() const { return _alignment; }
  void SetAlignment(TextAlign a) { _alignment = a; }
  bool Wrap() const { return _wrap; }
  void SetWrap(bool on) { _wrap = on; }
  // Shrinks the size (down to half) until the text fits its rect's width.
  bool AutoFit() const { return _autoFit; }
  void SetAutoFit(bool on) { _autoFit = on; }
  // A dark rim this many canvas units wide around every glyph (0: none), so
  // a light text reads on a light floor; it fades with the text's alpha.
  float Outline() const { return _outline; }
  void SetOutline(float width) { _outline = width; }

  // Glyph quads in local space; empty if the font is missing.
  void BuildGlyphs(std::vector<GlyphQuad>& out) const;
  // The size actually used after AutoFit and the text scale.
  float EffectiveSize() const;

  // The player's text size for every label: 1 plain, more for large text.
  static float TextScale() { return _textScale; }
  // Clamped to 1..2.
  static void SetTextScale(float scale);

  static void Reflect(TypeBuilder<Label>& t);

 private:
  std::string _text;
  float _size = 36;
  TextAlign _alignment = TextAlign::MiddleCenter;
  bool _wrap = false;
  bool _autoFit = false;
  float _outline = 0;

  // The size at scale 1: _size, or less when AutoFit shrinks it.
  float PlainSize() const;
  // The plain size grown by the text scale within the limits above.
  float ScaledSize(float plain) const;

  static inline float _textScale = 1;
};

}  // namespace sb
