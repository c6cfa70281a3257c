#pragma once
// Shortcuts for tweening what is drawn: UI colours, opacities and fills,
// material properties, blend shapes, and animation weights. Each is a
// getter/setter tween (tween.h) whose target is the component or material
// it writes to, so Tweens::Kill(image) stops them and destroying it kills
// them silently.

#include <string>

#include "engine/tween/tween.h"

namespace sb {

class Graphic;
class Image;
class Material;
class MeshRenderer;
class Animator;
class Rig;
class RigConstraint;

namespace Tweens {

// UI graphics (images, labels).
Tween ColorTo(Graphic& g, Color to, float duration);
// Alpha only, 0..1; the colour's rgb is left alone.
Tween Fade(Graphic& g, float alpha, float duration);
// The fill amount of a filled image, 0..1.
Tween Fill(Image& image, float amount, float duration);

// Named material properties ("_Amount", "_Color", "_MainTex"). A material
// shared by many renderers changes for all of them; tween a renderer's own
// instance (Renderer::GetMaterial) to change one.
Tween MaterialFloat(Material& m, std::string property, float to, float duration);
Tween MaterialColor(Material& m, std::string property, Color to, float duration);
Tween TextureOffset(Material& m, std::string texture, Vec2 to, float duration);

// Blend-shape weight of a mesh renderer, 0..100 as the mesh authors them.
Tween BlendShape(MeshRenderer& r, int index, float weight, float duration);

// Animation weights, 0..1.
Tween LayerWeight(Animator& a, int layer, float weight, float duration);
Tween RigWeight(Rig& rig, float weight, float duration);
Tween ConstraintWeight(RigConstraint& c, float weight, float duration);

}  // namespace Tweens
}  // namespace sb
