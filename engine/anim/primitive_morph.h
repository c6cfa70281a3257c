#pragma once
// PrimitiveMorph: builds its object's MeshRenderer mesh as a primitive with
// one blend shape (index 0) that morphs it into the same primitive of other
// sizes. Used for bodies that change build, such as the brawler whose torso
// swells as shape 0 goes from 100 (the plain form) to 0 (the full form):
// the mesh itself is the full form and shape 0 holds the way back.
//
// Content fields: "_primitive" ("Box", "Sphere", "Capsule", "RoundedBox",
// ...), "_size"/"_radius"/"_height" for the base form, "_morphSize"/
// "_morphRadius"/"_morphHeight" for the form at weight 100, "_weight" for
// the weight set at creation (0..100).

#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sb {

template <class T>
class TypeBuilder;

class PrimitiveMorph : public Component {
 public:
  void OnCreate() override;
  static void Reflect(TypeBuilder<PrimitiveMorph>& t);

 private:
  std::string _primitive = "Box";
  Vec3 _size{1}, _morphSize{1};
  float _radius = 0.5f, _morphRadius = 0.5f;
  float _height = 2, _morphHeight = 2;
  float _rounding = 0.1f;
  float _weight = 100;
};

}  // namespace sb
