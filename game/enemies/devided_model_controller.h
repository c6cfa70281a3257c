#pragma once
// DevidedModelController: the root of a model cut into pieces. Hidden, with
// every piece inactive, from its creation until Explode() shows the pieces
// and blows them apart from the controller's position.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class DevidedModelPart;

class DevidedModelController : public sb::Component {
 public:
  const std::vector<sb::Ref<DevidedModelPart>>& Parts() const { return _parts; }

  // Shows the pieces (physics untouched), then pushes each with an
  // explosion force of power, centred here, fading out at radius.
  void Explode(float power, float radius);
  // Shows this object, then each piece, with its physics first if asked.
  void EnableParts(bool includePhysics);
  // Hides each piece, its physics first if asked, then this object.
  void DisableParts(bool includePhysics);

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<DevidedModelController>& t);

 private:
  std::vector<sb::Ref<DevidedModelPart>> _parts;
};

}  // namespace game
