#pragma once
// Font: a TrueType font baked once into an alpha atlas by stb_truetype,
// with the metrics to lay out labels headless. The default font is DejaVu
// Sans, found at Font::DefaultPath(): $SKYBRAWL_FONT if set, else the
// Debian location of fonts-dejavu-core.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/texture.h"
#include "engine/ui/rect_transform.h"

namespace sb {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// One laid-out glyph: a quad in the label's local space and its atlas uvs.
struct GlyphQuad {
  Rect rect;
  Rect uv;
};

class Font {
 public:
  // The baked size in pixels; labels scale from it.
  static constexpr float kBakeSize = 48.0f;

  // Loads and bakes a font file; null with error set if it cannot.
  static std::unique_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
  // The shared default font, loaded on first use; null if the file is missing.
  static Font* Default();
  // Frees the default font and its atlas (a low-memory notice); the next
  // Default() bakes it again. Labels look the font up on every layout and
  // keep no pointer to it, so this is safe between frames.
  static void DropDefault();
  static std::string DefaultPath();
  static void SetDefaultPath(std::string path);

  Texture& Atlas() { return _atlas; }
  const Texture& Atlas() const { return _atlas; }
  // Width in pixels of one line of text at a size.
  float MeasureWidth(std::string_view text, float size) const;
  float LineHeight(float size) const { return (_ascent - _descent + _lineGap) * size / kBakeSize; }
  float Ascent(float size) const { return _ascent * size / kBakeSize; }
  // Glyph quads for text inside rect (label local space), aligned; text
  // wraps at spaces when wrap is true and breaks at '\n' always.
  void Layout(std::string_view text, float size, const Rect& rect, TextAlign align, bool wrap,
              std::vector<GlyphQuad>& out) const;

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // quad offsets from the pen, pixels at bake size, y up
    float u0, v0, u1, v1;
    float advance;
  };
  const Glyph* Find(uint32_t codepoint) const;
  std::vector<Glyph> _glyphs;  // code points 32..255
  float _ascent = 0, _descent = 0, _lineGap = 0;
  Texture _atlas;
};

}  // namespace sb
