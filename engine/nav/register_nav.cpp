/*
 * Registers the path status enum, the bake settings and the two navigation components with the
 * type registry, each under a fixed string name.
 */
#include "engine/data/registry.h"
#include "engine/nav/nav.h"

namespace sb {

void RegisterNavTypes(TypeRegistry& registry) {
  registry.RegisterEnum<NavPathStatus>({{"Complete", NavPathStatus::Complete},
                                        {"Partial", NavPathStatus::Partial},
                                        {"Invalid", NavPathStatus::Invalid}});
  registry.Add<NavBakeSettings>("NavBakeSettings");
  registry.Add<NavSurface>("NavSurface");
  registry.Add<NavAgent>("NavAgent");
}

}  // namespace sb
