/*
 * Ties the hero's components together: a timed loop asks the current ability to attack, the
 * steering length feeds the animator, and death shuts the hero down. OnCreate finds the components
 * on the object; OnFirstFrame then hooks the gameplay start, which begins the loop, and the finger
 * events, which drive _isMoving. The skin methods pair a mesh set with attack layers, and the play
 * and stop methods forward to the animations controller. A missing component is skipped.
 */
#include "game/player/player_controller.h"

#include "engine/anim/twist_chain_constraint.h"
#include "engine/nav/nav_agent.h"
#include "engine/services/log.h"
#include "game/combat/abbility.h"
#include "game/combat/damage_reciever.h"
#include "game/flow/game_events_holder.h"
#include "game/player/mesh_changer.h"
#include "game/player/move_handler.h"
#include "game/player/player_animations_controller.h"
#include "game/player/player_move.h"

namespace game {

void PlayerController::OnCreate() {
  _meshChanger.Reset(GetComponent<game::MeshChanger>());
  _damageReciever.Reset(GetComponent<game::DamageReciever>());
  _animationsController.Reset(GetComponent<PlayerAnimationsController>());
  _playerMove.Reset(GetComponent<game::PlayerMove>());
  // Subscribed at creation, so the hero's own death handling runs before
  // every listener added on a first frame, the hub's PlayerDied among them.
  if (_damageReciever) _damageReciever->Died.Add(this, &PlayerController::Die);
  else sb::Log::Error("PlayerController on '" + GetGameObject().Name() + "': no DamageReciever on the object");
}

void PlayerController::OnFirstFrame() {
  if (GameEventsHolder* hub = GameEventsHolder::Instance())
    hub->GameplayStarted.Add(this, &PlayerController::EnableAttack);
  else
    sb::Log::Error("PlayerController: the scene has no GameEventsHolder");
  if (_playerMove) {
    // PlayerMove also raises this when steering is switched back on under a held finger, so
    // _isMoving turns true then as well.
    _playerMove->MoveStarted.Add(this, [this] { _isMoving = true; });
    _playerMove->FingerUpped.Add(this, [this] { _isMoving = false; });
  }
}

void PlayerController::OnLateUpdate() {
  if (!_animationsController || !_playerMove || !_playerMove->MoveHandler()) return;
  // Takes the driver's smoothed vector rather than PlayerMove's raw target, so the animation eases
  // in and out together with the walk.
  _animationsController->SetSpeed(glm::length(_playerMove->MoveHandler()->MovementDirection()));
}

void PlayerController::SetAbbility(Abbility* abbility) { _abbility.Reset(abbility); }

// Overwrites the kept handle, so DisableAttack can reach only the loop started last.
void PlayerController::EnableAttack() { _attackCoroutine = StartRoutine(AttackWhileStanding()); }

void PlayerController::DisableAttack() {
  if (_attackCoroutine.State()) StopRoutine(_attackCoroutine);
}

void PlayerController::Attack() {
  if (_abbility) _abbility->Attack();
}

sb::Routine PlayerController::AttackWhileStanding() {
  // The interval is fixed for the life of this loop: changing the field
  // takes effect from the next EnableAttack.
  const float interval = _attackUpdatePerSeconds;
  // The loop has no exit of its own and runs until the routine is stopped.
  while (true) {
    // The ability is looked up on each pass, so one set later is used from the next pass, and with
    // none set the loop just keeps time. The call comes before the wait: at 0.5 the attacks fall
    // at about 0, 0.5 and 1 s.
    if (_abbility) _abbility->Attack();
    co_await sb::Wait::Seconds(interval);
  }
}

void PlayerController::Die(Attacker* /*attacker*/) {
  // Disabling PlayerMove also zeroes the driver's vector through its OnDisable, so the hero does
  // not glide on along his last direction.
  if (_playerMove) _playerMove->SetEnabled(false);
  if (_abbility) _abbility->Hide();
  if (_animationsController) _animationsController->Death();
}

void PlayerController::Fly() {
  if (_animationsController) _animationsController->Fly();
}
// Leaves the fly state by playing the one named in _idleKey; the speed parameter is fed separately
// in OnLateUpdate.
void PlayerController::Walk() {
  if (_animationsController) _animationsController->Idle();
}
// Raises the flag only; the weight of the laser layer is set by the skin methods.
void PlayerController::PlayLaser() {
  if (_animationsController) _animationsController->LaserAttack();
}
void PlayerController::StopPlayLaser() {
  if (_animationsController) _animationsController->DisableLaserAttack();
}
void PlayerController::PlayPunch() {
  if (_animationsController) _animationsController->Punch();
}
void PlayerController::StopPlayPunch() {
  if (_animationsController) _animationsController->StopPunch();
}
void PlayerController::PlayFireballCast() {
  if (_animationsController) _animationsController->FireballCast();
}
void PlayerController::StopPlayFireballCast() {
  if (_animationsController) _animationsController->StopFireballCast();
}

// The weights act as switches: anything above 0 enables a layer at full weight, so 0.3 has the
// same effect as 1. All three are written each time, so no layer of the former skin stays on.
void PlayerController::SetAttackLayers(float melee, float laser, float fireball) {
  if (!_animationsController) return;
  PlayerAnimationsController& a = *_animationsController;
  melee > 0 ? a.EnableAttackLayer() : a.DisableAttackLayer();
  laser > 0 ? a.EnableLaserAttackLayer() : a.DisableLaserAttackLayer();
  fireball > 0 ? a.EnableFireballAttackLayer() : a.DisableFireballAttackLayer();
}

void PlayerController::CommonSkin() {
  if (_meshChanger) _meshChanger->Common();
  SetAttackLayers(0, 0, 0);
}
void PlayerController::LaserManSkin() {
  if (_meshChanger) _meshChanger->LaserMan();
  SetAttackLayers(0, 1, 0);
}
void PlayerController::VarnokSkin() {
  if (_meshChanger) _meshChanger->Varnok();
  SetAttackLayers(1, 0, 0);
}
// Uses the same mesh set as the common skin; only the fireball layer sets it apart.
void PlayerController::FireballCasterSkin() {
  if (_meshChanger) _meshChanger->Common();
  SetAttackLayers(0, 0, 1);
}

void PlayerController::Reflect(sb::TypeBuilder<PlayerController>& t) {
  t.Field("_twistChainConstraint", &PlayerController::_twistChainConstraint)
      .Field("_attackUpdatePerSeconds", &PlayerController::_attackUpdatePerSeconds)
      .Field("_pathAgent", &PlayerController::_pathAgent)
      .Method("EnableAttack", &PlayerController::EnableAttack)
      .Method("DisableAttack", &PlayerController::DisableAttack)
      .Method("Attack", &PlayerController::Attack)
      .Method("Die", &PlayerController::Die)
      .Method("Fly", &PlayerController::Fly)
      .Method("Walk", &PlayerController::Walk)
      .Method("PlayLaser", &PlayerController::PlayLaser)
      .Method("StopPlayLaser", &PlayerController::StopPlayLaser)
      .Method("PlayPunch", &PlayerController::PlayPunch)
      .Method("StopPlayPunch", &PlayerController::StopPlayPunch)
      .Method("PlayFireballCast", &PlayerController::PlayFireballCast)
      .Method("StopPlayFireballCast", &PlayerController::StopPlayFireballCast)
      .Method("CommonSkin", &PlayerController::CommonSkin)
      .Method("LaserManSkin", &PlayerController::LaserManSkin)
      .Method("VarnokSkin", &PlayerController::VarnokSkin)
      .Method("FireballCasterSkin", &PlayerController::FireballCasterSkin)
      .Method("SetAbbility", &PlayerController::SetAbbility);
}

}  // namespace game
