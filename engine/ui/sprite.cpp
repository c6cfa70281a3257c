/*
 * Paints the UI's pictures from distance formulas into one shared texture and publishes them as
 * sprite assets. A table pairs each name with a function from a point to a colour and with
 * nine-slice insets. The first call to State gives every table entry a cell and hands the texture
 * a painter, so no pixel is computed until that painter runs. The painter builds the table again
 * and finds cells by position, so the table must come out in the same order both times. Install
 * makes sprites from the recorded cells, and Get runs Install before it looks a name up.
 */
#include "engine/ui/sprite.h"

#include <functional>

#include "engine/data/registry.h"

namespace sb {

namespace {

// Every picture is drawn as a signed-distance shape in a 128 x 128 cell of
// one 1024 x 1024 atlas, coverage anti-aliased over one pixel. Most are
// white so an Image's colour tints them; icons carry their own colours.
constexpr int kAtlas = 1024;
// 1024 / 128 gives 8 cells a row and 64 in total; a 65th table entry would land outside the atlas.
constexpr int kCell = 128;

using Painter = std::function<Color(Vec2 p)>;  // p in cell pixels, origin centre, y up

// Coverage is 1 from half a pixel inside the edge, 0.5 on it and 0 from half a pixel outside.
float Cover(float d) { return Clamp01(0.5f - d); }  // d in pixels, negative inside

// The half size includes the rounding: the box is shrunk by r and grown back. With half 62 and r
// 24, the point (62, 0) gives q = (24, -38) and a distance of 24 - 24 = 0, right on the edge.
float SdBox(Vec2 p, Vec2 half, float r) {
  Vec2 q = glm::abs(p) - half + Vec2(r);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float SdCircle(Vec2 p, float r) { return glm::length(p) - r; }
// Distance to a stroke with round ends: h is the nearest place along a to b, held to the ends. The
// two ends must differ, or the division is by zero.
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * h) - r;
}
// Each edge yields the squared distance to it and a cross product whose sign tells the side p lies
// on. The root is taken once, of the smallest square.
float SdTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  auto edge = [&](Vec2 u, Vec2 v) {
    Vec2 e = v - u, w = p - u;
    Vec2 d = w - e * Clamp01(glm::dot(w, e) / glm::dot(e, e));
    return std::make_pair(glm::dot(d, d), e.x * w.y - e.y * w.x);
  };
  auto [d0, s0] = edge(a, b);
  auto [d1, s1] = edge(b, c);
  auto [d2, s2] = edge(c, a);
  float d = std::sqrt(std::min({d0, d1, d2}));
  // Accepting all signs positive or all negative lets the corners be given in either winding.
  bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  return inside ? -d : d;
}

