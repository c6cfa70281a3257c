#pragma once
// Texture: RGBA8 pixels made in code (the game has no imported art). The
// renderer uploads a texture the first time it is drawn and again whenever
// Version() changes.
//
// A texture may be given a painter instead of pixels: it keeps its size and
// paints itself the first time anything reads or writes its pixels, so a
// picture that a headless run never draws costs neither the time nor the memory.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/assets.h"
#include "engine/math/math.h"

namespace sb {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Linear, Nearest };

class Texture : public Asset {
 public:
  Texture() = default;
  Texture(int width, int height, Color fill = Color::White());

  int Width() const { return _width; }
  int Height() const { return _height; }
  // Row-major from the bottom row up (GL order), 4 bytes a pixel.
  const std::vector<uint8_t>& Pixels() const {
    Paint();
    return _pixels;
  }
  std::vector<uint8_t>& MutablePixels() {
    Paint();
    ++_version;
    return _pixels;
  }
  // Sizes the texture and leaves its pixels to `paint` (given the cleared
  // pixels), which runs on first use.
  void SetPainter(int width, int height, std::function<void(std::vector<uint8_t>&)> paint);
  // Whether the pixels exist yet (false while a painter waits).
  bool Painted() const { return !_painter; }
  void Resize(int width, int height, Color fill = Color::Clear());
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  // Bilinear sample at uv in 0..1 (wraps or clamps per Wrap()).
  Color Sample(Vec2 uv) const;

  TextureWrap Wrap() const { return _wrap; }
  void SetWrap(TextureWrap w) { _wrap = w; ++_version; }
  TextureFilter Filter() const { return _filter; }
  void SetFilter(TextureFilter f) { _filter = f; ++_version; }
  uint32_t Version() const { return _version; }

  // Shared built-in textures, registered in Assets under "builtin/..." on first use.
  static Texture* White();
  // A tileable pattern for scrolling surfaces (conveyors, energy beams).
  static Texture* Stripes();
  // A soft round dot for particles.
  static Texture* SoftDot();
  // Tileable value noise, for dissolve edges.
  static Texture* Noise();
  // A band of light across the texture: brightest along its middle row,
  // fading to nothing at the top and bottom, the same all along (a beam's
  // halo, a wall of light).
  static Texture* Glow();

 private:
  void Paint() const {
    if (_painter) PaintNow();
  }
  void PaintNow() const;

  int _width = 0, _height = 0;
  // Painting changes no visible state: a lazily painted texture reads as if painted from the start.
  mutable std::vector<uint8_t> _pixels;
  mutable std::function<void(std::vector<uint8_t>&)> _painter;
  TextureWrap _wrap = TextureWrap::Repeat;
  TextureFilter _filter = TextureFilter::Linear;
  uint32_t _version = 1;
};

}  // namespace sb
