#pragma once
// PathGuide: the arrow on the floor that tells the player where to go next.
//
// It looks at what the level shows and picks one goal:
// - the elevator, once the platform it waits at is cleared and it has lit
//   up for the hero, until he stands on it;
// - the fight ahead: the nearest enemy still standing on that platform,
//   while it sleeps (a level's first arrival shows where the fight is) or
//   stands beyond what the hero's ability reaches (its finder's sphere and
//   an enemy's girth, at most _fightReach);
// - the finish, should the last ride leave the hero short of it;
// - nothing while the elevator rides, once the hero is within _hideWithin
//   of the goal, and after the run has ended.
//
// The arrow (_arrow, drawn by its own renderers) lies at the hero's feet,
// _arrowDistance ahead of him along the floor toward the goal, its +z
// pointing there, and slides back and forth along that line to catch the
// eye. An optional _goalMarker sits on the goal itself. Both are switched
// off while there is no goal. The goal is worked out every frame after the
// hero and the enemies have moved, so Goal() and Shows() read what the
// screen showed in the last frame.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace sb {
class Transform;
}

namespace game {

class Elevator;
class PlayerController;

class PathGuide : public sb::Component {
 public:
  enum class Goal { None, Fight, Elevator, Finish };

  Goal Showing() const { return _showing; }
  bool Shows() const { return _showing != Goal::None; }
  // The point the arrow leads to, in world space (valid while Shows()).
  sb::Vec3 GoalPosition() const { return _goal; }

  // Works the goal out afresh from the level as it stands now.
  Goal Evaluate(sb::Vec3* where) const;

  void OnFirstFrame() override;
  void OnLateUpdate() override;

  static void Reflect(sb::TypeBuilder<PathGuide>& t);

 private:
  // How near a fight must be to count as within the hero's reach.
  float Reach(const PlayerController& hero) const;
  void Place(const PlayerController& hero);
  void Hide();
  void OnRunEnded();

  sb::Ref<Elevator> _elevator;
  sb::Ref<sb::Transform> _arrow;
  sb::Ref<sb::Transform> _goalMarker;
  float _arrowDistance = 1.8f;   // from the hero's feet to the arrow's centre
  float _arrowHeight = 0.08f;    // above the hero's feet
  float _markerHeight = 0.16f;   // above the goal's feet, clear of the elevator's pad
  float _hideWithin = 1.2f;      // the goal counts as reached this near
  float _fightReach = 7.0f;      // the most a fight is ever given as in reach
  float _reachMargin = 0.4f;     // beyond the ability's sphere: an enemy's girth
  float _pulseDistance = 0.35f;  // how far the arrow slides along its line
  float _pulseSpeed = 1.5f;      // slides a second

  Goal _showing = Goal::None;
  sb::Vec3 _goal{0};
  bool _ended = false;
};

}  // namespace game