// Colours here are not premultiplied, so the blend is divided by the resulting alpha. Two layers
// of alpha 0.5 give 0.75, with the top weighing 0.5 / 0.75, two thirds. Zero alpha returns early
// to avoid dividing by it.
Color Over(Color top, Color bottom) {
  float a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return Color::Clear();
  auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
// Brightness is squeezed into 0.35 to 0.75, so black turns dark grey and white light grey; alpha
// is kept.
Color Grey(Color c) {
  float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  l = 0.35f + l * 0.4f;
  return {l, l, l, c.a};
}

// Sits in the lower right of the cell, drawn over the picture passed in as under.
Color Padlock(Vec2 p, Color under) {
  Vec2 q = p - Vec2(28, -28);
  float body = SdBox(q - Vec2(0, -6), Vec2(18, 14), 4);
  // Taking abs of a distance and subtracting 4 turns an outline into a band 8 pixels wide, here a
  // ring of mean radius 11.
  float shackle = std::abs(SdCircle(q - Vec2(0, 8), 11)) - 4;
  // max intersects two shapes: only the ring's upper half stays, from y = 8, which is also the top
  // of the body.
  shackle = std::max(shackle, -(q.y - 8));
  Color c = Over(WithAlpha(Color(0.95f, 0.78f, 0.25f), Cover(std::min(body, shackle))), under);
  return Over(WithAlpha(Color(0.25f, 0.2f, 0.1f), Cover(SdCircle(q - Vec2(0, -5), 4))), c);
}

// Ability icons on a round badge; colours read at a glance in the picker.
Color Badge(Vec2 p, Color rim, Color fill) {
  // The radius 60 disc under a radius 54 fill leaves a rim 6 pixels wide.
  float d = SdCircle(p, 60);
  Color c = WithAlpha(rim, Cover(d));
  return Over(WithAlpha(fill, Cover(SdCircle(p, 54))), c);
}

Color IconLasers(Vec2 p) {
  Color c = Badge(p, Color(0.1f, 0.15f, 0.35f), Color(0.15f, 0.25f, 0.55f));
  for (int i = -1; i <= 1; ++i) {
    float d = SdSegment(p, Vec2(-34, -20 + i * 18.0f), Vec2(34, 20 + i * 18.0f), 4.5f);
    c = Over(WithAlpha(Color(1, 0.25f, 0.3f), Cover(d)), c);
    // Adding 2.5 to the distance shrinks the beam's radius from 4.5 to 2, which makes the pale
    // core.
    c = Over(WithAlpha(Color(1, 0.85f, 0.85f), Cover(d + 2.5f)), c);
  }
  return c;
}
Color IconFireball(Vec2 p) {
  Color c = Badge(p, Color(0.4f, 0.12f, 0.05f), Color(0.3f, 0.1f, 0.1f));
  // min joins shapes: a round base and a triangle whose tip leans to x = 4.
  float flame = std::min(SdCircle(p - Vec2(0, -10), 26), SdTriangle(p, Vec2(-25, -4), Vec2(25, -4), Vec2(4, 44)));
  c = Over(WithAlpha(Color(1, 0.45f, 0.1f), Cover(flame)), c);
  float core = std::min(SdCircle(p - Vec2(0, -14), 14), SdTriangle(p, Vec2(-13, -10), Vec2(13, -10), Vec2(2, 18)));
  return Over(WithAlpha(Color(1, 0.9f, 0.4f), Cover(core)), c);
}
Color IconFist(Vec2 p) {
  Color c = Badge(p, Color(0.35f, 0.2f, 0.05f), Color(0.55f, 0.35f, 0.15f));
  Color skin(1, 0.8f, 0.6f);
  c = Over(WithAlpha(skin, Cover(SdBox(p - Vec2(0, -4), Vec2(28, 24), 10))), c);
  for (int i = 0; i < 4; ++i) {
    // Finger centres fall at x = -21, -7, 7 and 21; at 13 pixels wide they stand 1 pixel apart.
    float d = SdBox(p - Vec2(-21 + i * 14.0f, 22), Vec2(6.5f, 9), 6);
    c = Over(WithAlpha(skin, Cover(d)), c);
    c = Over(WithAlpha(Color(0.6f, 0.4f, 0.3f), Cover(std::abs(d) - 1.0f)), c);
  }
  return Over(WithAlpha(Color(0.6f, 0.4f, 0.3f), Cover(SdSegment(p, Vec2(-24, 0), Vec2(4, 0), 1.5f))), c);
}
Color IconWings(Vec2 p) {
  Color c = Badge(p, Color(0.1f, 0.3f, 0.4f), Color(0.55f, 0.8f, 0.95f));
  // Mirroring x lets one set of feathers draw both wings.
  Vec2 q(std::abs(p.x), p.y);
  for (int i = 0; i < 3; ++i) {
    // From top to bottom the feathers get shorter and thinner, with radii 7, 6 and 5.
    float d = SdSegment(q, Vec2(8, 10 - i * 12.0f), Vec2(44 - i * 6.0f, 30 - i * 16.0f), 7 - i);
    c = Over(WithAlpha(Color::White(), Cover(d)), c);
  }
  return Over(WithAlpha(Color(0.3f, 0.5f, 0.7f), Cover(SdCircle(p - Vec2(0, 2), 8))), c);
}
Color IconTentacles(Vec2 p) {
  Color c = Badge(p, Color(0.2f, 0.05f, 0.3f), Color(0.35f, 0.15f, 0.45f));
  for (int i = -1; i <= 1; ++i) {
    float x = i * 20.0f;
    // Adding i to the phase keeps the three arms from swaying in step.
    float wave = x + 8 * std::sin(p.y * 0.09f + i);
    // The half width tapers from 8 at the bottom, y = -40, to about 2.7 at the top, y = 36, where
    // the strip is cut off.
    float width = 8 - (p.y + 40) * 0.07f;
    float d = std::max(std::abs(p.x - wave) - std::max(width, 1.5f), std::abs(p.y + 2) - 38);
    c = Over(WithAlpha(Color(0.75f, 0.4f, 0.9f), Cover(d)), c);
  }
  return c;
}

// A phone outline (with a screen cut out) and the shake marks on its sides.
float Phone(Vec2 p) {
  float body = std::abs(SdBox(p, Vec2(20, 36), 7)) - 4;
  return std::min(body, SdCircle(p - Vec2(0, -26), 3.5f));
}
// Both sides come from one mirrored pair of arcs, of radius 24 and 38 round x = 10. The cuts at x
// = 30 and 42 keep just their outermost parts, and the last max limits their height to 22 either
// way.
float PhoneWaves(Vec2 p) {
  Vec2 q(std::abs(p.x), p.y);
  float inner = std::max(std::abs(SdCircle(q - Vec2(10, 0), 24)) - 3.5f, -(q.x - 30));
  float outer = std::max(std::abs(SdCircle(q - Vec2(10, 0), 38)) - 3.5f, -(q.x - 42));
  return std::max(std::min(inner, outer), std::abs(q.y) - 22);
}

// A marker's pin around a body shape: the body with a point toward the
// enemy (up), painted white for a tint to colour, with a dark rim so the
// shape reads on any sky even when its colour does not.
Color MarkerPin(Vec2 p, float body) {
  float pin = std::min(body, SdTriangle(p, Vec2(-24, 18), Vec2(24, 18), Vec2(0, 60)));
  Color c = WithAlpha(Color::White(), Cover(pin));
  // The rim runs from 6.5 pixels inside the outline to 0.5 outside, so it covers the white right
  // up to the soft edge.
  return Over(WithAlpha(Color(0.08f, 0.08f, 0.1f), Cover(std::abs(pin + 3) - 3.5f)), c);
}

// A cog: teeth round a ring, a hole in the middle.
float Cog(Vec2 p) {
  float r = glm::length(p);
  float a = std::atan2(p.y, p.x);
  // cos(a * 8) peaks eight times a turn, giving eight teeth. Scaling and clamping flatten the
  // wave: 0 below a cosine of 0.2, 1 above 0.45, with short slopes between. The outer radius thus
  // moves between 40 and 54.
  float tooth = Clamp01((std::cos(a * 8) - 0.2f) * 4);
  return std::max(r - (40 + 14 * tooth), 18 - r);
}

// The name is a bare pointer, either to a literal or into a static list that the next call to
// Entries rewrites, so copy it to keep it.
struct Entry {
  const char* name;
  Painter paint;
  Vec4 border;  // nine-slice insets
};

// Builds the whole table anew on each call. Position decides the cell, so the order must not
// depend on anything that changes between calls.
std::vector<Entry> Entries() {
  Color W = Color::White();
  // Makes a white painter from a distance function. The captures are copies because the painter
  // outlives this call.
  auto shape = [W](std::function<float(Vec2)> sdf) { return [W, sdf](Vec2 p) { return WithAlpha(W, Cover(sdf(p))); }; };
  auto lockedOf = [](Painter icon) { return [icon](Vec2 p) { return Padlock(p, Grey(icon(p))); }; };
  std::vector<Entry> e = {
      {"white", [W](Vec2) { return W; }, Vec4(0)},
      {"circle", shape([](Vec2 p) { return SdCircle(p, 62); }), Vec4(0)},
      {"ring", shape([](Vec2 p) { return std::abs(SdCircle(p, 55)) - 7; }), Vec4(0)},
      {"rounded_rect", shape([](Vec2 p) { return SdBox(p, Vec2(62), 24); }), Vec4(32)},
      {"panel",
       [](Vec2 p) {
         float d = SdBox(p, Vec2(62), 28);
         // The shade runs from bluish at y = -62 to white at y = 62.
         Color face = Lerp(Color(0.92f, 0.94f, 0.98f), Color(1, 1, 1), Clamp01(p.y / 124 + 0.5f));
         Color c = WithAlpha(face, Cover(d));
         return Over(WithAlpha(Color(0.75f, 0.8f, 0.9f), Cover(std::abs(d + 2) - 2)), c);
       },
       Vec4(36)},
      {"button",
       [](Vec2 p) {
         // The lip fills the full box, while the face above it spans y = -48 to 62. That leaves a
         // 14 pixel strip of lip at the bottom, well within the bottom inset of 36, so slicing
         // does not stretch it.
         Color lip = WithAlpha(Color(0.72f, 0.72f, 0.72f), Cover(SdBox(p, Vec2(62), 24)));
         Color face = Lerp(Color(0.93f, 0.93f, 0.93f), Color::White(), Clamp01(p.y / 100 + 0.5f));
         return Over(WithAlpha(face, Cover(SdBox(p - Vec2(0, 7), Vec2(62, 55), 22))), lip);
       },
       Vec4(32, 36, 32, 32)},
      {"button_pressed", shape([](Vec2 p) { return SdBox(p - Vec2(0, -3), Vec2(62, 58), 22); }), Vec4(32, 36, 32, 32)},
      {"background",
       [](Vec2 p) {
         float t = Clamp01(p.y / 128 + 0.5f);
         return Lerp(Color(0.82f, 0.86f, 0.95f), Color::White(), t);
       },
       Vec4(0)},
      {"arrow", shape([](Vec2 p) { return SdTriangle(p, Vec2(-40, -30), Vec2(40, -30), Vec2(0, 45)) - 3; }), Vec4(0)},
      {"marker",
       [](Vec2 p) {
         float pin = std::min(SdCircle(p - Vec2(0, -10), 40), SdTriangle(p, Vec2(-30, 18), Vec2(30, 18), Vec2(0, 60)));
         Color c = WithAlpha(Color(0.9f, 0.2f, 0.2f), Cover(pin));
         c = Over(WithAlpha(Color(0.55f, 0.05f, 0.05f), Cover(std::abs(pin + 2) - 2.5f)), c);
         return Over(WithAlpha(Color::White(), Cover(SdCircle(p - Vec2(0, -10), 16))), c);
       },
       Vec4(0)},
      {"marker_detected",
       [](Vec2 p) {
         float pin = std::min(SdCircle(p - Vec2(0, -10), 40), SdTriangle(p, Vec2(-30, 18), Vec2(30, 18), Vec2(0, 60)));
         Color c = WithAlpha(Color(1, 0.55f, 0.05f), Cover(pin));
         c = Over(WithAlpha(Color(0.6f, 0.25f, 0), Cover(std::abs(pin + 2) - 2.5f)), c);
         // The exclamation mark is this stroke plus the dot drawn next.
         c = Over(WithAlpha(Color::White(), Cover(SdSegment(p, Vec2(0, -2), Vec2(0, 14), 6))), c);
         return Over(WithAlpha(Color::White(), Cover(SdCircle(p - Vec2(0, -24), 6.5f))), c);
       },
       Vec4(0)},
      // The shapes that tell enemy kinds apart without their colours.
      {"marker_round", [](Vec2 p) { return MarkerPin(p, SdCircle(p - Vec2(0, -10), 40)); }, Vec4(0)},
      {"marker_square", [](Vec2 p) { return MarkerPin(p, SdBox(p - Vec2(0, -12), Vec2(34), 5)); }, Vec4(0)},
      {"marker_diamond",
       [](Vec2 p) {
         Vec2 q = glm::abs(p - Vec2(0, -14));
         // |x| + |y| grows by 1.414 per pixel across a slanted edge; the factor turns it back into
         // pixels so that the edge softens over one pixel like the others.
         return MarkerPin(p, (q.x + q.y - 46) * 0.7071f);
       },
       Vec4(0)},
      {"settings", shape(Cog), Vec4(0)},
      {"pause",
       shape([](Vec2 p) { return std::min(SdBox(p - Vec2(-20, 0), Vec2(12, 42), 5), SdBox(p - Vec2(20, 0), Vec2(12, 42), 5)); }),
       Vec4(0)},
      {"play", shape([](Vec2 p) { return SdTriangle(p, Vec2(-30, -42), Vec2(-30, 42), Vec2(42, 0)) - 4; }), Vec4(0)},
      // Bars fill their whole cell so that nine-slicing keeps the rounded ends.
      {"bar", shape([](Vec2 p) { return SdBox(p, Vec2(62), 22); }), Vec4(26)},
      {"bar_background",
       [](Vec2 p) {
         float d = SdBox(p, Vec2(62), 24);
         Color c = WithAlpha(Color(0.1f, 0.1f, 0.12f, 0.85f), Cover(d));
         return c;
       },
       Vec4(28)},
      {"knob",
       [](Vec2 p) {
         // The shadow bypasses Cover for a wider fade: full out to 50 pixels from a centre 4
         // pixels lower, gone at 58.
         Color shadow = WithAlpha(Color(0, 0, 0, 0.35f), Clamp01((58 - glm::length(p - Vec2(0, -4))) / 8));
         return Over(WithAlpha(Color::White(), Cover(SdCircle(p, 50))), shadow);
       },
       Vec4(0)},
      {"dot_done",
       [](Vec2 p) {
         Color c = WithAlpha(Color(0.2f, 0.8f, 0.35f), Cover(SdCircle(p, 58)));
         // The two strokes share the point (-8, -20), so the tick has no gap at its bend.
         float check = std::min(SdSegment(p, Vec2(-28, 2), Vec2(-8, -20), 8), SdSegment(p, Vec2(-8, -20), Vec2(30, 24), 8));
         return Over(WithAlpha(Color::White(), Cover(check)), c);
       },
       Vec4(0)},
      {"dot_todo",
       [](Vec2 p) {
         Color c = WithAlpha(Color(0.15f, 0.15f, 0.2f, 0.55f), Cover(SdCircle(p, 58)));
         return Over(WithAlpha(Color::White(), Cover(std::abs(SdCircle(p, 52)) - 5)), c);
       },
       Vec4(0)},
      // Clear in the middle, opaque at the edges, for a full-screen tint (a
      // hurt hero's red); it fades in over the outer 22% of each side.
      {"vignette",
       [W](Vec2 p) {
         float edge = std::max(std::abs(p.x), std::abs(p.y)) / 64.0f;
         float round = glm::length(p) / 90.5f;
         float t = Clamp01((std::max(edge, round) - 0.78f) / 0.22f);
         // Squaring makes the fade start gently: an edge value of 0.89 gives t = 0.5 and an alpha
         // of 0.25.
         return WithAlpha(W, t * t);
       },
       Vec4(0)},
      // The haptics switch: a phone that shakes, and the same phone struck through.
      {"vibration_on", shape([](Vec2 p) { return std::min(Phone(p), PhoneWaves(p)); }), Vec4(0)},
      {"vibration_off",
       shape([](Vec2 p) {
         // The gap is cut with radius 12 against this stroke's 6, so 6 clear pixels remain on each
         // side.
         float slash = SdSegment(p, Vec2(-46, -46), Vec2(46, 46), 6);
         // A gap around the stroke keeps it readable over the phone.
         float phone = std::max(Phone(p), -(SdSegment(p, Vec2(-46, -46), Vec2(46, 46), 12)));
         return std::min(phone, slash);
       }),
       Vec4(0)},
  };
  std::pair<const char*, Painter> icons[] = {{"lasers", IconLasers},
                                             {"fireball", IconFireball},
                                             {"fist", IconFist},
                                             {"wings", IconWings},
                                             {"tentacles", IconTentacles}};
  // Static so that the c_str() pointers stay valid after the return. The names are all pushed
  // before the second loop takes a pointer, so growth of the list cannot move them afterwards.
  static std::vector<std::string> names;
  names.clear();
  names.reserve(10);
  for (auto& [n, paint] : icons) {
    names.push_back(std::string("icon_") + n);
    names.push_back(std::string("icon_") + n + "_locked");
  }
  // Steps through the names in the order they were pushed, plain then locked for each icon.
  int k = 0;
  for (auto& [n, paint] : icons) {
    e.push_back({names[k++].c_str(), paint, Vec4(0)});
    e.push_back({names[k++].c_str(), lockedOf(paint), Vec4(0)});
  }
  return e;
}

// Cells and borders run in parallel: the same index means the same sprite in both.
struct AtlasState {
  std::unique_ptr<Texture> texture;
  std::vector<std::pair<std::string, Rect>> cells;  // name, pixel rect
  std::vector<Vec4> borders;
};

// Builds the layout on the first call, when there is no texture yet, and returns that same state
// from then on.
AtlasState& State() {
  static AtlasState s;
  if (!s.texture) {
    // The cells are laid out now (sprites need their rects); the pixels are
    // painted when something first draws or reads the atlas.
    s.texture = std::make_unique<Texture>();
    s.texture->SetName("sprites/atlas");
    s.texture->SetWrap(TextureWrap::Clamp);
    const int perRow = kAtlas / kCell;
    int index = 0;
    for (const Entry& e : Entries()) {
      // Cells fill row by row: entry 10 gets column 2, row 1, so cx = 256 and cy = 128.
      const int cx = (index % perRow) * kCell, cy = (index / perRow) * kCell;
      ++index;
      // The sprite shows 124 x 124 pixels, which is -62 to 62 in painter coordinates. Shapes with
      // a half size of 62 therefore reach exactly to its edge. The name is copied into a string
      // here, so it survives later calls to Entries.
      s.cells.push_back({e.name, Rect{cx + 2.0f, cy + 2.0f, kCell - 4.0f, kCell - 4.0f}});
      s.borders.push_back(e.border);
    }
    s.texture->SetPainter(kAtlas, kAtlas, [](std::vector<uint8_t>& px) {
      const int perRow = kAtlas / kCell;
      int index = 0;
      for (const Entry& e : Entries()) {
        const int cx = (index % perRow) * kCell, cy = (index / perRow) * kCell;
        ++index;
        // One pixel of padding on each side keeps linear filtering from
        // bleeding neighbours into each other.
        for (int y = 1; y < kCell - 1; ++y)
          for (int x = 1; x < kCell - 1; ++x) {
            // Samples pixel centres relative to the middle of the cell: x = 1 becomes -62.5 and x
            // = 126 becomes 62.5.
            Vec2 p(x + 0.5f - kCell * 0.5f, y + 0.5f - kCell * 0.5f);
            Color c = e.paint(p);
            // Four bytes a pixel in rows of kAtlas; the buffer must already have its full size
            // when it arrives.
            uint8_t* o = &px[((cy + y) * kAtlas + cx + x) * 4];
            // Clamping keeps the cast within a byte, and adding 0.5 rounds to the nearest step.
            o[0] = static_cast<uint8_t>(Clamp01(c.r) * 255 + 0.5f);
            o[1] = static_cast<uint8_t>(Clamp01(c.g) * 255 + 0.5f);
            o[2] = static_cast<uint8_t>(Clamp01(c.b) * 255 + 0.5f);
            o[3] = static_cast<uint8_t>(Clamp01(c.a) * 255 + 0.5f);
          }
      }
    });
  }
  return s;
}

}  // namespace

