#include "game/enemies/disintegration_effect.h"

#include "engine/core/game_object.h"
#include "engine/graphics/renderer.h"
#include "engine/services/log.h"
#include "engine/time/time.h"

namespace game {

void DisintegrationEffect::Play() {
  GetGameObject().SetActive(true);
  _routine = StartRoutine(Disintegrate());
}

void DisintegrationEffect::SetAmount(float amount) {
  if (!_renderer) return;
  for (sb::Material* m : _renderer->GetMaterials())
    if (m) m->SetFloat(SHADER_PROPERTY_NAME, amount);
}

sb::Routine DisintegrationEffect::Disintegrate() {
  if (!_renderer) sb::Log::Error("DisintegrationEffect on '" + GetGameObject().Name() + "': no _renderer");
  SetAmount(0);
  float elapsed = 0;
  while (elapsed < _duration) {
    elapsed += sb::Time::DeltaTime();
    SetAmount(elapsed / _duration);
    co_await sb::Wait::Frame();
  }
  GetGameObject().SetActive(false);
}

void DisintegrationEffect::Reflect(sb::TypeBuilder<DisintegrationEffect>& t) {
  t.Field("_renderer", &DisintegrationEffect::_renderer)
      .Field("_duration", &DisintegrationEffect::_duration)
      .Method("Play", &DisintegrationEffect::Play);
}

}  // namespace game
