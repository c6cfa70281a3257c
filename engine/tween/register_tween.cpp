/*
 * Registers easings and loop types by name; the easing loop ends at InOutBounce, which leaves out
 * Curve, since that needs a curve object.
 */
#include "engine/data/registry.h"
#include "engine/tween/tween.h"

namespace sb {

void RegisterTweenTypes(TypeRegistry& registry) {
  std::vector<std::pair<std::string, Ease>> eases;
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto e = static_cast<Ease>(i);
    eases.emplace_back(EaseName(e), e);
  }
  registry.RegisterEnum<Ease>(std::move(eases));
  registry.RegisterEnum<LoopType>({{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
}

}  // namespace sb
