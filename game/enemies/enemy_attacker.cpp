/*
 * Stores the player in the protected reference that concrete attackers share, replacing the one
 * from an earlier wake.
 */
#include "game/enemies/enemy_attacker.h"

#include "game/player/player_controller.h"

namespace game {

void EnemyAttacker::Init(PlayerController* player) { playerController.Reset(player); }

}  // namespace game
