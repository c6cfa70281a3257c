/*
 * Chooses the light to draw with: enabling a light adds it to its scene's RenderList, disabling
 * takes it out, and Main reads the front of those lists.
 */
#include "engine/graphics/light.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/graphics/renderer.h"

namespace sb {

Light* Light::Main() {
  World* w = World::Current();
  if (!w) return nullptr;
  // The persistent scene is a fallback, used when the active scene has no RenderList or one
  // without lights.
  for (Scene* s : {&w->ActiveScene(), &w->PersistentScene()})
    if (auto* list = s->FindSystem<RenderList>())
      if (!list->Lights().empty()) return list->Lights().front();
  return nullptr;
}

Vec3 Light::Direction() const { return GetTransform().Forward(); }

void Light::OnEnable() { GetScene().GetSystem<RenderList>().Add(this); }
void Light::OnDisable() {
  // Looks the list up without relying on it being there; with no list there is nothing to leave.
  if (auto* list = GetScene().FindSystem<RenderList>()) list->Remove(this);
}

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("_color", &Light::_color)
      .Field("_intensity", &Light::_intensity)
      .Field("_ambient", &Light::_ambient)
      .Field("_rim", &Light::_rim)
      .Field("_shadows", &Light::_shadows)
      .Field("_shadowStrength", &Light::_shadowStrength)
      .Field("_shadowDistance", &Light::_shadowDistance);
}

}  // namespace sb
