/*
 * Enters the navigation types in the type registry under fixed names, with both components marked
 * one per object.
 */
#include "engine/data/registry.h"
#include "engine/nav/nav.h"

namespace sb {

void RegisterNavTypes(TypeRegistry& registry) {
  // The names are separate string literals, so renaming an enumerator leaves its registered name
  // unchanged.
  registry.RegisterEnum<NavPathStatus>({{"Complete", NavPathStatus::Complete},
                                        {"Partial", NavPathStatus::Partial},
                                        {"Invalid", NavPathStatus::Invalid}});
  registry.Add<NavBakeSettings>("NavBakeSettings");
  registry.Add<NavSurface>("NavSurface").OnePerObject();
  registry.Add<NavAgent>("NavAgent").OnePerObject();
}

}  // namespace sb
