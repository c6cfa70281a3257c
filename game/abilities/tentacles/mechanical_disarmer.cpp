#include "game/abilities/tentacles/mechanical_disarmer.h"

#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "game/abilities/tentacles/tentacle.h"
#include "game/combat/abbility_target.h"
#include "game/enemies/disarmer.h"

namespace game {

// Subscribed while enabled rather than once per enabling: a second
// subscription would disarm twice, and a Disarmer goes after its first.
void MechanicalDisarmer::OnEnable() {
  if (_tentacle) _tentacle->OnKicked.Add(this, &MechanicalDisarmer::Disarm);
  else sb::Log::Error("MechanicalDisarmer on '" + GetGameObject().Name() + "': _tentacle is empty");
}

void MechanicalDisarmer::OnDisable() {
  if (_tentacle) _tentacle->OnKicked.Remove(this, &MechanicalDisarmer::Disarm);
}

void MechanicalDisarmer::Disarm(AbbilityTarget* target) {
  if (!target) return;
  if (Disarmer* disarmer = target->GetComponent<Disarmer>()) disarmer->Disarm();
}

void MechanicalDisarmer::Reflect(sb::TypeBuilder<MechanicalDisarmer>& t) {
  t.Field("_tentacle", &MechanicalDisarmer::_tentacle).Method("Disarm", &MechanicalDisarmer::Disarm);
}

}  // namespace game
