#pragma once
// DisintegrationEffect: a model that dissolves. Play() shows it and runs
// "_Amount" on every material instance (the renderers' own copies, never the
// shared assets) of _renderer and of every renderer below the effect's
// object, inactive ones included, from 0 to elapsed / _duration each frame,
// then hides the object. The last step may go slightly above 1.
//
// A model built from many primitives (a character's look: one renderer per
// limb) dissolves as a whole this way; its materials must use the dissolve
// shader, which draws exactly like the lit one while "_Amount" is 0, so the
// effect can sit on a character's live model and dissolve it in the very
// pose it was in.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class Material;
class Renderer;
}

namespace game {

class DisintegrationEffect : public sb::Component {
 public:
  static constexpr const char* SHADER_PROPERTY_NAME = "_Amount";

  void Play();
  bool IsPlaying() const { return _routine.IsRunning(); }
  float Duration() const { return _duration; }
  // The renderers a dissolve drives: _renderer first (when set), then every
  // renderer below this object in hierarchy order, each once.
  std::vector<sb::Renderer*> DissolvedRenderers() const;

  // Makes the renderers' material instances ahead (they keep drawing the
  // shared ones until the dissolve starts), so that a death in the middle of
  // a fight builds nothing.
  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<DisintegrationEffect>& t);

 private:
  sb::Routine Disintegrate();
  // DissolvedRenderers into out, which keeps its room.
  void CollectRenderers(std::vector<sb::Renderer*>& out) const;
  void SetAmount(float amount);

  // The model's main renderer; may also lie outside this object's subtree.
  sb::Ref<sb::Renderer> _renderer;
  float _duration = 1;
  sb::RoutineHandle _routine;
  // The renderers' material instances, gathered when a dissolve starts (not
  // asked of each renderer every frame: that builds a list each time); refs,
  // since a part may be destroyed mid-way.
  std::vector<sb::Ref<sb::Material>> _dissolved;
  std::vector<sb::Renderer*> _renderers;  // scratch of a dissolve's start
  std::vector<sb::Material*> _materials;  // the same
};

}  // namespace game
