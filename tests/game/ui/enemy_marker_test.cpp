// Enemy markers as the levels make them (the level's marker template on a
// screen canvas, one per enemy of the registry) in a small level with one
// arena, watched by a camera the tests move around the enemies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/loader.h"
#include "engine/graphics/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/sprite.h"
#include "game/enemies/enemy_controller.h"
#include "game/player/player_controller.h"
#include "game/ui/enemy_marker.h"
#include "game/ui/enemy_markers_creator.h"
#include "game/world/level_fixture.h"

namespace world_test {
namespace {

// Added on top of the level that Build makes. Canvas anchors and pivot are at zero, so marker
// positions count from the lower left corner.
const char* kOverlay = R"({"type": "Scene", "objects": [
  {"name": "Camera", "components": [{"type": "Camera", "fields": {"_fieldOfView": 60}}]},
  {"name": "Markers Canvas", "layer": "UI",
   "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1080, 1920]},
   "components": [
     {"type": "Canvas", "fields": {"_referenceResolution": [1080, 1920]}},
     {"type": "EnemyMarkersCreator", "fields": {"_canvas": {"ref": "Markers Canvas"},
                                                "_markerPrefab": {"asset": "prefabs/ui/enemy_marker.json"}}}]}
]})";

// One platform holds two enemies, 4 units to either side of the centre line and 7 units beyond the
// hero's start. The tests pair Marker(i) with Enemy(0, i), so they rely on markers being made in
// enemy order.
struct Markers : WorldLevel {
  void SetUp() override {
    WorldLevel::SetUp();
    sb::Screen::Reset();
    sb::SpriteAtlas::Install();
    LevelSpec spec;
    spec.platforms = {PlatformSpec{{EnemySpec{{4, 0, 11}}, EnemySpec{{-4, 0, 11}}}}};
    spec.heroStart = {0, 0, 4};
    Build(spec);
    sb::Scene& scene = world.ActiveScene();
    std::string error;
    ASSERT_TRUE(sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(kOverlay), "scenes/markers.json", scene, error))
        << error;
    std::vector<sb::GameObject*> roots = scene.Roots();
    scene.Birth(roots);
    Step(3);
    // Marker(i) indexes this list with at(), so both markers have to exist before a test body
    // runs.
    ASSERT_EQ(Creator().Markers().size(), 2u);
  }
  game::EnemyMarkersCreator& Creator() {
    return *world.ActiveScene().Find("Markers Canvas")->GetComponent<game::EnemyMarkersCreator>();
  }
  game::EnemyMarker& Marker(int i) { return *Creator().Markers().at(static_cast<size_t>(i)); }
  sb::RectTransform& Rect(int i) { return static_cast<sb::RectTransform&>(Marker(i).GetTransform()); }
  sb::Vec2 CanvasSize() {
    return static_cast<sb::RectTransform&>(world.ActiveScene().Find("Markers Canvas")->GetTransform()).Size();
  }
  sb::Camera& Cam() { return *world.ActiveScene().Find("Camera")->GetComponent<sb::Camera>(); }
  // The camera at the enemy's position plus offset, looking along +z.
  void CameraAt(int enemy, sb::Vec3 offset) {
    // With the view along +z, an offset of {-30, 0, -6} leaves the enemy 30 units to the right and
    // 6 ahead, while a positive z puts it behind the camera. The position is read once, so an
    // enemy that moves later is not followed.
    Cam().GetTransform().SetPosition(Enemy(0, enemy).GetTransform().Position() + offset);
    Cam().GetTransform().SetRotation(sb::Quat(1, 0, 0, 0));
  }
  // Calls the enemy's detection handler directly, so the tests need not bring the hero within its
  // reach.
  void Notice(int enemy) { Enemy(0, enemy).OnPlayerDetected(&Hero()); }
  bool ImageOn(int i) { return Marker(i).MarkerImage()->Enabled(); }
  float Scale(int i) { return Marker(i).GetTransform().LocalScale().x; }
};

