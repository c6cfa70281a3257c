#include "engine/data/registry.h"

namespace sb {

void RegisterUiTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace sb
