/*
 * Enters the animation assets, components and their helper struct in the type registry, each under
 * its own name.
 */
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/bone_attachment.h"
#include "engine/anim/chain_ik_constraint.h"
#include "engine/anim/position_constraint.h"
#include "engine/anim/primitive_morph.h"
#include "engine/anim/rig.h"
#include "engine/anim/twist_chain_constraint.h"
#include "engine/data/registry.h"
#include "engine/graphics/mesh_renderer.h"

namespace sb {

void RegisterAnimTypes(TypeRegistry& registry) {
  registry.Add<AnimationClip, Asset>("AnimationClip");
  registry.Add<AnimatorController, Asset>("AnimatorController");
  registry.Add<Animator>("Animator").OnePerObject();
  registry.Add<Rig>("Rig").OnePerObject();
  // Abstract, as Apply is pure virtual; registered as the base the three constraints below name.
  registry.Add<RigConstraint>("RigConstraint");
  registry.Add<TwistChainConstraint, RigConstraint>("TwistChainConstraint");
  registry.Add<ChainIKConstraint, RigConstraint>("ChainIKConstraint");
  // A plain struct, not a component: the element type of PositionConstraint's source list.
  registry.Add<WeightedTransform>("WeightedTransform");
  registry.Add<PositionConstraint, RigConstraint>("PositionConstraint");
  registry.Add<BoneAttachment>("BoneAttachment");
  // OnCreate replaces the MeshRenderer's mesh, so it needs one, and a second morph would overwrite
  // the first.
  registry.Add<PrimitiveMorph>("PrimitiveMorph").OnePerObject().Needs<MeshRenderer>();
}

}  // namespace sb
