#include "game/abilities/wings/wings_abbility.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"
#include "engine/services/log.h"
#include "engine/tween/tween.h"
#include "game/abilities/wings/wings_animations_controller.h"
#include "game/abilities/wings/wings_position.h"
#include "game/combat/abbility_target.h"
#include "game/combat/damage_reciever.h"
#include "game/combat/damaged_push_effect.h"
#include "game/flow/references_holder.h"
#include "game/player/animation_event_emmiter.h"
#include "game/player/mesh_changer.h"
#include "game/player/move_handler.h"
#include "game/player/player_animations_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_move.h"

namespace game {

namespace {
// The shadow lies flat on the ground under the hero.
const sb::Vec3 kShadowEuler{-90, 0, 0};
}  // namespace

bool WingsAbbility::Check(const char* what, bool ok) const {
  if (!ok) sb::Log::Error("WingsAbbility on '" + GetGameObject().Name() + "': no " + what);
  return ok;
}

void WingsAbbility::OnCreate() {
  _targetFinder.Reset(GetComponent<AbbilityTargetFinder>());
  Check("AbbilityTargetFinder on its object", static_cast<bool>(_targetFinder));
  Check("_animationsController", static_cast<bool>(_animationsController));
  Check("_animationEventEmmiter", static_cast<bool>(_animationEventEmmiter));
  Check("_pushEffect", static_cast<bool>(_pushEffect));
}

// Subscribed while enabled rather than once per enabling: a second
// subscription after a disable and enable would strike every target twice
// per beat.
void WingsAbbility::OnEnable() {
  if (_animationEventEmmiter) _animationEventEmmiter->Invoked.Add(this, &WingsAbbility::CompleteAttack);
}

void WingsAbbility::OnDisable() {
  if (_animationEventEmmiter) _animationEventEmmiter->Invoked.Remove(this, &WingsAbbility::CompleteAttack);
}

void WingsAbbility::OnFirstFrame() {
  ReferencesHolder* refs = ReferencesHolder::Instance();
  _player.Reset(refs ? refs->Player() : nullptr);
  if (!_player) {
    sb::Log::Error("WingsAbbility on '" + GetGameObject().Name() + "': the registry has no player");
    return;
  }
  if (PlayerMove* move = _player->PlayerMove()) move->MoveStarted.Add(this, &WingsAbbility::OnMoveStarted);
  _player->CommonSkin();
  if (MeshChanger* meshes = _player->MeshChanger())
    if (sb::GameObject* mesh = meshes->CurrentMesh()) _model.Reset(mesh->GetTransform().Parent());
  _player->Fly();
  PlaceShadow();
}

void WingsAbbility::StopAttack() {
  if (_attackCoroutine.IsRunning()) StopRoutine(_attackCoroutine);
  // A turn left running would keep wrenching the hero round while he walks.
  _turn.Kill();
}

void WingsAbbility::OnDestroy() {
  StopAttack();
  if (_player) _player->Walk();
  // Released gusts live detached in the world; they belong to these wings.
  if (_attackEffect && !_attackEffect->GetTransform().Parent()) sb::Destroy(&_attackEffect->GetGameObject());
}

void WingsAbbility::Attack(DamageReciever* damageReciever) {
  if (damageReciever) damageReciever->TakeDamage(this);
}

void WingsAbbility::FindPosition() {
  WingsPosition* anchor = GetScene().FindObjectOfType<WingsPosition>();
  if (!anchor) return;
  sb::Transform& t = GetTransform();
  t.SetParent(&anchor->GetTransform(), false);
  t.SetLocalPosition(anchor->Offset());
  t.SetLocalRotation(sb::Quat(1, 0, 0, 0));
}

void WingsAbbility::Hide() {
  _isHidden = true;
  // The handle is kept on purpose: it marks the attack the death cut short.
  StopAttack();
  if (_player) _player->Walk();
  PlayWingsIdle();
  sb::Tweens::Scale(GetTransform(), 0.0f, kHideDuration);
}

void WingsAbbility::OnMoveStarted() {
  if (HasAttack()) {
    StopAttack();
    _attackCoroutine.Clear();
  }
  PlayWingsIdle();
}

void WingsAbbility::PlayWingsIdle() {
  if (!_animationsController) return;
  _animationsController->Idle();
  PlayerAnimationsController* hero = _player ? _player->AnimationsController() : nullptr;
  _animationsController->Sync(hero ? hero->Animator() : nullptr);
}

float WingsAbbility::MovementLength() const {
  PlayerMove* move = _player ? _player->PlayerMove() : nullptr;
  MoveHandler* handler = move ? move->MoveHandler() : nullptr;
  return handler ? glm::length(handler->MovementDirection()) : 0.0f;
}

void WingsAbbility::Attack() {
  if (_isHidden || HasAttack() || !_player || _player->IsMoving() || !_targetFinder) return;
  _targets = _targetFinder->Find();
  _targetsFiltered = false;
  if (_targets.Count() == 0) return;
  _attackCoroutine = StartRoutine(AttackTargets());
  // An attack over before its first wait would otherwise leave a handle that
  // blocks every later one.
  if (!_attackCoroutine.IsRunning()) _attackCoroutine.Clear();
}

sb::Routine WingsAbbility::AttackTargets() {
  co_await sb::Wait::Until([this] { return MovementLength() <= 1; });
  if (_player) {
    sb::Transform& hero = _player->GetTransform();
    const sb::Vec3 center = GetCenterPoint(_targets);
    // With the middle right under him there is no way to face; looking at
    // it would snap him to face +z.
    if (glm::length(sb::Vec2(center.x - hero.Position().x, center.z - hero.Position().z)) > 1e-4f) {
      _turn = sb::Tweens::LookAt(hero, center, _rotationSpeed);
      co_await sb::Wait::Tween(_turn);
    }
  }
  if (_animationsController) _animationsController->Attack();
  co_await sb::Wait::While([this] { return _targets.Any([](AbbilityTarget* t) { return !t->IsDead(); }); });
  PlayWingsIdle();
  _attackCoroutine.Clear();
}

sb::Vec3 WingsAbbility::GetCenterPoint(const AbbilityTargets& targets) const {
  const sb::Vec3 hero = _player ? _player->GetTransform().Position() : GetTransform().Position();
  float x = 0, z = 0;
  int count = 0;
  for (AbbilityTarget* t : targets) {
    const sb::Vec3 p = t->GetTransform().Position();
    x += p.x;
    z += p.z;
    ++count;
  }
  if (count == 0) return hero;
  return sb::Vec3(x / count, hero.y, z / count);
}

void WingsAbbility::CompleteAttack() {
  if (_isHidden || !_player || _player->IsMoving()) return;
  PlayKickbackAnimation();
  // The finder reports a target once per matching collider; a beat strikes
  // each target once.
  _beat.clear();
  for (AbbilityTarget* t : _targets)
    if (std::none_of(_beat.begin(), _beat.end(), [t](const sb::Ref<AbbilityTarget>& r) { return r.Get() == t; }))
      _beat.emplace_back(t);
  for (const sb::Ref<AbbilityTarget>& ref : _beat) {
    if (!ref) continue;
    AbbilityTarget* target = ref.Get();
    // TakeDamage, not TakeAttack: what TakeAttack adds (an item turning into
    // a trigger to be thrown, a tentacle's catch) is for other abilities; a
    // gust leaves a dead item solid where it lies.
    target->TakeDamage(this);
    if (!ref) continue;
    if (target->Health() <= 0) target->Die(this);
    else if (_pushEffect) _pushEffect->Push(target);
  }
  _beat.clear();
  PlayAttackEffect();
  if (!_targetsFiltered) {
    _targets.Keep([](AbbilityTarget* t) { return !t->IsDead(); });
    _targetsFiltered = true;
  }
}

void WingsAbbility::PlayKickbackAnimation() {
  if (!_model) return;
  // A kick-back still swinging would be taken as the rest pose of the next
  // one, and the model would never come home.
  _kickbackMove.Complete();
  _kickbackTurn.Complete();
  _kickbackMove = sb::Tweens::PunchPosition(*_model, _kickbackPunchPosition, _kickbackDuration, 1, 1);
  _kickbackTurn = sb::Tweens::PunchRotation(*_model, _kickbackPunchRotation, _kickbackDuration, 1, 1);
}

sb::Quat WingsAbbility::GustRotation(sb::Vec3 radians) { return sb::QuatFromEuler(radians * sb::kRad2Deg); }

void WingsAbbility::PlayAttackEffect() {
  if (!_attackEffect) return;
  sb::Transform& gust = _attackEffect->GetTransform();
  gust.SetParent(&GetTransform(), false);
  gust.SetLocalPosition(_positionOffset);
  gust.SetLocalRotation(GustRotation(_rotationOffset));
  gust.SetParent(nullptr, true);
  _attackEffect->Play();
}

void WingsAbbility::PlaceShadow() {
  if (!_shadow || !_player) return;
  _shadow->SetParent(&_player->GetTransform(), false);
  _shadow->GetGameObject().SetActive(true);
  _shadow->SetLocalPosition(sb::Vec3(0));
  _shadow->SetLocalRotation(sb::QuatFromEuler(kShadowEuler));
}

void WingsAbbility::Reflect(sb::TypeBuilder<WingsAbbility>& t) {
  t.Field("_damage", &WingsAbbility::_damage)
      .Field("_rotationSpeed", &WingsAbbility::_rotationSpeed)
      .Field("_pushEffect", &WingsAbbility::_pushEffect)
      .Field("_animationsController", &WingsAbbility::_animationsController)
      .Field("_animationEventEmmiter", &WingsAbbility::_animationEventEmmiter)
      .Field("_attackEffect", &WingsAbbility::_attackEffect)
      .Field("_positionOffset", &WingsAbbility::_positionOffset)
      .Field("_rotationOffset", &WingsAbbility::_rotationOffset)
      .Field("_kickbackPunchPosition", &WingsAbbility::_kickbackPunchPosition)
      .Field("_kickbackPunchRotation", &WingsAbbility::_kickbackPunchRotation)
      .Field("_kickbackDuration", &WingsAbbility::_kickbackDuration)
      .Field("_shadow", &WingsAbbility::_shadow)
      .Method("CompleteAttack", &WingsAbbility::CompleteAttack)
      .Method("OnMoveStarted", &WingsAbbility::OnMoveStarted)
      .Method("PlayWingsIdle", &WingsAbbility::PlayWingsIdle);
}

}  // namespace game
