/*
 * Builds tweens for UI graphics, materials, mesh renderers, animators and rigs by wrapping one
 * property in a getter and a setter and handing both to To with the end value and duration. The
 * closures hold the object by reference, so its address also goes in as the target, which ties the
 * tween to the object's lifetime.
 */
#include "engine/tween/visual_tweens.h"

#include "engine/anim/animator.h"
#include "engine/anim/rig.h"
#include "engine/anim/rig_constraint.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace sb::Tweens {

Tween ColorTo(Graphic& g, Color to, float duration) {
  return To([&g] { return g.GetColor(); }, [&g](Color c) { g.SetColor(c); }, to, duration, &g);
}

// The whole colour is read again at each write and only its alpha replaced, so rgb changes made
// elsewhere during the fade are kept.
Tween Fade(Graphic& g, float alpha, float duration) {
  return To([&g] { return g.GetColor().a; },
            [&g](float a) {
              Color c = g.GetColor();
              c.a = a;
              g.SetColor(c);
            },
            alpha, duration, &g);
}

Tween Fill(Image& image, float amount, float duration) {
  return To([&image] { return image.FillAmount(); }, [&image](float f) { image.SetFillAmount(f); }, amount,
            duration, &image);
}

// The name is captured by value in both closures, because they run long after the argument is
// gone.
Tween MaterialFloat(Material& m, std::string property, float to, float duration) {
  return To([&m, property] { return m.GetFloat(property); },
            [&m, property](float v) { m.SetFloat(property, v); }, to, duration, &m);
}

Tween MaterialColor(Material& m, std::string property, Color to, float duration) {
  return To([&m, property] { return m.GetColor(property); },
            [&m, property](Color c) { m.SetColor(property, c); }, to, duration, &m);
}

Tween TextureOffset(Material& m, std::string texture, Vec2 to, float duration) {
  return To([&m, texture] { return m.GetTextureOffset(texture); },
            [&m, texture](Vec2 o) { m.SetTextureOffset(texture, o); }, to, duration, &m);
}

// The index is copied into the closures and passed on unchecked, so it must stay valid for the
// mesh until the tween ends.
Tween BlendShape(MeshRenderer& r, int index, float weight, float duration) {
  return To([&r, index] { return r.GetBlendShapeWeight(index); },
            [&r, index](float w) { r.SetBlendShapeWeight(index, w); }, weight, duration, &r);
}

Tween LayerWeight(Animator& a, int layer, float weight, float duration) {
  return To([&a, layer] { return a.GetLayerWeight(layer); },
            [&a, layer](float w) { a.SetLayerWeight(layer, w); }, weight, duration, &a);
}

Tween RigWeight(Rig& rig, float weight, float duration) {
  return To([&rig] { return rig.Weight(); }, [&rig](float w) { rig.SetWeight(w); }, weight, duration, &rig);
}

Tween ConstraintWeight(RigConstraint& c, float weight, float duration) {
  return To([&c] { return c.Weight(); }, [&c](float w) { c.SetWeight(w); }, weight, duration, &c);
}

}  // namespace sb::Tweens
