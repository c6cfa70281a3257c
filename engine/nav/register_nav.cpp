#include "engine/data/registry.h"

namespace sb {

void RegisterNavTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace sb
