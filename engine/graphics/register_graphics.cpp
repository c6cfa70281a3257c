#include "engine/data/registry.h"

namespace sb {

void RegisterGraphicsTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace sb
