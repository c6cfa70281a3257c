/*
 * Exposes the rig's weight and its setter through reflection.
 */
#include "engine/anim/rig.h"

#include "engine/data/registry.h"

namespace sb {

void Rig::Reflect(TypeBuilder<Rig>& t) { t.Field("_weight", &Rig::_weight).Method("SetWeight", &Rig::SetWeight); }

}  // namespace sb
