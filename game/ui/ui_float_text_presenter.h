#pragma once
// UIFloatTextPresenter: hands out the floating texts below it in rotation,
// preferring an idle one, and starts each at a random point of its spawn
// rectangle in a colour of its gradient. Damage numbers and the "+1" of a
// bought card come from such spawners.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/curves.h"
#include "engine/math/math.h"

namespace game {

class UIFloatText;

class UIFloatTextPresenter : public sb::Component {
 public:
  static constexpr int kTriesAmount = 5;

  // Prints value with the gradient's colour at gradientValue (0..1).
  void Print(const std::string& value, float gradientValue);
  void Print(int value, float gradientValue) { Print(std::to_string(value), gradientValue); }

  // The front of the rotation (it stays there).
  UIFloatText* GetNextFloatText();
  // A point of the spawn rectangle, z = 0.
  sb::Vec3 GetSpawnPoint() const;
  // The rotation, front first (tests).
  const std::vector<sb::Ref<UIFloatText>>& FloatingTexts() const { return _floatingTexts; }

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<UIFloatTextPresenter>& t);

 private:
  void SendFrontToBack();

  sb::Vec2 _availableSpawnSquare{0};
  sb::Gradient _damageOffsetGradient;
  // Rotated in place: a deque taking from the front and adding at the back
  // gives and takes a memory block every few hits.
  std::vector<sb::Ref<UIFloatText>> _floatingTexts;
};

}  // namespace game
