#pragma once
// DisintegrationEffect: a model that dissolves. Play() shows it and runs
// "_Amount" on every material instance of its renderer (the renderer's own
// copies, never the shared assets) from 0 to elapsed / _duration each
// frame, then hides the object. The last step may go slightly above 1.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class Renderer;
}

namespace game {

class DisintegrationEffect : public sb::Component {
 public:
  static constexpr const char* SHADER_PROPERTY_NAME = "_Amount";

  void Play();
  bool IsPlaying() const { return _routine.IsRunning(); }
  float Duration() const { return _duration; }

  static void Reflect(sb::TypeBuilder<DisintegrationEffect>& t);

 private:
  sb::Routine Disintegrate();
  void SetAmount(float amount);

  sb::Ref<sb::Renderer> _renderer;
  float _duration = 1;
  sb::RoutineHandle _routine;
};

}  // namespace game