void SpriteAtlas::Install() {
  AtlasState& s = State();
  for (size_t i = 0; i < s.cells.size(); ++i) {
    std::string path = "sprites/" + s.cells[i].first;
    // Paths already present are left alone, so a repeated call only fills in what is missing, and
    // new sprites share the existing texture.
    if (Assets::Find(path)) continue;
    auto sprite = std::make_unique<Sprite>();
    sprite->SetName(s.cells[i].first);
    // The atlas state keeps ownership of the texture; the sprite only refers to it.
    sprite->texture = s.texture.get();
    const Rect& r = s.cells[i].second;
    // For the second cell, x = 130 becomes 130 / 1024, about 0.127, and the width 124 / 1024,
    // about 0.121.
    sprite->uv = {r.x / kAtlas, r.y / kAtlas, r.width / kAtlas, r.height / kAtlas};
    sprite->pixelSize = r.Size();
    sprite->border = s.borders[i];
    Assets::Add(path, std::move(sprite));
  }
}

// Works without an earlier Install, at the price of walking the full cell list on each call. The
// cast gives null when the path is unknown or holds another kind of asset.
Sprite* SpriteAtlas::Get(std::string_view name) {
  Install();
  return dynamic_cast<Sprite*>(Assets::Find("sprites/" + std::string(name)));
}

// The returned texture still belongs to the atlas state, so callers must not delete it.
Texture* SpriteAtlas::AtlasTexture() { return State().texture.get(); }

// Lists the names in table order, without the "sprites/" prefix and without registering anything.
std::vector<std::string> SpriteAtlas::Names() {
  std::vector<std::string> out;
  for (auto& c : State().cells) out.push_back(c.first);
  return out;
}

}  // namespace sb
