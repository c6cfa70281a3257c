#pragma once
// The autopilot: plays a level through the same input layer as a person. It
// looks only at what the screen shows: it follows the level's guidance arrow
// (game/world/path_guide.h) to the fight ahead, the lit elevator or the
// finish, and answers with a first touch, drags to walk the way it points
// and a lifted finger wherever it shows nothing, to let the ability work.
// While a boss's ring fills under the hero it first steps out of it:
// sideways to the boss, else away from it, to a spot that has floor.
//
// In the main menu it plays as a player saving up: it swipes to the locked
// card that is cheapest to complete and buys cards of it while the balance
// covers one, then swipes to the unlocked ability it has played least (so a
// long session plays every ability in turn; an entry whose template carries
// no ability yet is bought but never played) and taps PLAY. Each purchase
// prints one JSON line: {"menu":"buy","ability":...,"price":...,"cards":"n/m","balance":...}.
// Once every ability is unlocked it spends on upgrades instead: it swipes to
// the playable ability whose next level is cheapest and buys levels while the
// balance covers one, printing {"menu":"upgrade","ability":...,"price":...,
// "upgrades":"n/10","balance":...} for each. A daily reward the menu shows
// prints {"menu":"daily","coins":...,"streak":...,"balance":...}.

#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/math.h"

namespace game {
class AbbilityPicker;
class BossSlam;
class PathGuide;
}  // namespace game

namespace app {

class Bot {
 public:
  // Decides the next input; call before World::Step, every step or at the
  // pace of a slower display. The bot keeps time by the world's clock, not
  // by how often it is called.
  void Drive(sb::World& world);
  // Plays as a person who follows the tutorial and nothing more: one tap to
  // start the run, then no touch at all.
  void SetStandStill(bool value) { _standStill = value; }
  // After a run, go back to the menu from the result screen (several runs in a row).
  void SetContinueAfterResult(bool value) { _continueAfterResult = value; }

 private:
  // One step of a level: the first touch, then along the guidance arrow
  // while it shows a way, standing still while it does not.
  void DriveLevel(sb::World& world);
  void StartRun(sb::Input& input);
  // One step of the menu; false when the menu has no card strip.
  bool DriveMenu(sb::World& world, game::AbbilityPicker& picker);
  // Goes on with a drag or tap begun on an earlier frame; true while one runs.
  bool ContinueGesture(sb::Input& input);
  // Taps the button whose label reads text, if one is on screen; true if it did.
  bool TapButtonLabelled(sb::World& world, const char* text);
  void ResetForScene();

  void WalkToward(sb::Input& input, sb::Vec3 from, sb::Vec3 to);
  // While a boss's ring fills under the hero: a spot on the floor out of it.
  bool EscapeFromRing(sb::World& world, sb::Vec3 hero, sb::Vec3& out);
  static constexpr float kRingClearance = 0.6f;  // metres beyond the ring's edge
  void Stand(sb::Input& input);

  // Seconds of unscaled time since this scene started.
  double SceneSeconds() const;

  double _sceneStart = 0;
  bool _standStill = false;
  bool _touched = false;
  bool _held = false;
  sb::Vec2 _anchor{270, 260};
  // The level's guidance, looked up once a scene: a scene search every step
  // cost a tenth of a headless run.
  sb::Ref<game::PathGuide> _guide;
  std::vector<sb::Ref<game::BossSlam>> _slams;  // the level's bosses' slams, looked up with the guide
  bool _guideLooked = false;
  bool _continueAfterResult = false;
  const void* _scene = nullptr;     // the hub of the level being played
  double _buttonShownAt = -1;       // when a button to tap came on screen; -1: none yet
  bool _tapping = false;

  // The menu: a finger gesture spread over calls, a pause between actions,
  // and how many runs the bot started with each ability.
  struct Gesture {
    sb::Vec2 from{0}, to{0};
    int frames = 0;  // of the move; 0 for a tap
    int frame = -1;  // -1: none running
  };
  Gesture _gesture;
  bool _dailyReported = false;  // the menu's daily reward line, once a menu visit
  double _menuWaitUntil = 0;  // scene seconds
  bool _leavingMenu = false;  // PLAY was tapped; the level is loading
  std::map<std::string, int> _runsWith;
};

}  // namespace app
