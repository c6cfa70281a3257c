#include "app/bot.h"

#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/data/assets.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/economy/abbility_card_presenter.h"
#include "game/economy/wallet_so.h"
#include "game/flow/game_events_holder.h"
#include "game/economy/abbility_upgrade_presenter.h"
#include "game/economy/daily_reward_presenter.h"
#include "game/enemies/boss_slam.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "game/menu/abbility_picker.h"
#include "game/menu/page_swiper.h"
#include "game/menu/player_menu_abbility_presenter.h"
#include "game/ui/custom_button.h"
#include "game/combat/damage_reciever.h"
#include "game/flow/references_holder.h"
#include "game/world/path_guide.h"
#include "game/player/player_controller.h"

namespace app {

namespace {

// Close enough to a spot to stop walking.
constexpr float kArrivedDistance = 0.5f;
// Drag length for a full-speed walk, pixels.
constexpr float kDragPixels = 120.0f;

}  // namespace

void Bot::Stand(sb::Input& input) {
  if (_held) input.InjectPointerUp();
  _held = false;
}

void Bot::WalkToward(sb::Input& input, sb::Vec3 from, sb::Vec3 to) {
  sb::Vec2 d(to.x - from.x, to.z - from.z);
  float len = glm::length(d);
  if (len < kArrivedDistance) {
    Stand(input);
    return;
  }
  // The stick maps screen right to world +x and screen up to world +z.
  // Slow down near the spot so the hero does not overshoot it.
  float speed = std::min(1.0f, len / 2.0f + 0.35f);
  sb::Vec2 target = _anchor + d / len * kDragPixels * speed;
  if (!_held) {
    // The finger lands this frame and drags from the next: the steering takes
    // its start from where the pointer is on the frame of the press, so a
    // press and a move in one frame would start the drag at its end.
    input.InjectPointerDown(_anchor);
    _held = true;
    return;
  }
  input.InjectPointerMove(target);
}

double Bot::SceneSeconds() const { return sb::Time::UnscaledTimeSinceStart() - _sceneStart; }

void Bot::ResetForScene() {
  _guide.Reset();
  _guideLooked = false;
  _sceneStart = sb::Time::UnscaledTimeSinceStart();
  _gesture = Gesture{};
  _menuWaitUntil = 0;
  _leavingMenu = false;
  _dailyReported = false;
  _touched = false;
  _held = false;
  _buttonShownAt = -1;
  _tapping = false;
}

bool Bot::TapButtonLabelled(sb::World& world, const char* text) {
  sb::Input& input = world.GetInput();
  if (_tapping) {
    input.InjectPointerUp();
    _tapping = false;
    _held = false;
    return true;
  }
  for (sb::Label* label : world.ActiveScene().FindObjectsOfType<sb::Label>()) {
    if (label->Text() != text || !label->IsActiveAndEnabled()) continue;
    auto* button = label->GetComponentInParent<game::CustomButton>();
    auto* canvas = label->GetComponentInParent<sb::Canvas>();
    if (!button || !canvas || !button->IsActiveAndEnabled()) continue;
    auto* rect = dynamic_cast<sb::RectTransform*>(&button->GetTransform());
    if (!rect) continue;
    // Give the screen time to finish appearing and counting, as a person would.
    if (_buttonShownAt < 0) _buttonShownAt = SceneSeconds();
    if (SceneSeconds() - _buttonShownAt < 2.5) return false;
    sb::Vec2 at = canvas->CanvasToScreen(rect->CanvasRect().Center());
    if (_held) input.InjectPointerUp();
    input.InjectPointerDown(at);
    _tapping = true;
    _held = true;
    _buttonShownAt = -1;
    return true;
  }
  return false;
}

void Bot::Drive(sb::World& world) {
  game::GameEventsHolder* hub = game::GameEventsHolder::Instance();
  if (hub != _scene) {
    _scene = hub;
    ResetForScene();
  }
  if (!hub) {
    auto* picker = world.ActiveScene().FindObjectOfType<game::AbbilityPicker>();
    if (!picker || !DriveMenu(world, *picker)) TapButtonLabelled(world, "PLAY");
    return;
  }
  DriveLevel(world);
}

namespace {

// Screen pixels of a UI element's centre, or false when it is not on a canvas.
bool ScreenCentre(sb::Component& c, sb::Vec2& out) {
  auto* rect = dynamic_cast<sb::RectTransform*>(&c.GetTransform());
  auto* canvas = c.GetComponentInParent<sb::Canvas>();
  if (!rect || !canvas) return false;
  out = canvas->CanvasToScreen(rect->CanvasRect().Center());
  return true;
}

bool Locked(game::AbbilityInfo& info) { return !info.IsUnlocked(); }

// The upgrade part of a card, on the card's object.
game::AbbilityUpgradePresenter* UpgradeOf(game::AbbilityCardPresenter& card) {
  return card.GetComponent<game::AbbilityUpgradePresenter>();
}

// Whether the hero can take this ability into a run: a template still
// standing in for an ability whose code has not landed is refused by the
// level's switcher, and a run without an ability never ends.
bool Playable(const game::AbbilityInfo& info) {
  return info.AbbilityPrefab() && game::PlayerMenuAbbilityPresenter::TemplateIs(*info.AbbilityPrefab(), "Abbility");
}

}  // namespace

bool Bot::ContinueGesture(sb::Input& input) {
  if (_gesture.frame < 0) return false;
  ++_gesture.frame;
  if (_gesture.frame <= _gesture.frames) {
    const float t = static_cast<float>(_gesture.frame) / static_cast<float>(std::max(1, _gesture.frames));
    input.InjectPointerMove(_gesture.from + (_gesture.to - _gesture.from) * t);
    return true;
  }
  input.InjectPointerUp(_gesture.to);
  _held = false;
  _gesture.frame = -1;
  _menuWaitUntil = SceneSeconds() + 0.75;  // let the strip settle and the screen answer
  return true;
}

bool Bot::DriveMenu(sb::World& world, game::AbbilityPicker& picker) {
  sb::Input& input = world.GetInput();
  // The day's reward, once it shows: one line, as the purchases have.
  if (!_dailyReported) {
    auto* daily = world.ActiveScene().FindObjectOfType<game::DailyRewardPresenter>();
    if (daily && daily->Showing()) {
      _dailyReported = true;
      auto* wallet = sb::Assets::Load<game::WalletSO>("data/wallet.json");
      nlohmann::ordered_json line = {{"menu", "daily"},
                                     {"coins", daily->LastClaim().coins},
                                     {"streak", daily->LastClaim().streak},
                                     {"balance", wallet ? wallet->Balance() : -1}};
      std::printf("%s\n", line.dump().c_str());
      std::fflush(stdout);
    }
  }
  if (ContinueGesture(input)) return true;
  if (_leavingMenu) return true;
  game::PageSwiper* swiper = picker.Swiper();
  const auto& cards = picker.CardPresenters();
  if (!swiper || cards.empty()) return false;
  // Give the menu time to count the balance and dress the hero, as a person would.
  if (SceneSeconds() < std::max(1.5, _menuWaitUntil) || swiper->IsSwiping()) return true;

  // The locked card cheapest to complete, if the balance covers one of its cards.
  int buySlot = -1, cheapest = std::numeric_limits<int>::max();
  for (size_t i = 0; i < cards.size(); ++i) {
    game::AbbilityCardPresenter* card = cards[i].Get();
    game::AbbilityInfo* info = card ? card->CurrentAbbility() : nullptr;
    if (!info || !Locked(*info)) continue;
    const int cost = (info->CardsToUnlock() - info->LoadUnlockedCardsAmount()) * info->Price();
    if (cost < cheapest) cheapest = cost, buySlot = static_cast<int>(i);
  }
  const bool anyLocked = buySlot >= 0;
  if (buySlot >= 0 && !cards[buySlot]->CanBuy()) buySlot = -1;

  // Once every ability is unlocked: the cheapest upgrade level the balance covers.
  int upgradeSlot = -1;
  if (!anyLocked) {
    auto* wallet = sb::Assets::Load<game::WalletSO>("data/wallet.json");
    int lowest = std::numeric_limits<int>::max();
    for (size_t i = 0; i < cards.size(); ++i) {
      game::AbbilityInfo* info = cards[i] ? cards[i]->CurrentAbbility() : nullptr;
      if (!info || !Playable(*info) || !UpgradeOf(*cards[i])) continue;
      const int price = info->NextUpgradePrice();
      if (price >= 0 && price < lowest) lowest = price, upgradeSlot = static_cast<int>(i);
    }
    if (!wallet || wallet->Balance() < lowest) upgradeSlot = -1;
  }

  // Otherwise the unlocked ability played least, before the one picked now.
  int playSlot = -1;
  if (buySlot < 0 && upgradeSlot < 0) {
    auto* catalogue = sb::Assets::Load<game::AbbilitiesCollectionSO>("data/abbilities.json");
    game::AbbilityInfo* picked = catalogue ? catalogue->PickedAbbility() : nullptr;
    int fewest = picked && Playable(*picked) ? _runsWith[picked->Name()] : std::numeric_limits<int>::max();
    for (size_t i = 0; i < cards.size(); ++i) {
      game::AbbilityInfo* info = cards[i] ? cards[i]->CurrentAbbility() : nullptr;
      if (!info || Locked(*info) || !Playable(*info)) continue;
      if (_runsWith[info->Name()] < fewest) fewest = _runsWith[info->Name()], playSlot = static_cast<int>(i);
    }
  }

  const int slot = buySlot >= 0 ? buySlot : upgradeSlot >= 0 ? upgradeSlot : playSlot;
  if (slot >= 0 && swiper->CurrentPage() != slot + 1) {
    // One page per swipe: 0.6 of a page width across the strip, finger to
    // the left to go forward.
    sb::Vec2 centre;
    game::AbbilityCardPresenter* shown = cards[swiper->CurrentPage() - 1].Get();
    if (!shown || !ScreenCentre(*shown, centre)) return false;
    auto* canvas = shown->GetComponentInParent<sb::Canvas>();
    const float pixels = 0.6f * swiper->PageWidth() * (canvas ? canvas->ScaleFactor() : 1.0f);
    const float dir = slot + 1 > swiper->CurrentPage() ? -1.0f : 1.0f;
    // Above the card's middle, clear of its buy button.
    const sb::Vec2 from(sb::Screen::Width() * 0.5f - dir * pixels * 0.5f, centre.y + 40);
    if (_held) input.InjectPointerUp();
    input.InjectPointerDown(from);
    _held = true;
    _gesture = Gesture{from, from + sb::Vec2(dir * pixels, 0), 12, 0};
    return true;
  }
  if (buySlot >= 0) {
    game::AbbilityCardPresenter& card = *cards[buySlot];
    game::CustomButton* button = card.BuyCardsButton();
    sb::Vec2 at;
    if (!button || !button->Enabled() || !ScreenCentre(*button, at)) {
      _menuWaitUntil = SceneSeconds() + 0.5;
      return true;
    }
    game::AbbilityInfo& info = *card.CurrentAbbility();
    auto* wallet = sb::Assets::Load<game::WalletSO>("data/wallet.json");
    const int before = info.LoadUnlockedCardsAmount();
    if (_held) input.InjectPointerUp();
    input.InjectPointerDown(at);
    _held = true;
    _gesture = Gesture{at, at, 0, 0};
    // The purchase happens on the release, next frame; report what it will be.
    nlohmann::ordered_json line = {{"menu", "buy"},
                                   {"ability", info.Name()},
                                   {"price", info.Price()},
                                   {"cards", std::to_string(before + 1) + "/" + std::to_string(info.CardsToUnlock())},
                                   {"balance", wallet ? wallet->Balance() - info.Price() : -1}};
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
    return true;
  }
  if (upgradeSlot >= 0) {
    game::AbbilityUpgradePresenter& upgrade = *UpgradeOf(*cards[upgradeSlot]);
    game::CustomButton* button = upgrade.UpgradeButton();
    sb::Vec2 at;
    if (!button || !button->Enabled() || !ScreenCentre(*button, at)) {
      _menuWaitUntil = SceneSeconds() + 0.5;
      return true;
    }
    game::AbbilityInfo& info = *cards[upgradeSlot]->CurrentAbbility();
    auto* wallet = sb::Assets::Load<game::WalletSO>("data/wallet.json");
    const int price = info.NextUpgradePrice();
    if (_held) input.InjectPointerUp();
    input.InjectPointerDown(at);
    _held = true;
    _gesture = Gesture{at, at, 0, 0};
    // Bought on the release, next frame, like a card.
    nlohmann::ordered_json line = {
        {"menu", "upgrade"},
        {"ability", info.Name()},
        {"price", price},
        {"upgrades", std::to_string(info.UpgradeLevel() + 1) + "/" + std::to_string(info.MaxUpgradeLevel())},
        {"balance", wallet ? wallet->Balance() - price : -1}};
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
    return true;
  }
  auto* catalogue = sb::Assets::Load<game::AbbilitiesCollectionSO>("data/abbilities.json");
  const bool wasTapping = _tapping;
  if (TapButtonLabelled(world, "PLAY") && wasTapping) {
    // The release has started the mission; the menu is done with until the
    // level takes over (a swipe begun now would reach into the level).
    _leavingMenu = true;
    if (catalogue && catalogue->PickedAbbility()) ++_runsWith[catalogue->PickedAbbility()->Name()];
  }
  return true;
}

void Bot::DriveLevel(sb::World& world) {
  sb::Input& input = world.GetInput();
  _anchor = sb::Vec2(sb::Screen::Width() * 0.5f, sb::Screen::Height() * 0.27f);
  if (!_touched) return StartRun(input);
  if (_standStill) return;
  if (_continueAfterResult && TapButtonLabelled(world, "MENU")) return;
  game::ReferencesHolder* refs = game::ReferencesHolder::Instance();
  game::PlayerController* hero = refs ? refs->Player() : nullptr;
  if (!hero || !hero->DamageReciever() || hero->DamageReciever()->Health() <= 0) return Stand(input);
  if (!_guideLooked) {
    _guide.Reset(world.ActiveScene().FindObjectOfType<game::PathGuide>());
    _slams.clear();
    for (game::BossSlam* slam : world.ActiveScene().FindObjectsOfType<game::BossSlam>()) _slams.emplace_back(slam);
    _guideLooked = true;
  }
  // A ring filling under the hero: out of it first, whatever the arrow says.
  sb::Vec3 away;
  if (EscapeFromRing(world, hero->GetTransform().Position(), away))
    return WalkToward(input, hero->GetTransform().Position(), away);
  // The player goes where the arrow on the floor leads (the fight ahead,
  // the lit elevator, the finish) and stands still wherever it shows
  // nothing, so the ability can work.
  const game::PathGuide* guide = _guide.Get();
  if (guide && guide->Shows()) return WalkToward(input, hero->GetTransform().Position(), guide->GoalPosition());
  Stand(input);
}

bool Bot::EscapeFromRing(sb::World& world, sb::Vec3 hero, sb::Vec3& out) {
  for (const sb::Ref<game::BossSlam>& ref : _slams) {
    const game::BossSlam* slam = ref.Get();
    if (!slam || !slam->IsTelegraphing()) continue;
    const sb::Vec3 centre = slam->RingCentre();
    sb::Vec2 off(hero.x - centre.x, hero.z - centre.z);
    if (glm::length(off) >= slam->Radius() + kRingClearance) continue;
    // Sideways to the boss first (the fight stays in reach), then away from
    // it; a way that leaves the floor is no way out.
    const sb::Vec3 boss = slam->GetTransform().Position();
    sb::Vec2 toBoss(boss.x - hero.x, boss.z - hero.z);
    if (glm::length(toBoss) < 1e-3f) toBoss = sb::Vec2(0, 1);
    toBoss = glm::normalize(toBoss);
    const sb::Vec2 ways[] = {{-toBoss.y, toBoss.x}, {toBoss.y, -toBoss.x}, -toBoss, toBoss};
    const float reach = slam->Radius() + kRingClearance + 1.5f;
    const int ground = sb::Layers::NameToLayer("Ground");
    auto& physics = world.ActiveScene().GetSystem<sb::PhysicsWorld>();
    for (const sb::Vec2& w : ways) {
      const sb::Vec3 spot = centre + sb::Vec3(w.x, 0, w.y) * reach;
      if (ground >= 0 && !physics.Raycast(spot + sb::Vec3(0, 2, 0), sb::Vec3(0, -1, 0), 4.0f, sb::LayerMask::Of(ground)))
        continue;
      out = spot;
      return true;
    }
    out = centre + sb::Vec3(ways[0].x, 0, ways[0].y) * reach;
    return true;
  }
  return false;
}

void Bot::StartRun(sb::Input& input) {
  // The first touch starts the run; give the level a moment to settle.
  if (!_held && SceneSeconds() >= 0.08) {
    input.InjectPointerDown(_anchor);
    _held = true;
  } else if (_held && SceneSeconds() >= 0.13) {
    Stand(input);
    _touched = true;
  }
}

}  // namespace app
