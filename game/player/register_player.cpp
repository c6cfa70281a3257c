/*
 * Adds the component types of the hero's folder to the type registry, each under the name of its
 * class.
 */
#include "game/player/animation_event_emmiter.h"
#include "game/player/camera_framing.h"
#include "game/player/mesh_changer.h"
#include "game/player/move_handler.h"
#include "game/player/nav_agent_move.h"
#include "game/player/player_animations_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_move.h"
#include "game/player/ragdoll_controller.h"
#include "game/player/register_player.h"

namespace game {

void RegisterPlayerTypes(sb::TypeRegistry& registry) {
  // PlayerController stands for the whole group: once it is found, a repeated call adds nothing.
  if (registry.Find<PlayerController>()) return;
  registry.Add<PlayerController>("PlayerController").OnePerObject();
  registry.Add<MoveHandler>("MoveHandler");
  // The second type argument ties NavAgentMove to MoveHandler, the type of PlayerMove's driver
  // field, which is registered just before it.
  registry.Add<NavAgentMove, MoveHandler>("NavAgentMove");
  registry.Add<PlayerMove>("PlayerMove").OnePerObject();
  registry.Add<PlayerAnimationsController>("PlayerAnimationsController").OnePerObject();
  registry.Add<MeshChanger>("MeshChanger").OnePerObject();
  registry.Add<RagdollController>("RagdollController");
  registry.Add<AnimationEventEmmiter>("AnimationEventEmmiter");
  registry.Add<CameraFraming>("CameraFraming");
}

}  // namespace game
