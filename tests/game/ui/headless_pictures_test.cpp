// A headless run draws nothing, so it paints no pictures: the first level
// loads and plays with its sprites laid out (their rects and sizes are what
// the UI's layout and hit tests read) and the atlas behind them unpainted.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/graphics/texture.h"
#include "engine/services/prefs.h"
#include "engine/ui/sprite.h"
#include "game/flow/game_events_holder.h"

namespace {

TEST(HeadlessPictures, TheFirstLevelPlaysWithTheSpriteAtlasUnpainted) {
  if (sb::SpriteAtlas::AtlasTexture()->Painted())
    GTEST_SKIP() << "an earlier test in this process drew or read the atlas";
  sb::Prefs::OpenInMemory();
  sb::World world;
  sb::InstallSceneBuilder(world);
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow(1, &error)) << error;
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  world.StepFrames(30, 1.0f / 60);

  sb::Sprite* pause = sb::SpriteAtlas::Get("pause");
  ASSERT_NE(pause, nullptr);
  EXPECT_GT(pause->pixelSize.x, 0);
  EXPECT_GT(pause->uv.width, 0);
  EXPECT_EQ(pause->texture.Get(), sb::SpriteAtlas::AtlasTexture());
  EXPECT_FALSE(sb::SpriteAtlas::AtlasTexture()->Painted());
  EXPECT_FALSE(sb::Texture::Noise()->Painted());
  sb::Prefs::Close();

  // Drawn at last, it is the atlas it always was: the middle of the circle is painted.
  const sb::Rect& uv = sb::SpriteAtlas::Get("circle")->uv;
  EXPECT_GT(sb::SpriteAtlas::AtlasTexture()->Sample({uv.x + uv.width * 0.5f, uv.y + uv.height * 0.5f}).a, 0.5f);
}

}  // namespace
