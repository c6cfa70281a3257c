/*
 * Polls the keyboard on every update and pays into the wallet; without a wallet it does nothing,
 * and both keys in one frame pay 1100.
 */
#include "game/economy/wallet_developer_keys.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

void WalletDeveloperKeys::Reflect(sb::TypeBuilder<WalletDeveloperKeys>& t) {
  t.Field("_wallet", &WalletDeveloperKeys::_wallet);
}

void WalletDeveloperKeys::OnUpdate() {
  if (!_wallet) return;
  const sb::Input& input = GetWorld().GetInput();
  if (input.KeyPressed(sb::Key::M)) _wallet->Replanish100();
  if (input.KeyPressed(sb::Key::Up)) _wallet->Replanish1000();
}

}  // namespace game
