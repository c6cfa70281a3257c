/*
 * Tells the type registry about the graphics enums, assets and components under their text names.
 * Each enum gets a table from name to value, and each class is added by name, some with a base
 * class or the one-per-object rule.
 */
#include "engine/data/registry.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/light.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/texture.h"

namespace sb {

void RegisterGraphicsTypes(TypeRegistry& registry) {
  registry.RegisterEnum<ShaderKind>({{"Lit", ShaderKind::Lit},
                                     {"Unlit", ShaderKind::Unlit},
                                     {"Dissolve", ShaderKind::Dissolve},
                                     {"Transparent", ShaderKind::Transparent},
                                     {"Additive", ShaderKind::Additive}});
  // These three enums are the types of ParticleSystem's reflected fields. The strings are the
  // names content is matched against, so renaming one affects content that uses it, and a new enum
  // value needs its own entry.
  registry.RegisterEnum<ParticleStopAction>({{"None", ParticleStopAction::None},
                                             {"Disable", ParticleStopAction::Disable},
                                             {"Destroy", ParticleStopAction::Destroy}});
  registry.RegisterEnum<ParticleSpace>({{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}});
  registry.RegisterEnum<ParticleShape>({{"Point", ParticleShape::Point},
                                        {"Sphere", ParticleShape::Sphere},
                                        {"Hemisphere", ParticleShape::Hemisphere},
                                        {"Cone", ParticleShape::Cone},
                                        {"Box", ParticleShape::Box}});

  registry.Add<Texture>("Texture");
  registry.Add<Mesh>("Mesh");
  registry.Add<Material>("Material");
  // The element type of the reflected _bursts list, not a component, so it has no per-object rule.
  registry.Add<ParticleBurst>("ParticleBurst");
  // Added ahead of the three renderer types below that name it as their base.
  registry.Add<Renderer>("Renderer");
  registry.Add<MeshRenderer, Renderer>("MeshRenderer").OnePerObject();
  registry.Add<LineRenderer, Renderer>("LineRenderer").OnePerObject();
  registry.Add<ParticleSystem, Renderer>("ParticleSystem").OnePerObject();
  registry.Add<Camera>("Camera").OnePerObject();
  registry.Add<Light>("Light").OnePerObject();
}

}  // namespace sb
