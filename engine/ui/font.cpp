/*
 * Turns a TrueType file into a glyph table with a texture atlas, and turns text into positioned
 * quads that sample it. Metrics are kept at kBakeSize pixels, and measuring and layout scale them
 * by size / kBakeSize, so one atlas serves every text size. A shared default font is kept as well
 * and loaded again when the wanted path changes.
 */
#include "engine/ui/font.h"

#include <cstdlib>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/data/files.h"

namespace sb {

static std::string& DefaultPathSetting() {
  static std::string path;
  return path;
}

// A view, so that Default() can check every frame which font is wanted
// without building a string.
static std::string_view DefaultPathView() {
  // An explicit setting wins over the environment, which wins over the built-in path. The view
  // points into whichever string was chosen, so it must not be kept across a change of the
  // setting.
  if (!DefaultPathSetting().empty()) return DefaultPathSetting();
  if (const char* env = std::getenv("SKYBRAWL_FONT"); env && *env) return env;
#ifdef __ANDROID__
  return "fonts/DejaVuSans.ttf";  // in the package's assets, read through SDL's file streams
#endif
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::string Font::DefaultPath() { return std::string(DefaultPathView()); }

void Font::SetDefaultPath(std::string path) { DefaultPathSetting() = std::move(path); }

// Returns null on failure and fills error only if the caller passed one.
std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  std::string bytes, why;
  if (!Files::Read(path, bytes, why)) {
    if (error) *error = "font file '" + path + "' cannot be opened (" + why + ")";
    return nullptr;
  }
  std::vector<unsigned char> data(bytes.begin(), bytes.end());
  stbtt_fontinfo info;
  // The empty check comes first because the next calls read the bytes. info keeps pointing into
  // data, which must therefore outlive its use.
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    if (error) *error = "font file '" + path + "' is not a TrueType font";
    return nullptr;
  }
  // Codes 32 to 255 are baked, so a glyph's index is its code minus 32, which Find relies on.
  constexpr int kW = 1024, kH = 1024, kFirst = 32, kCount = 224;
  std::vector<unsigned char> bitmap(kW * kH);
  std::vector<stbtt_packedchar> chars(kCount);
  stbtt_pack_context pack;
  stbtt_PackBegin(&pack, bitmap.data(), kW, kH, 0, 2, nullptr);
  // 2x horizontal oversampling keeps small labels crisp when scaled down.
  stbtt_PackSetOversampling(&pack, 2, 2);
  stbtt_PackFontRange(&pack, data.data(), 0, kBakeSize, kFirst, kCount, chars.data());
  stbtt_PackEnd(&pack);

  auto font = std::make_unique<Font>();
  float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  font->_ascent = ascent * scale;
  font->_descent = descent * scale;
  font->_lineGap = gap * scale;
  for (const stbtt_packedchar& c : chars) {
    Glyph g;
    g.x0 = c.xoff, g.x1 = c.xoff2;
    // The packer's y grows downwards and the layout's upwards, so the offsets swap and change
    // sign: yoff -20 and yoff2 5 become y0 -5 and y1 20.
    g.y0 = -c.yoff2, g.y1 = -c.yoff;
    g.u0 = c.x0 / static_cast<float>(kW), g.u1 = c.x1 / static_cast<float>(kW);
    // The atlas is stored bottom row first, as GL reads it.
    g.v0 = 1.0f - c.y1 / static_cast<float>(kH), g.v1 = 1.0f - c.y0 / static_cast<float>(kH);
    g.advance = c.xadvance;
    font->_glyphs.push_back(g);
  }
  // The RGBA atlas (four times the glyph bitmap) is made when a label is
  // first drawn; a headless run only lays text out.
  font->_atlas.SetPainter(kW, kH, [bitmap = std::move(bitmap)](std::vector<uint8_t>& px) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Rows are flipped to match the v coordinates above: bitmap row 0 lands in row 1023. The
        // texel is white with the glyph's coverage in alpha, so a text colour can tint it.
        uint8_t* p = &px[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = bitmap[static_cast<size_t>(y) * kW + x];
      }
  });
  font->_atlas.SetWrap(TextureWrap::Clamp);
  return font;
}

namespace {
struct DefaultFont {
  std::unique_ptr<Font> font;
  std::string loadedFrom;
};
DefaultFont& DefaultFontStorage() {
  static DefaultFont d;
  return d;
}
}  // namespace

