#include "engine/data/registry.h"

namespace sb {

void RegisterAnimTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace sb
