/*
 * Shows the hero where to go next: the nearest standing enemy of the current platform, the waiting
 * elevator, or the finish. Late in each frame Evaluate picks a goal from the elevator's phase, and
 * then either Place moves the arrow and the floor marker or Hide switches both off. Evaluate
 * writes the goal's position only when it returns a goal, so Place must follow only such a result.
 * The end of the run sets _ended, after which Evaluate finds no goal.
 */
#include "game/world/path_guide.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "game/combat/abbility.h"
#include "game/combat/damage_reciever.h"
#include "game/combat/sphere_overlap_target_finder.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/player/player_controller.h"
#include "game/world/elevator.h"
#include "game/world/finish_platform.h"
#include "game/world/platform.h"

namespace game {

namespace {

// Height is left out, so (0, 5, 0) and (3, 0, 4) are 5 apart.
float FlatDistance(sb::Vec3 a, sb::Vec3 b) { return glm::length(sb::Vec2(a.x - b.x, a.z - b.z)); }

// An enemy without a DamageReciever does not count as standing, nor does one under a switched-off
// parent.
bool Standing(const EnemyController& e) {
  if (!e.GetGameObject().ActiveInHierarchy()) return false;
  const DamageReciever* d = e.DamageReciever();
  return d && d->Health() > 0;
}

}  // namespace

void PathGuide::OnFirstFrame() {
  if (GameEventsHolder* hub = GameEventsHolder::Instance()) {
    hub->PlayerFinished.Add(this, &PathGuide::OnRunEnded);
    hub->PlayerDied.Add(this, &PathGuide::OnRunEnded);
  }
  Hide();
}

void PathGuide::OnRunEnded() {
  // Hiding alone would last only until the next late update; the flag makes Evaluate answer None
  // from then on.
  _ended = true;
  Hide();
}

// The distance at which a fight counts as within reach: the ability's finder radius plus
// _reachMargin, but at most _fightReach. With a radius of 5, a margin of 1 and a _fightReach of 4
// the result is 4; without a finder it is _fightReach itself. _fightReach must not be negative,
// since std::clamp needs its bounds in order.
float PathGuide::Reach(const PlayerController& hero) const {
  const Abbility* ability = hero.GetAbbility();
  const auto* finder = ability ? ability->GetComponentInChildren<SphereOverlapTargetFinder>() : nullptr;
  const float reach = finder ? finder->Radius() + _reachMargin : _fightReach;
  return std::clamp(reach, 0.0f, _fightReach);
}

PathGuide::Goal PathGuide::Evaluate(sb::Vec3* where) const {
  ReferencesHolder* refs = ReferencesHolder::Instance();
  const Elevator* elevator = _elevator.Get();
  PlayerController* hero = refs ? refs->Player() : nullptr;
  if (_ended || !elevator || !hero || !hero->DamageReciever() || hero->DamageReciever()->Health() <= 0)
    return Goal::None;
  const sb::Vec3 me = hero->GetTransform().Position();
  sb::Vec3 goal{0};
  Goal kind = Goal::None;
  switch (elevator->CurrentPhase()) {
    case Elevator::Phase::Riding:
      return Goal::None;
    case Elevator::Phase::AtFinish:
      if (const FinishPlatform* finish = refs->FinishPlatform()) {
        goal = finish->GetTransform().Position();
        kind = Goal::Finish;
      }
      break;
    case Elevator::Phase::Ready:
      // Once the hero is on board he only has to wait, so the arrow goes; it returns if he steps
      // off during the delay.
      if (elevator->IsPlayerOn()) return Goal::None;
      goal = elevator->GetTransform().Position();
      kind = Goal::Elevator;
      break;
    case Elevator::Phase::Docked: {
      const auto& platforms = refs->Platforms();
      const size_t i = static_cast<size_t>(elevator->CurrentPlatformIndex());
      Platform* here = i < platforms.size() ? platforms[i].Get() : nullptr;
      if (!here) return Goal::None;
      const EnemyController* nearest = nullptr;
      // Starting from the largest float lets the first standing enemy win any comparison; on equal
      // distances the earlier one in the list stays. If none stands, nearest stays null and there
      // is no goal.
      float best = std::numeric_limits<float>::max();
      for (const auto& e : here->EnemyControllers()) {
        if (!e || !Standing(*e)) continue;
        const float d = FlatDistance(me, e->GetTransform().Position());
        if (d < best) best = d, nearest = e.Get();
      }
      // A fight within reach needs no arrow: standing still lets the
      // ability work. A sleeping one is shown wherever it is.
      if (!nearest || (nearest->HasTarget() && best <= Reach(*hero))) return Goal::None;
      goal = nearest->GetTransform().Position();
      kind = Goal::Fight;
      break;
    }
  }
  // Besides hiding the arrow near its goal, this keeps the flat distance above zero for the
  // division in Place, as long as _hideWithin is not negative.
  if (kind == Goal::None || FlatDistance(me, goal) <= _hideWithin) return Goal::None;
  if (where) *where = goal;
  return kind;
}

void PathGuide::OnLateUpdate() {
  _showing = Evaluate(&_goal);
  ReferencesHolder* refs = ReferencesHolder::Instance();
  PlayerController* hero = refs ? refs->Player() : nullptr;
  // Place takes the hero by reference, so he is checked here again.
  if (_showing == Goal::None || !hero) return Hide();
  Place(*hero);
}

void PathGuide::Place(const PlayerController& hero) {
  const sb::Vec3 me = hero.GetTransform().Position();
  // With y left at 0 the arrow stays level even when the goal is higher or lower than the hero.
  sb::Vec3 toward(_goal.x - me.x, 0, _goal.z - me.z);
  const float distance = glm::length(toward);
  toward /= distance;  // above _hideWithin, never zero
  if (sb::Transform* arrow = _arrow.Get()) {
    // The arrow slides out from the hero and back, never past the goal.
    const float phase = static_cast<float>(std::fmod(sb::Time::TimeSinceStart() * _pulseSpeed, 1.0));
    // A raised cosine: 0 at phase 0, the full _pulseDistance at 0.5 and 0 again at 1, so there is
    // no jump when the phase wraps. After 3.25 cycles the phase is 0.25 and the slide is half of
    // _pulseDistance.
    const float slide = _pulseDistance * (0.5f - 0.5f * std::cos(phase * 6.2831853f));
    // The cap pulls the arrow in on short ways: with the goal 2 units off it stands at most 1.2
    // from the hero.
    const float along = std::min(_arrowDistance + slide, distance * 0.6f);
    arrow->SetPosition(sb::Vec3(me.x, me.y + _arrowHeight, me.z) + toward * along);
    arrow->SetForward(toward);
    if (!arrow->GetGameObject().ActiveSelf()) arrow->GetGameObject().SetActive(true);
  }
  if (sb::Transform* marker = _goalMarker.Get()) {
    // On the floor under the goal: the elevator's pad, the enemy's feet.
    marker->SetPosition(sb::Vec3(_goal.x, _goal.y + _markerHeight, _goal.z));
    if (!marker->GetGameObject().ActiveSelf()) marker->GetGameObject().SetActive(true);
  }
}

void PathGuide::Hide() {
  // The ActiveSelf test matters because this runs on every late update without a goal; an object
  // already off is left untouched.
  if (_arrow && _arrow->GetGameObject().ActiveSelf()) _arrow->GetGameObject().SetActive(false);
  if (_goalMarker && _goalMarker->GetGameObject().ActiveSelf()) _goalMarker->GetGameObject().SetActive(false);
}

void PathGuide::Reflect(sb::TypeBuilder<PathGuide>& t) {
  t.Field("_elevator", &PathGuide::_elevator).Required()
      .Field("_arrow", &PathGuide::_arrow).Required()
      .Field("_goalMarker", &PathGuide::_goalMarker)
      .Field("_arrowDistance", &PathGuide::_arrowDistance)
      .Field("_arrowHeight", &PathGuide::_arrowHeight)
      .Field("_markerHeight", &PathGuide::_markerHeight)
      .Field("_hideWithin", &PathGuide::_hideWithin)
      .Field("_fightReach", &PathGuide::_fightReach)
      .Field("_reachMargin", &PathGuide::_reachMargin)
      .Field("_pulseDistance", &PathGuide::_pulseDistance)
      .Field("_pulseSpeed", &PathGuide::_pulseSpeed);
}

}  // namespace game
