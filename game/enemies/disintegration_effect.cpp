/*
 * Dissolves a model by writing one shader value to all its materials, frame by frame, from a
 * routine that Play starts. OnCreate does the costly preparation early, while Disintegrate gathers
 * renderers and materials afresh, since the look may have changed in between.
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
  // A finished dissolve leaves the object inactive, so a repeated Play must show it again.
  GetGameObject().SetActive(true);
  _routine = StartRoutine(Disintegrate());
}

std::vector<sb::Renderer*> DisintegrationEffect::DissolvedRenderers() const {
  std::vector<sb::Renderer*> renderers;
  CollectRenderers(renderers);
  return renderers;
}

void DisintegrationEffect::CollectRenderers(std::vector<sb::Renderer*>& out) const {
  out.clear();
  GetGameObject().GetComponentsInChildren(out, true);
  // The main renderer may already be in the list or lie outside the subtree; either way it ends up
  // in front, so a, main, b becomes main, a, b.
  if (sb::Renderer* main = _renderer.Get()) {
    // First, and once.
    if (auto it = std::find(out.begin(), out.end(), main); it != out.end()) out.erase(it);
    out.insert(out.begin(), main);
  }
}

void DisintegrationEffect::OnCreate() {
  CollectRenderers(_renderers);
  size_t slots = 0;
  for (sb::Renderer* r : _renderers) {
    r->PrepareMaterialInstances();
    slots += r->MaterialCount();
  }
  _dissolved.reserve(slots);
  _materials.reserve(slots);
  _renderers.reserve(_renderers.size() * 2);  // a look changed since may bring more
}

void DisintegrationEffect::SetAmount(float amount) {
  for (const sb::Ref<sb::Material>& m : _dissolved)
    if (m) m->SetFloat(SHADER_PROPERTY_NAME, amount);
}

sb::Routine DisintegrationEffect::Disintegrate() {
  _dissolved.clear();
  _materials.clear();
  CollectRenderers(_renderers);
  for (sb::Renderer* r : _renderers) r->AppendMaterials(_materials);
  for (sb::Material* m : _materials)
    if (m) _dissolved.emplace_back(m);
  // Only logged: the routine still waits out _duration and hides the object.
  if (_renderers.empty()) sb::Log::Error("DisintegrationEffect on '" + GetGameObject().Name() + "': no renderer to dissolve");
  SetAmount(0);
  float elapsed = 0;
  // With _duration 1 and frames of 0.4 s the amounts are 0.4, 0.8 and 1.2, and the object is
  // hidden one frame later. A _duration of 0 skips the loop, so nothing is divided by it and the
  // object is hidden at once.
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