TEST_F(Markers, TheCanvasEdgeCountsAsOffScreen) {
  const sb::Vec2 s = CanvasSize();
  struct Case {
    // Canvas position in x and y, depth in z. The bounds are exclusive in x and y, but a depth of
    // exactly 0 still counts as in view.
    sb::Vec3 p;
    bool visible;
  } cases[] = {
      {{0, s.y / 2, 5}, false},       {{s.x, s.y / 2, 5}, false},    {{s.x / 2, 0, 5}, false},
      {{s.x / 2, s.y, 5}, false},     {{0.5f, 0.5f, 5}, true},       {{s.x - 0.5f, s.y - 0.5f, 0}, true},
      {{-30, s.y / 2, 5}, false},     {{s.x / 2, s.y + 1, 5}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Marker(0).IsVisible(c.p), c.visible) << c.p.x << ", " << c.p.y;
}

TEST_F(Markers, AnEnemyThatHasNotNoticedTheHeroShowsNoMarkerWherever) {
  // The enemy is in turn far right and behind, straight ahead in view, and directly behind the
  // camera.
  for (sb::Vec3 offset : {sb::Vec3(-30, 0, 6), sb::Vec3(0, 0, -8), sb::Vec3(0, 0, 10)}) {
    CameraAt(0, offset);
    Step(40);
    EXPECT_FALSE(ImageOn(0)) << offset.x << " " << offset.z;
  }
}

TEST_F(Markers, AnEnemyFarRightLevelWithTheCentreGetsItsMarkerAtTheRightBorderPointingRight) {
  // The enemy lies about 79 degrees off the view axis, well outside the picture. The offset has no
  // height, so the marker belongs halfway up the border.
  CameraAt(0, {-30, 0, -6});
  Notice(0);
  Step();
  EXPECT_TRUE(ImageOn(0)) << "off screen on the first frame after noticing: grown in at once";
  // One frame in, the image is already on but has barely begun to grow. Forty frames later it has
  // reached full size.
  EXPECT_LT(Scale(0), 0.2f);
  Step(40);
  EXPECT_FLOAT_EQ(Scale(0), 1);
  const sb::Vec2 s = CanvasSize();
  const sb::Vec3 at = Rect(0).AnchoredPosition3D();
  // The marker's position stops 25 canvas units short of the border. Its up axis is what points
  // towards the enemy.
  EXPECT_FLOAT_EQ(at.x, s.x - 25);
  EXPECT_NEAR(at.y, s.y / 2, 1e-2f);
  EXPECT_EQ(at.z, 0);
  EXPECT_GT(Marker(0).GetTransform().Up().x, 0.99f);
  EXPECT_FALSE(ImageOn(1)) << "the other enemy has not noticed anyone";
}

TEST_F(Markers, AnEnemyBehindTheCameraIsMirroredToTheOppositeEdge) {
  Notice(0);
  // The enemy ends up 10 units behind the camera, 0.5 to the left and 0.3 below. Dividing by the
  // negative depth flips both signs, -0.5 / -10 = +0.05, so the raw point lands right of and above
  // the centre. Bounds on x and y alone would take it for visible; only the negative depth tells
  // it apart.
  CameraAt(0, {0.5f, 0.3f, 10});
  Step();
  const sb::Vec3 v = Cam().WorldToViewportPoint(Enemy(0, 0).GetTransform().Position());
  ASSERT_LT(v.z, 0);
  ASSERT_GT(v.x, 0.5f);
  ASSERT_LT(v.x, 1);
  ASSERT_GT(v.y, 0.5f);
  ASSERT_LT(v.y, 1);  // the raw projection falls inside the screen, up and right
  EXPECT_FALSE(Marker(0).IsVisibleNow());
  EXPECT_TRUE(ImageOn(0));
  const sb::Vec3 at = Rect(0).AnchoredPosition3D();
  EXPECT_FLOAT_EQ(at.x, 25);
  EXPECT_FLOAT_EQ(at.y, 25) << "shown at the lower left, opposite the raw point";
  const sb::Vec3 up = Marker(0).GetTransform().Up();
  EXPECT_LT(up.x, 0);
  EXPECT_LT(up.y, 0);
}

TEST_F(Markers, ComingIntoViewPopsTheMarkerAwayAndLeavingGrowsItBack) {
  // From 12 units back and 3 up, the enemy is about 14 degrees below the view axis, inside the 30
  // degrees that a 60 degree field gives to each side.
  CameraAt(0, {0, 3, -12});
  Notice(0);
  Step(5);
  EXPECT_TRUE(Marker(0).IsVisibleNow());
  EXPECT_FALSE(ImageOn(0)) << "noticed in view: no marker";
  CameraAt(0, {-30, 0, -6});
  Step(40);
  EXPECT_TRUE(ImageOn(0));
  EXPECT_FLOAT_EQ(Scale(0), 1);
  CameraAt(0, {0, 3, -12});
  // Fifteen frames catch the exit halfway: the marker grows past its full size before the image
  // goes off. It then rests at 1.5, so the next entrance has to start again from a small scale.
  Step(15);
  EXPECT_TRUE(ImageOn(0)) << "swelling away";
  EXPECT_GT(Scale(0), 1);
  Step(20);
  EXPECT_FALSE(ImageOn(0));
  EXPECT_FLOAT_EQ(Scale(0), 1.5f);
}

TEST_F(Markers, ADeathOffScreenSwellsTheMarkerWhereItIsAndRemovesItForGood) {
  CameraAt(0, {-30, 0, -6});
  Notice(0);
  Step(40);
  ASSERT_TRUE(ImageOn(0));
  const sb::Vec3 at = Rect(0).AnchoredPosition3D();
  Kill(&Enemy(0, 0));
  // The target is dropped within the kill itself, before any frame runs, while the image stays on
  // to play its exit.
  EXPECT_EQ(Marker(0).Target(), nullptr);
  Step(15);
  EXPECT_TRUE(ImageOn(0));
  EXPECT_GT(Scale(0), 1.05f);
  EXPECT_LT(Scale(0), 1.5f);
  Step(20);
  EXPECT_FALSE(ImageOn(0));
  EXPECT_FLOAT_EQ(Scale(0), 1.5f);
  // Puts both enemies on the left of the view. A marker that still followed the dead enemy would
  // move to the left border, so an unchanged position shows that updating has ended.
  CameraAt(1, {30, 0, -6});
  Step(40);
  EXPECT_FALSE(ImageOn(0));
  EXPECT_EQ(Rect(0).AnchoredPosition3D(), at) << "a dead enemy's marker stops updating";
}

TEST_F(Markers, ALivingEnemySwitchedOffLosesItsMarkerUntilItComesBack) {
  CameraAt(0, {-30, 0, -6});
  Notice(0);
  Step(40);
  ASSERT_TRUE(ImageOn(0));
  Enemy(0, 0).GetGameObject().SetActive(false);  // as the kill zone under a level does
  Step(40);
  EXPECT_FALSE(ImageOn(0));
  Enemy(0, 0).GetGameObject().SetActive(true);
  // The camera is placed afresh from wherever the enemy is now. Notice is not called again, so the
  // marker has to return without a second detection from the test.
  CameraAt(0, {-30, 0, -6});
  Step(40);
  EXPECT_TRUE(ImageOn(0));
  EXPECT_FLOAT_EQ(Scale(0), 1);
}

TEST_F(Markers, NoticingSwitchesToTheDetectedPicture) {
  EXPECT_EQ(Marker(0).MarkerImage()->GetSprite(), sb::SpriteAtlas::Get("marker"));
  Notice(0);
  // No frame runs after Notice, so the picture must change during the detection call. The other
  // marker keeps the plain one, as the change concerns a single enemy.
  EXPECT_EQ(Marker(0).MarkerImage()->GetSprite(), sb::SpriteAtlas::Get("marker_detected"));
  EXPECT_EQ(Marker(1).MarkerImage()->GetSprite(), sb::SpriteAtlas::Get("marker"));
}

}  // namespace
}  // namespace world_test
