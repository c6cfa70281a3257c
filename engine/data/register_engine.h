#pragma once
// Registers every engine type that content files can name (once per process).

#include "engine/data/registry.h"

namespace sb {

void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace sb
