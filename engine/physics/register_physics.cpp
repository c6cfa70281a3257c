#include "engine/data/registry.h"

namespace sb {

void RegisterPhysicsTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace sb
