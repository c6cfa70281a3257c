/*
 * Runs the level's ride as one coroutine that takes the hero from platform to platform and then to
 * the finish. The first frame gathers the platforms, the finish and the hero from the scene's
 * ReferencesHolder and starts Move, which waits on two conditions: the completion of the platform
 * at _index, and _isPlayerOn, which the trigger callbacks keep. Each leg switches the walkable
 * surface, parents the hero and waits for a tween to end. _phase and _index tell other code where
 * the sequence stands.
 */
#include "game/world/elevator.h"

#include "engine/core/game_object.h"
#include "engine/graphics/particle_system.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/services/log.h"
#include "engine/tween/tween.h"
#include "game/flow/references_holder.h"
#include "game/player/player_controller.h"
#include "game/world/finish_platform.h"
#include "game/world/platform.h"

namespace game {

namespace {
// Below this the ride would take for ever; content that asks for it is refused.
constexpr float kMinMoveSpeed = 0.01f;
}  // namespace

void Elevator::OnFirstFrame() {
  ReferencesHolder* references = ReferencesHolder::Instance();
  if (!references) {
    sb::Log::Error("Elevator '" + GetGameObject().Name() + "': the scene has no ReferencesHolder");
    return;
  }
  _platforms = references->Platforms();
  _finishPlatform.Reset(references->FinishPlatform());
  _player.Reset(references->Player());
  // Move reads the entry at _index directly, so it must not start on an empty list.
  if (_platforms.empty() || !_platforms.front()) {
    sb::Log::Error("Elevator '" + GetGameObject().Name() + "': the level lists no platforms");
    return;
  }
  // Zero and negative speeds end up here too: 0.005 becomes 1, not the minimum.
  if (_moveSpeed < kMinMoveSpeed) {
    sb::Log::Error("Elevator '" + GetGameObject().Name() + "': _moveSpeed must be above 0; using 1");
    _moveSpeed = 1;
  }
  _move = StartRoutine(Move());
}

void Elevator::MarkAsReady() {
  if (_readyToMoveVFX) _readyToMoveVFX->Play();
}

void Elevator::DisableReadyEffect() {
  if (_readyToMoveVFX) _readyToMoveVFX->Stop();
}

bool Elevator::IsHero(const sb::Collider& other) const {
  // A hero who starts the level on board enters the trigger in the first
  // physics step, before this elevator's first frame has taken him from the
  // registry; he would stay unseen until he stepped off and on again.
  PlayerController* player = _player.Get();
  if (!player && ReferencesHolder::Instance()) player = ReferencesHolder::Instance()->Player();
  // Comparing transforms means only a collider on the hero's own object counts; one on a child of
  // his does not change _isPlayerOn.
  return player && &other.GetTransform() == &player->GetTransform();
}

void Elevator::OnTriggerEnter(sb::Collider& other) {
  if (IsHero(other)) _isPlayerOn = true;
}

void Elevator::OnTriggerExit(sb::Collider& other) {
  if (IsHero(other)) _isPlayerOn = false;
}

// An index past the end or an empty entry reads as not completed, so the wait in Move simply goes
// on.
bool Elevator::CurrentCompleted() const {
  const size_t i = static_cast<size_t>(_index);
  return i < _platforms.size() && _platforms[i] && _platforms[i]->IsCompleted();
}

// Either surface may be null and is then left alone; the surfaces switch even when there is no
// hero or he has no agent.
void Elevator::SwitchWalkableArea(sb::NavSurface* off, sb::NavSurface* on) {
  sb::NavAgent* agent = _player ? _player->PathAgent() : nullptr;
  if (agent) agent->SetEnabled(false);
  if (off) off->SetEnabled(false);
  if (on) on->SetEnabled(true);
  if (agent) agent->SetEnabled(true);
}

void Elevator::Board() {
  // Riding on the elevator's surface already carries the hero's agent; the
  // parent makes his transform follow inside the frame as well.
  if (_player) _player->GetTransform().SetParent(&GetTransform(), true);
}

void Elevator::Disembark() {
  if (_player) _player->GetTransform().SetParent(nullptr, true);
}

sb::Routine Elevator::Move() {
  _index = 0;
  // Runs once for each platform that has a successor: with three platforms it rides from 0 and
  // from 1, and the last leg below starts at 2. With a single platform it is skipped.
  while (static_cast<size_t>(_index) + 1 < _platforms.size()) {
    Platform* current = _platforms[static_cast<size_t>(_index)].Get();
    _phase = Phase::Docked;
    co_await sb::Wait::Until([this] { return CurrentCompleted(); });
    OnPlatformCompleted();
    MarkAsReady();
    _phase = Phase::Ready;
    co_await sb::Wait::Until([this] { return _isPlayerOn; });
    co_await sb::Wait::Seconds(_startMoveDelay);
    // The hero may have stepped off during the delay. The elevator then stays until he is back,
    // and leaves at once without a second delay.
    co_await sb::Wait::Until([this] { return _isPlayerOn; });

    _phase = Phase::Riding;
    if (_player) _player->DisableAttack();
    SwitchWalkableArea(current ? current->NavigationSurface() : nullptr, _surface.Get());
    DisableReadyEffect();
    // Raised before the listeners run, so during OnMoveStarted and RideStarted CurrentPlatform
    // already answers with the destination. The surface to switch off was taken from current, read
    // before this step.
    ++_index;
    Platform* next = _platforms[static_cast<size_t>(_index)].Get();
    OnMoveStarted();
    RideStarted.Invoke();
    Board();
    if (next) {
      // _moveSpeed is a speed and not a duration: a ride of 12 units at 6 takes 2 seconds.
      sb::Tween ride = sb::Tweens::Move(GetTransform(), next->GetTransform().Position(), _moveSpeed)
                           .SetSpeedBased()
                           .SetEase(_moveEase);
      co_await sb::Wait::Tween(ride);
    }
    if (_player) _player->EnableAttack();
    Disembark();
    // Only the elevator's surface goes off here. The surface of the platform ahead must already be
    // on for the hero's agent to land on it.
    SwitchWalkableArea(_surface.Get(), nullptr);
    RideEnded.Invoke();
    OnArrived();
  }

  // The loop leaves _index at the last platform, and this leg does not raise it, because the
  // finish is not in the list.
  Platform* last = _platforms[static_cast<size_t>(_index)].Get();
  _phase = Phase::Docked;
  co_await sb::Wait::Until([this] { return CurrentCompleted(); });
  OnPlatformCompleted();
  MarkAsReady();
  _phase = Phase::Ready;
  co_await sb::Wait::Until([this] { return _isPlayerOn; });
  co_await sb::Wait::Seconds(_startMoveDelay);
  co_await sb::Wait::Until([this] { return _isPlayerOn; });
  _phase = Phase::Riding;
  SwitchWalkableArea(last ? last->NavigationSurface() : nullptr, _surface.Get());
  DisableReadyEffect();
  OnLastPlatfomLeft();
  RideStarted.Invoke();
  Board();
  if (_finishPlatform) {
    sb::Tween ride = sb::Tweens::Move(GetTransform(), _finishPlatform->GetTransform().Position(), _moveSpeed)
                         .SetSpeedBased()
                         .SetEase(_moveEase);
    co_await sb::Wait::Tween(ride);
  }
  // Set before the listeners run, so they see the ride as over. The hero stays parented to the
  // elevator, as no Disembark follows this leg.
  _phase = Phase::AtFinish;
  RideEnded.Invoke();
  OnFinishPlatformArrived();
}

// Null for an index outside the list or an empty entry. During the ride to the finish _index still
// names the last platform, so that platform is the answer.
Platform* Elevator::CurrentPlatform() const {
  if (_index < 0 || _index >= static_cast<int>(_platforms.size())) return nullptr;
  return _platforms[static_cast<size_t>(_index)].Get();
}

void Elevator::Reflect(sb::TypeBuilder<Elevator>& t) {
  t.Field("_surface", &Elevator::_surface)
      .Field("_readyToMoveVFX", &Elevator::_readyToMoveVFX)
      .Field("_moveSpeed", &Elevator::_moveSpeed)
      .Field("_startMoveDelay", &Elevator::_startMoveDelay)
      .Field("_moveEase", &Elevator::_moveEase)
      .Field("RideStarted", &Elevator::RideStarted)
      .Field("RideEnded", &Elevator::RideEnded)
      .Method("MarkAsReady", &Elevator::MarkAsReady)
      .Method("DisableReadyEffect", &Elevator::DisableReadyEffect);
}

}  // namespace game
