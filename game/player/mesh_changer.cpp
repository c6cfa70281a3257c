/*
 * Shows one of three mesh sets by activating its object and deactivating the other two, and
 * records the choice in _currentMesh. The instant switches finish in one call. The smooth ones
 * also tween blend shape 0 of the Varnok set, so while it morphs back it stays visible beside the
 * newly chosen set. Activation goes through a helper that skips a set left unassigned.
 */
#include "game/player/mesh_changer.h"

#include "engine/core/game_object.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/tween/tween.h"

namespace game {

void MeshChanger::OnCreate() {
  // Until a skin is chosen, the set shown is whichever the object shows.
  if (_currentMesh) return;
  // If several sets are active, common wins over laser man and laser man over Varnok; if none is,
  // _currentMesh stays empty.
  if (_commonMesh && _commonMesh->ActiveSelf()) _currentMesh = _commonMesh;
  else if (_laserManMesh && _laserManMesh->ActiveSelf()) _currentMesh = _laserManMesh;
  else if (_varnokMesh && _varnokMesh->ActiveSelf()) _currentMesh = _varnokMesh;
}

void MeshChanger::SetActive(const sb::Ref<sb::GameObject>& set, bool active) {
  if (set) set->SetActive(active);
}

float MeshChanger::VarnokWeight() const {
  auto* renderer = _varnokMesh ? _varnokMesh->GetComponentInChildren<sb::MeshRenderer>(true) : nullptr;
  return renderer ? renderer->GetBlendShapeWeight(0) : kPlainWeight;
}

void MeshChanger::SetVarnokWeight(const sb::Ref<sb::GameObject>& set, float weight) {
  if (!set) return;
  std::vector<sb::MeshRenderer*> renderers;
  set->GetComponentsInChildren(renderers, true);
  for (sb::MeshRenderer* r : renderers) r->SetBlendShapeWeight(0, weight);
}

sb::Tween MeshChanger::MorphVarnok(float from, float to, float duration) {
  // The tween belongs to the set: it dies with the set, not with this changer.
  sb::Ref<sb::GameObject> set = _varnokMesh;
  // The callback holds its own reference to the set and calls a static method, so it needs no
  // pointer to this changer.
  return sb::Tweens::Value(from, to, duration, [set](float w) { SetVarnokWeight(set, w); }, set.Get());
}

void MeshChanger::Common() {
  _currentMesh = _commonMesh;
  SetActive(_commonMesh, true);
  SetActive(_laserManMesh, false);
  SetActive(_varnokMesh, false);
}

void MeshChanger::LaserMan() {
  _currentMesh = _laserManMesh;
  SetActive(_commonMesh, false);
  SetActive(_laserManMesh, true);
  SetActive(_varnokMesh, false);
}

void MeshChanger::Varnok() {
  _currentMesh = _varnokMesh;
  SetActive(_commonMesh, false);
  SetActive(_laserManMesh, false);
  SetActive(_varnokMesh, true);
}

void MeshChanger::VarnokSmoothEnable(float duration) {
  SetActive(_commonMesh, false);
  SetActive(_laserManMesh, false);
  _currentMesh = _varnokMesh;
  SetActive(_varnokMesh, true);
  if (!_varnokMesh) return;
  // Written before the tween starts, so the morph begins from the plain form whatever weight an
  // earlier one left behind.
  SetVarnokWeight(_varnokMesh, kPlainWeight);
  MorphVarnok(kPlainWeight, kVarnokWeight, duration);
}

void MeshChanger::VarnokSmoothDisable(float duration) {
  if (!_varnokMesh) return;
  sb::Ref<sb::GameObject> varnok = _varnokMesh;
  // Starting from the present weight avoids a jump: a set caught at 40 runs from 40 to 100. Hiding
  // waits for completion, as doing it sooner would cut the morph from view.
  MorphVarnok(VarnokWeight(), kPlainWeight, duration).OnComplete([varnok] { SetActive(varnok, false); });
}

void MeshChanger::LaserManSmooth(float duration) {
  // The current set changes at once, although the Varnok set is still on screen until its morph
  // ends.
  _currentMesh = _laserManMesh;
  SetActive(_commonMesh, false);
  SetActive(_laserManMesh, true);
  VarnokSmoothDisable(duration);
}

void MeshChanger::CommonSmooth(float duration) {
  _currentMesh = _commonMesh;
  SetActive(_commonMesh, true);
  SetActive(_laserManMesh, false);
  VarnokSmoothDisable(duration);
}

void MeshChanger::Reflect(sb::TypeBuilder<MeshChanger>& t) {
  t.Field("_commonMesh", &MeshChanger::_commonMesh)
      .Field("_laserManMesh", &MeshChanger::_laserManMesh)
      .Field("_varnokMesh", &MeshChanger::_varnokMesh)
      .Method("Common", &MeshChanger::Common)
      .Method("LaserMan", &MeshChanger::LaserMan)
      .Method("Varnok", &MeshChanger::Varnok)
      .Method("VarnokSmoothEnable", &MeshChanger::VarnokSmoothEnable)
      .Method("VarnokSmoothDisable", &MeshChanger::VarnokSmoothDisable)
      .Method("LaserManSmooth", &MeshChanger::LaserManSmooth)
      .Method("CommonSmooth", &MeshChanger::CommonSmooth);
}

}  // namespace game
