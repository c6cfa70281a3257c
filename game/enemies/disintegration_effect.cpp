/*
 * Drives one shader value on a set of materials over time, then hides the object. Play activates
 * the object and starts Disintegrate, which collects the materials into _dissolved; SetAmount then
 * writes to that list every frame. The list is rebuilt on each run.
 */
#include "game/enemies/disintegration_effect.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "engine/services/log.h"
#include "engine/time/time.h"

namespace game {

void DisintegrationEffect::Play() {
  // A finished run leaves the object hidden, so a replay has to show it again.
  GetGameObject().SetActive(true);
  _routine = StartRoutine(Disintegrate());
}

std::vector<sb::Renderer*> DisintegrationEffect::DissolvedRenderers() const {
  std::vector<sb::Renderer*> renderers;
  if (_renderer) renderers.push_back(_renderer.Get());
  // _renderer may itself lie below this object; the search keeps it from being listed twice.
  for (sb::Renderer* r : GetComponentsInChildren<sb::Renderer>(true))
    if (std::find(renderers.begin(), renderers.end(), r) == renderers.end()) renderers.push_back(r);
  return renderers;
}

void DisintegrationEffect::SetAmount(float amount) {
  for (const sb::Ref<sb::Material>& m : _dissolved)
    if (m) m->SetFloat(SHADER_PROPERTY_NAME, amount);
}

sb::Routine DisintegrationEffect::Disintegrate() {
  _dissolved.clear();
  const std::vector<sb::Renderer*> renderers = DissolvedRenderers();
  for (sb::Renderer* r : renderers)
    for (sb::Material* m : r->GetMaterials())
      if (m) _dissolved.emplace_back(m);
  // Only reported: the routine still runs its full time and hides the object.
  if (renderers.empty()) sb::Log::Error("DisintegrationEffect on '" + GetGameObject().Name() + "': no renderer to dissolve");
  SetAmount(0);
  float elapsed = 0;
  // Time is added before the write: with a _duration of 1 and frames of 0.4 s the amounts are 0.4,
  // 0.8 and 1.2, then the loop ends. A _duration of 0 skips the loop, so nothing is divided by
  // zero.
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
