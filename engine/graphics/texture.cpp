/*
 * Stores RGBA8 pixels, samples them on the CPU and generates the shared built-in pictures. A
 * texture either has its pixels or holds a waiting painter. Every pixel access goes through
 * Paint(), which runs a waiting painter first, while Resize discards it. Calls that change the
 * picture raise the version, and a late paint does not, because SetPainter already counted it. The
 * built-ins pass a per-texel colour function to Builtin, which registers a texture whose painter
 * calls it later.
 */
#include "engine/graphics/texture.h"

#include <algorithm>
#include <vector>

#include <cassert>

namespace sb {

// Clamps before rounding so that an out-of-range colour saturates instead of wrapping: 1.2 gives
// 255, and 0.5 gives 127.5, stored as 128.
static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

Texture::Texture(int width, int height, Color fill) { Resize(width, height, fill); }

void Texture::SetPainter(int width, int height, std::function<void(std::vector<uint8_t>&)> paint) {
  assert(width >= 0 && height >= 0);
  _width = width;
  _height = height;
  // Until the first access the buffer is empty although Width() and Height() already give the new
  // size, so nothing may index _pixels without calling Paint() first.
  _pixels = {};
  _painter = std::move(paint);
  ++_version;
}

void Texture::PaintNow() const {
  // The painter is taken out before it runs, so a pixel access from inside it finds none waiting
  // and cannot recurse. A moved-from std::function has an unspecified state, hence the explicit
  // null.
  auto paint = std::move(_painter);
  _painter = nullptr;
  _pixels.assign(static_cast<size_t>(_width) * _height * 4, 0);
  paint(_pixels);
}

void Texture::Resize(int width, int height, Color fill) {
  assert(width >= 0 && height >= 0);
  // A painter left waiting would overwrite the fill at the next access.
  _painter = nullptr;
  _width = width;
  _height = height;
  _pixels.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < _pixels.size(); i += 4) {
    _pixels[i] = ToByte(fill.r), _pixels[i + 1] = ToByte(fill.g);
    _pixels[i + 2] = ToByte(fill.b), _pixels[i + 3] = ToByte(fill.a);
  }
  ++_version;
}

void Texture::SetPixel(int x, int y, Color c) {
  // Tested before Paint(), so a write outside the picture neither triggers painting nor raises the
  // version.
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  Paint();
  uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
  p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
  ++_version;
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
  Paint();
  const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Texture::Sample(Vec2 uv) const {
  // An empty texture would make the wrap below divide by zero and give the clamp an upper bound of
  // -1.
  if (_width == 0 || _height == 0) return Color::Clear();
  // Texel centres lie at half coordinates. At width 4, u = 0.125 gives fx = 0, exactly texel 0; u
  // = 0 gives -0.5, so x0 = -1 and tx = 0.5, an even mix across the edge.
  float fx = uv.x * _width - 0.5f, fy = uv.y * _height - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  auto fetch = [&](int x, int y) {
    if (_wrap == TextureWrap::Repeat) {
      // The remainder keeps the sign of x, so the width is added and reduced again: at width 4, -1
      // becomes 3.
      x = ((x % _width) + _width) % _width;
      y = ((y % _height) + _height) % _height;
    } else {
      x = std::clamp(x, 0, _width - 1);
      y = std::clamp(y, 0, _height - 1);
    }
    return GetPixel(x, y);
  };
  Color a = Lerp(fetch(x0, y0), fetch(x0 + 1, y0), tx);
  Color b = Lerp(fetch(x0, y0 + 1), fetch(x0 + 1, y0 + 1), tx);
  return Lerp(a, b, ty);
}

template <class Fill>
static Texture* Builtin(const char* path, int size, Fill fill) {
  if (auto* t = dynamic_cast<Texture*>(Assets::Find(path))) return t;
  auto tex = std::make_unique<Texture>();
  tex->SetName(path);
  // Captures by value because the painter runs after Builtin has returned.
  tex->SetPainter(size, size, [fill, size](std::vector<uint8_t>& px) {
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const Color c = fill(x, y, size);
        uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
        p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
      }
  });
  return static_cast<Texture*>(Assets::Add(path, std::move(tex)));
}

