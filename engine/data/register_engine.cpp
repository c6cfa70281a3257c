/*
 * Fills the registry with the base asset types, then has each engine area add its own.
 */
#include "engine/data/register_engine.h"

#include "engine/data/assets.h"

namespace sb {

void RegisterPhysicsTypes(TypeRegistry& registry);
void RegisterNavTypes(TypeRegistry& registry);
void RegisterAnimTypes(TypeRegistry& registry);
void RegisterGraphicsTypes(TypeRegistry& registry);
void RegisterUiTypes(TypeRegistry& registry);
void RegisterTweenTypes(TypeRegistry& registry);
void RegisterAudioTypes(TypeRegistry& registry);

void RegisterEngineTypes(TypeRegistry& registry) {
  // Prefab doubles as the marker for a finished registration, so a repeated call changes nothing.
  if (registry.Find("Prefab")) return;
  // Asset goes first because Prefab names it as its base.
  registry.Add<Asset>("Asset");
  registry.Add<Prefab, Asset>("Prefab");
  RegisterPhysicsTypes(registry);
  RegisterNavTypes(registry);
  RegisterAnimTypes(registry);
  RegisterGraphicsTypes(registry);
  RegisterUiTypes(registry);
  RegisterTweenTypes(registry);
  RegisterAudioTypes(registry);
}

}  // namespace sb
