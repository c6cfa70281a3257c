#pragma once
// WalletDeveloperKeys: the developer surface of the wallet's top-up commands,
// for the menu scene. Key M pays in 100 (Replanish100), the up arrow 1000
// (Replanish1000). Part of every build, like the other developer keys.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "game/economy/wallet_so.h"

namespace game {

class WalletDeveloperKeys : public sb::Component {
 public:
  static void Reflect(sb::TypeBuilder<WalletDeveloperKeys>& t);

  void OnUpdate() override;

 private:
  sb::Ref<WalletSO> _wallet;
};

}  // namespace game
