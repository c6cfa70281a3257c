#include <algorithm>

#include "engine/core/system.h"
#include "engine/data/assets.h"
#include "engine/services/prefs.h"
#include "game/combat/damage_reciever.h"
#include "game/economy/wallet_so.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/player/player_controller.h"
#include "game/game.h"

namespace game {

namespace {

// The wallet every scene shares; the run's takings are what it gained since
// the run began.
constexpr const char* kWalletPath = "data/wallet.json";

// What the result screen would say about the run in the world's current
// scene. It listens to the hub as any other listener does; a new hub (a new
// scene) starts a new record. The balance is read when the run starts and
// whenever the wallet says it changed, not every frame.
class RunRecord : public sb::System {
 public:
  explicit RunRecord(sb::World&) {}

  RunStatus Read() {
    GameEventsHolder* hub = GameEventsHolder::Instance();
    if (!hub) return {};
    if (_hub.Get() != hub) Start(*hub);
    RunStatus s;
    s.result = _result;
    if (ReferencesHolder* refs = ReferencesHolder::Instance()) {
      for (const auto& e : refs->Enemies())
        if (e && e->DamageReciever() && e->DamageReciever()->Health() <= 0) ++s.kills;
      const PlayerController* hero = refs->Player();
      const DamageReciever* d = hero ? hero->DamageReciever() : nullptr;
      if (d && d->MaxHealth() > 0)
        s.health = std::clamp(static_cast<float>(d->Health()) / static_cast<float>(d->MaxHealth()), 0.0f, 1.0f);
    }
    // Without the wallet asset (content that has none) nothing announces a
    // change, so the store is asked each time.
    const int balance = _wallet ? _balance : StoredBalance();
    s.money = std::max(0, balance - _walletAtStart);
    return s;
  }

 private:
  // Read as the store has it: a run that earns nothing writes nothing.
  static int StoredBalance() { return sb::Prefs::GetInt(WalletSO::WALLET_KEY, 0); }

  void Start(GameEventsHolder& hub) {
    _hub.Reset(&hub);
    _result = RunResult::None;
    _walletAtStart = _balance = StoredBalance();
    hub.PlayerDied.Add(&hub, [this] {
      if (_result == RunResult::None) _result = RunResult::Lose;
    });
    hub.PlayerFinished.Add(&hub, [this] {
      if (_result == RunResult::None) _result = RunResult::Win;
    });
    // The hub owns the subscription, so it ends with the scene.
    _wallet.Reset(sb::Assets::Load<WalletSO>(kWalletPath));
    if (_wallet) _wallet->BalanceChanged.Add(&hub, [this] { _balance = StoredBalance(); });
  }

  sb::Ref<GameEventsHolder> _hub;
  sb::Ref<WalletSO> _wallet;
  RunResult _result = RunResult::None;
  int _walletAtStart = 0;
  int _balance = 0;
};

}  // namespace

RunStatus GetRunStatus(sb::World& world) { return world.GetSystem<RunRecord>().Read(); }

}  // namespace game
