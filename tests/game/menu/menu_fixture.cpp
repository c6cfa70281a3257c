/*
 * Runs the menu scene without a window and plays a finger on it by injecting pointer events
 * between frames. Each test starts on a fresh in-memory store; it writes the saved keys it needs,
 * calls Open, then acts and reads the result. Scene objects are reached by path through Find,
 * while the wallet and the catalogue come from the asset store. Gestures work in screen pixels, so
 * element positions in canvas units are converted first. World time moves only when a test or a
 * helper steps it.
 */
#include "game/menu/menu_fixture.h"

#include "game/economy/daily_reward_so.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/sprite.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/economy/abbility_card_presenter.h"
#include "game/economy/wallet_so.h"
#include "game/menu/abbility_picker.h"
#include "game/menu/page_swiper.h"
#include "game/ui/custom_button.h"
#include "game/ui/vibration_controller.h"

namespace game {

void MenuFixture::SetUp() {
  sb::Prefs::OpenInMemory();
  sb::Screen::Reset();
  sb::Time::SetTimeScale(1);
  sb::SpriteAtlas::Install();
  VibrationController::ResetForTests();
}

void MenuFixture::TearDown() {
  // The menu is replaced and one more frame run before the store closes, so whatever its objects
  // do on their way out still finds the store open.
  world.NewScene("empty");
  world.Step(kFrame);
  sb::Prefs::Close();
}

void MenuFixture::Open() {
  // Today's reward already paid, in whichever store the test opened: the
  // balances the tests set are the ones the menu shows.
  sb::Prefs::SetInt(DailyRewardSO::DAILY_LAST_DAY_KEY, DailyRewardSO::Today());
  sb::Scene& scene = world.NewScene("menu", 0);
  std::string error;
  ASSERT_TRUE(sb::ContentLoader::BuildSceneFile("scenes/menu.json", scene, error)) << error;
  // Objects are born only once the whole file has been built, so references between them can be
  // resolved first.
  scene.Birth(scene.Roots());
  Step();
}

sb::GameObject& MenuFixture::Find(const std::string& path) {
  sb::GameObject* go = world.ActiveScene().Find(path);
  EXPECT_NE(go, nullptr) << path;
  return *go;
}

AbbilityPicker& MenuFixture::Picker() { return *Find("Menu/Picker").GetComponent<AbbilityPicker>(); }
PageSwiper& MenuFixture::Swiper() { return *Find(kCards).GetComponent<PageSwiper>(); }
AbbilitiesCollectionSO& MenuFixture::Catalogue() {
  return *sb::Assets::Load<AbbilitiesCollectionSO>("data/abbilities.json");
}
WalletSO& MenuFixture::Wallet() { return *sb::Assets::Load<WalletSO>("data/wallet.json"); }
AbbilityCardPresenter& MenuFixture::Card(int slot) {
  return *Find(CardPath(slot)).GetComponent<AbbilityCardPresenter>();
}
std::string MenuFixture::Text(const std::string& path) { return Find(path).GetComponent<sb::Label>()->Text(); }
sb::Image& MenuFixture::ImageAt(const std::string& path) { return *Find(path).GetComponent<sb::Image>(); }
bool MenuFixture::BuyEnabled(int slot) {
  return Find(CardPath(slot) + "/Price Panel/Buy Button").GetComponent<CustomButton>()->Enabled();
}

float MenuFixture::PixelsPerUnit() { return Find("Menu Canvas").GetComponent<sb::Canvas>()->ScaleFactor(); }

// The path must name a UI element, since its transform is cast to a RectTransform unchecked. The
// result is in screen pixels, the unit the pointer injection takes.
sb::Vec2 MenuFixture::ScreenCentre(const std::string& path) {
  auto& rt = static_cast<sb::RectTransform&>(Find(path).GetTransform());
  return Find("Menu Canvas").GetComponent<sb::Canvas>()->CanvasToScreen(rt.CanvasRect().Center());
}

// Press and release each get a frame of their own, so the UI sees the finger down before it sees
// it lift.
void MenuFixture::Tap(sb::Vec2 at) {
  world.GetInput().InjectPointerDown(at);
  Step();
  world.GetInput().InjectPointerUp(at);
  Step();
}

void MenuFixture::Drag(sb::Vec2 from, sb::Vec2 to, int frames) {
  sb::Input& input = world.GetInput();
  input.InjectPointerDown(from);
  Step();
  for (int i = 1; i <= frames; ++i) {
    // With 10 frames the first move covers a tenth of the way and the last lands exactly on the
    // end point. The cast keeps i / frames from being an integer division, which would give 0
    // until the last step.
    input.InjectPointerMove(from + (to - from) * (static_cast<float>(i) / frames));
    Step();
  }
  input.InjectPointerUp(to);
  Step();
}

void MenuFixture::DragStrip(float pages) {
  // Across the strip's middle height, away from the centred card's buy button.
  const sb::Vec2 centre = ScreenCentre(CardPath(Swiper().CurrentPage() - 1) + "/Icon");
  const float pixels = pages * Swiper().PageWidth() * PixelsPerUnit();
  // The path is centred on the screen: on a 1080-pixel width, a 200-pixel drag runs from 640 to
  // 440. A negative page count mirrors it and moves the finger right.
  const sb::Vec2 from(sb::Screen::Width() * 0.5f + pixels * 0.5f, centre.y);
  Drag(from, from - sb::Vec2(pixels, 0));
}

}  // namespace game
