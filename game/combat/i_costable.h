#pragma once
// ICostable: what the wallet sells. The wallet reads Price, takes it, then
// calls exactly one of OnPurchased (it took the price) or OnPurchaseFailed
// (the balance did not cover it). Ability catalogue entries implement it.

namespace game {

class ICostable {
 public:
  virtual ~ICostable() = default;
  // Soft-currency price.
  virtual int Price() const = 0;
  virtual void OnPurchased() = 0;
  virtual void OnPurchaseFailed() = 0;
};

}  // namespace game
