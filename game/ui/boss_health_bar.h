#pragma once
// BossHealthBar: the bar at the top of the level's screen that shows a
// boss's health while it fights. It watches the level's enemies that carry
// a BossSlam: the first one awake and alive fills the bar with its health
// left; with none (asleep, dead, or a level without a boss) the panel hides.
// It sits on an object that stays active and shows or hides _panel.

#include "engine/core/component.h"
#include <vector>

#include "engine/data/registry.h"

namespace sb {
class GameObject;
class Image;
}  // namespace sb

namespace game {

class EnemyController;

class BossHealthBar : public sb::Component {
 public:
  // The boss the bar shows now, or null.
  EnemyController* Shown() const;

  // For bars made in code (tests).
  void SetPanel(sb::GameObject* panel) { _panel.Reset(panel); }

  void OnUpdate() override;

  static void Reflect(sb::TypeBuilder<BossHealthBar>& t);

 private:
  sb::Ref<sb::GameObject> _panel;
  sb::Ref<sb::Image> _fill;
  std::vector<sb::Ref<EnemyController>> _bosses;
  bool _looked = false;
};

}  // namespace game
