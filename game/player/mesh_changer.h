#pragma once
// MeshChanger: switches the hero between three mesh sets (common, laser man,
// Varnok): instantly in a level, with a morph of the Varnok set in the menu.
// The Varnok set's meshes morph by their blend shape 0, all together: weight
// 100 is the plain form, 0 the full Varnok form. Only that set morphs; the others
// appear and disappear at once.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class GameObject;
class Tween;
}

namespace game {

class MeshChanger : public sb::Component {
 public:
  static constexpr float kPlainWeight = 100.0f;
  static constexpr float kVarnokWeight = 0.0f;

  // The set shown last; the wings mount on its parent.
  sb::GameObject* CurrentMesh() const { return _currentMesh.Get(); }
  void SetCurrentMesh(sb::GameObject* mesh) { _currentMesh.Reset(mesh); }

  // Instant switches: the named set on, the other two off.
  void Common();
  void LaserMan();
  void Varnok();

  // Morphs (scaled time, the tween package's default easing; a new morph
  // does not stop one still running). Durations in seconds.
  // Shows the Varnok set at its plain form and morphs it to full Varnok.
  void VarnokSmoothEnable(float duration);
  // Morphs the Varnok set back to its plain form, then hides it;
  // CurrentMesh stays as it is.
  void VarnokSmoothDisable(float duration);
  void LaserManSmooth(float duration);
  void CommonSmooth(float duration);

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<MeshChanger>& t);

 private:
  static void SetActive(const sb::Ref<sb::GameObject>& set, bool active);
  // Tweens blend shape 0 of every mesh of the Varnok set from `from` to `to`.
  sb::Tween MorphVarnok(float from, float to, float duration);
  // Blend shape 0 of the set's first mesh; the plain form if it has none.
  float VarnokWeight() const;
  static void SetVarnokWeight(const sb::Ref<sb::GameObject>& set, float weight);

  sb::Ref<sb::GameObject> _commonMesh;
  sb::Ref<sb::GameObject> _laserManMesh;
  sb::Ref<sb::GameObject> _varnokMesh;
  sb::Ref<sb::GameObject> _currentMesh;
};

}  // namespace game
