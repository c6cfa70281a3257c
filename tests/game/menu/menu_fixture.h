#pragma once
// The real main menu scene, loaded headless with saved data in memory, and
// driven through the pointer as a finger would.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/math/math.h"

namespace sb {
class GameObject;
class Image;
class Label;
class RectTransform;
}

namespace game {

class AbbilitiesCollectionSO;
class AbbilityCardPresenter;
class AbbilityPicker;
class PageSwiper;
class WalletSO;

class MenuFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr const char* kCards = "Menu Canvas/Safe Area/Cards";

  void SetUp() override;
  void TearDown() override;
  // Builds the menu and gives it its first frame; saved keys are set before.
  void Open();
  void Step(int frames = 1) { world.StepFrames(frames, kFrame); }
  void StepSeconds(float s) { Step(static_cast<int>(s / kFrame + 0.5f)); }

  sb::GameObject& Find(const std::string& path);
  AbbilityPicker& Picker();
  PageSwiper& Swiper();
  AbbilitiesCollectionSO& Catalogue();
  WalletSO& Wallet();
  // The card in slot i (page i + 1).
  AbbilityCardPresenter& Card(int slot);
  std::string CardPath(int slot) const { return std::string(kCards) + "/Card " + std::to_string(slot + 1); }
  std::string Text(const std::string& path);
  sb::Image& ImageAt(const std::string& path);
  bool BuyEnabled(int slot);

  // Screen pixels of an element's centre.
  sb::Vec2 ScreenCentre(const std::string& path);
  // Pixels per canvas unit of the menu canvas.
  float PixelsPerUnit();
  void Tap(sb::Vec2 at);
  void Tap(const std::string& path) { Tap(ScreenCentre(path)); }
  // A finger drag over the given frames, then the release.
  void Drag(sb::Vec2 from, sb::Vec2 to, int frames = 10);
  // A horizontal drag on the strip of `pages` page widths (positive: finger to the left).
  void DragStrip(float pages);
  void Settle() { StepSeconds(0.7f); }

  sb::World world;
};

}  // namespace game