Texture* Texture::White() {
  return Builtin("builtin/White", 4, [](int, int, int) { return Color::White(); });
}

Texture* Texture::Stripes() {
  // Soft-edged diagonal bands so that a scrolling offset reads as motion.
  return Builtin("builtin/Stripes", 64, [](int x, int y, int n) {
    // The bands repeat every 32 texels along either axis, twice in 64, so they tile. Brightness
    // runs from 1 at u = 0 down to 0.55 at u = 0.5.
    float u = std::fmod(static_cast<float>(x + y) / n * 2.0f, 1.0f);
    float band = 0.5f + 0.5f * std::cos(u * 2 * kPi);
    float v = 0.55f + 0.45f * band;
    return Color(v, v, v, 1);
  });
}

Texture* Texture::SoftDot() {
  return Builtin("builtin/SoftDot", 64, [](int x, int y, int n) {
    Vec2 d = (Vec2(x + 0.5f, y + 0.5f) / static_cast<float>(n)) * 2.0f - 1.0f;
    float r = glm::length(d);
    float a = Clamp01(1.0f - r);
    // Only alpha varies, so filtering never darkens the rim. The smoothstep levels the slope at
    // the centre and at radius 1, beyond which alpha is 0.
    return Color(1, 1, 1, a * a * (3 - 2 * a));
  });
}

Texture* Texture::Glow() {
  return Builtin("builtin/Glow", 64, [](int, int y, int n) {
    const float v = std::abs((y + 0.5f) / static_cast<float>(n) * 2.0f - 1.0f);
    const float halo = (1 - v) * (1 - v);
    const float core = Clamp01(1 - v * 6);  // a hot line in the middle
    return Color(1, 1, 1, Clamp01(halo * 0.7f + core));
  });
}

// Hash-based value noise summed over three octaves; every octave tiles the
// texture exactly so the dissolve pattern has no seam.
static float Lattice(int x, int y, int period) {
  // Lattice point `period` becomes point 0 again, which is what closes the seam.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

static float ValueNoise(float x, float y, int period) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float tx = x - x0, ty = y - y0;
  // Easing the weights makes the slope zero at lattice points, so cell borders show no creases.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = Lerp(Lattice(x0, y0, period), Lattice(x0 + 1, y0, period), tx);
  float b = Lerp(Lattice(x0, y0 + 1, period), Lattice(x0 + 1, y0 + 1, period), tx);
  return Lerp(a, b, ty);
}

// Summed octaves pile up around 0.5, so a dissolve driven by "_Amount"
// would cut almost nothing below 0.35 and everything past 0.55. Ranking the
// values spreads them evenly over 0..1: the cut advances at an even pace
// over the whole duration, and the pattern (which texel goes first) is kept.
static const std::vector<float>& NoiseLevels() {
  static const auto levels = [] {
    constexpr int n = 128;
    std::vector<float> raw(n * n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float v = 0, amp = 0.5f, total = 0;
        for (int period = 8; period <= 32; period *= 2) {
          // For period 8 the step is 0.0625, so texel 128 would land on lattice point 8, the same
          // as point 0.
          float s = static_cast<float>(period) / n;
          v += amp * ValueNoise(x * s, y * s, period);
          total += amp;
          amp *= 0.5f;
        }
        raw[static_cast<size_t>(y * n + x)] = v / total;
      }
    std::vector<size_t> order(raw.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stable, so texels of equal value keep their index order and the ranking is fully determined.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return raw[a] < raw[b]; });
    std::vector<float> ranked(raw.size());
    // order[r] is the texel holding rank r; ranks 0 to 16383 map to 0..1 inclusive.
    for (size_t r = 0; r < order.size(); ++r) ranked[order[r]] = static_cast<float>(r) / (order.size() - 1);
    return ranked;
  }();
  return levels;
}

Texture* Texture::Noise() {
  // The size must equal n in NoiseLevels, whose table is indexed here unchecked. The table is
  // built only when this texture is first painted.
  return Builtin("builtin/Noise", 128, [](int x, int y, int n) {
    float v = NoiseLevels()[static_cast<size_t>(y * n + x)];
    return Color(v, v, v, 1);
  });
}

}  // namespace sb