Font* Font::Default() {
  DefaultFont& d = DefaultFontStorage();
  const std::string_view path = DefaultPathView();
  // A reload destroys the old font, so pointers from earlier calls become invalid. A failed load
  // leaves null, and the next call tries again.
  if (!d.font || d.loadedFrom != path) {
    d.loadedFrom = path;
    d.font = Load(d.loadedFrom);
  }
  return d.font.get();
}

void Font::DropDefault() {
  DefaultFontStorage().font.reset();
  DefaultFontStorage().loadedFrom.clear();
}

const Font::Glyph* Font::Find(uint32_t cp) const {
  // '?' is code 63, entry 31, so the table must already be filled.
  if (cp < 32 || cp >= 32 + _glyphs.size()) cp = '?';
  return &_glyphs[cp - 32];
}

// Latin-1 is all the game writes; other code points show as '?'.
static uint32_t NextCodepoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
  // The lead byte's length bits are masked off, then each following byte adds six bits: C3 A9
  // gives 3, then 3 * 64 + 41 = 233. A sequence cut short stops at the end of the text.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

float Font::MeasureWidth(std::string_view text, float size) const {
  float w = 0;
  for (size_t i = 0; i < text.size();) w += Find(NextCodepoint(text, i))->advance;
  return w * size / kBakeSize;
}

void Font::Layout(std::string_view text, float size, const Rect& rect, TextAlign align, bool wrap,
                  std::vector<GlyphQuad>& out) const {
  out.clear();
  if (_glyphs.empty()) return;
  // Lines: explicit breaks, then word wrap. Walked twice (to count them for
  // the vertical alignment, then to place them), so no list is kept.
  auto forEachLine = [&](auto&& take) {
    size_t start = 0;
    // Running to i == text.size() takes the last line without a closing newline; empty text counts
    // as one empty line.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\n') {
        std::string_view line = text.substr(start, i - start);
        while (wrap && MeasureWidth(line, size) > rect.width && line.size() > 1) {
          size_t cut = line.size();
          // Steps back one space at a time until the part before it fits. With "aa bb cc", cut
          // goes from 8 to 5, then to 2 if "aa bb" is still too wide.
          while (cut > 0 && MeasureWidth(line.substr(0, cut), size) > rect.width) {
            size_t sp = line.rfind(' ', cut - 1);
            if (sp == std::string_view::npos || sp == 0) break;
            cut = sp;
          }
          // With no space to break at, the word stays whole and overflows the rect.
          if (cut == line.size() || cut == 0) break;
          take(line.substr(0, cut));
          // Skips the space at the break, so the next line doesn't start with it.
          line = line.substr(cut + 1);
        }
        take(line);
        start = i + 1;
      }
    }
  };
  size_t lineCount = 0;
  forEachLine([&](std::string_view) { ++lineCount; });
  int a = static_cast<int>(align);
  // The enum must run row by row, left to right: value 5 gives h 2 and v 1, right and middle.
  int h = a % 3, v = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  float lineH = LineHeight(size);
  float blockH = lineH * static_cast<float>(lineCount) - (_lineGap * size / kBakeSize);
  // y grows upwards, so top is the block's upper edge: in a rect at y 0 of height 100, a block of
  // 40 starts at 100, 70 or 40.
  float top = v == 0 ? rect.y + rect.height : v == 1 ? rect.y + (rect.height + blockH) * 0.5f : rect.y + blockH;
  float k = size / kBakeSize;
  size_t li = 0;
  forEachLine([&](std::string_view line) {
    float w = MeasureWidth(line, size);
    float x = h == 0 ? rect.x : h == 1 ? rect.x + (rect.width - w) * 0.5f : rect.x + rect.width - w;
    float baseline = top - Ascent(size) - lineH * static_cast<float>(li++);
    for (size_t i = 0; i < line.size();) {
      const Glyph* g = Find(NextCodepoint(line, i));
      // A glyph without width, such as a space, adds no quad but still moves x on.
      if (g->x1 > g->x0)
        out.push_back({{x + g->x0 * k, baseline + g->y0 * k, (g->x1 - g->x0) * k, (g->y1 - g->y0) * k},
                       {g->u0, g->v0, g->u1 - g->u0, g->v1 - g->v0}});
      x += g->advance * k;
    }
  });
}

}  // namespace sb
