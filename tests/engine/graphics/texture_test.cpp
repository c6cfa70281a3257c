// Textures that paint themselves on first use: nothing is painted until the
// pixels are read or written, and then they read as if painted from the start.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/texture.h"

namespace sb {
namespace {

TEST(Textures, APainterRunsOnceOnFirstUseAndKeepsTheSize) {
  int runs = 0;
  Texture t;
  t.SetPainter(4, 2, [&](std::vector<uint8_t>& px) {
    ++runs;
    ASSERT_EQ(px.size(), 4u * 2 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;  // opaque red
  });
  const uint32_t version = t.Version();
  EXPECT_EQ(t.Width(), 4);
  EXPECT_EQ(t.Height(), 2);
  EXPECT_FALSE(t.Painted());
  EXPECT_EQ(runs, 0);

  EXPECT_EQ(t.GetPixel(3, 1).r, 1.0f);
  EXPECT_TRUE(t.Painted());
  EXPECT_EQ(t.Version(), version) << "painting is not a change the renderer must upload twice";
  EXPECT_EQ(t.Pixels().size(), 32u);
  EXPECT_EQ(runs, 1);
}

TEST(Textures, WritingBeforeReadingPaintsFirstThenWrites) {
  struct Case {
    const char* what;
    void (*write)(Texture&);
    Color expectAt10;  // pixel (1, 0) afterwards; (0, 0) keeps the painted white
  };
  const Case cases[] = {
      {"SetPixel", [](Texture& t) { t.SetPixel(1, 0, Color(0, 0, 1, 1)); }, Color(0, 0, 1, 1)},
      {"MutablePixels", [](Texture& t) { t.MutablePixels()[4 + 1] = 255; }, Color(1, 1, 1, 1)},
      {"Resize", [](Texture& t) { t.Resize(2, 2, Color(0, 1, 0, 1)); }, Color(0, 1, 0, 1)},
  };
  for (const Case& c : cases) {
    Texture t;
    t.SetPainter(2, 2, [](std::vector<uint8_t>& px) { std::fill(px.begin(), px.end(), uint8_t{255}); });
    const uint32_t version = t.Version();
    c.write(t);
    EXPECT_TRUE(t.Painted()) << c.what;
    EXPECT_GT(t.Version(), version) << c.what;
    const Color at = t.GetPixel(1, 0);
    EXPECT_EQ(at.r, c.expectAt10.r) << c.what;
    EXPECT_EQ(at.g, c.expectAt10.g) << c.what;
    EXPECT_EQ(at.b, c.expectAt10.b) << c.what;
    if (std::string(c.what) != "Resize") {
      EXPECT_EQ(t.GetPixel(0, 0).b, 1.0f) << c.what;
    }
  }
}

TEST(Textures, BuiltInsPaintWhenSampled) {
  Texture* dot = Texture::SoftDot();
  EXPECT_EQ(dot->Width(), 64);
  // The middle of the soft dot is opaque white, its corner clear.
  EXPECT_NEAR(dot->Sample({0.5f, 0.5f}).a, 1.0f, 0.02f);
  EXPECT_NEAR(dot->GetPixel(0, 0).a, 0.0f, 0.01f);
  EXPECT_TRUE(dot->Painted());
}

}  // namespace
}  // namespace sb
