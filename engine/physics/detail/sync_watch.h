#pragma once
// What a body or collider hangs on its transform so that the physics world
// hears when the scene moves it. For the engine's physics code only.

#include <cstdint>

#include "engine/core/transform.h"

namespace sb {
class Rigidbody;
class Collider;
}  // namespace sb

namespace sb::detail {

struct SyncWatch final : TransformWatch {
  void Moved() override;
  std::vector<SyncWatch*>* queue = nullptr;  // the world's moved list, while attached
  Rigidbody* body = nullptr;                 // the one of the two it watches for
  Collider* collider = nullptr;
  uint32_t order = 0;  // place in the world's live lists, for a stable sync order
  bool queued = false;
  bool polled = false;  // follows something, so it is looked at on every sync
  uint32_t polledAt = 0;  // its transform's Version() when a sync last looked
  // The layers of what it stands for (its collider, or its body's), as of
  // layersKey (the world's count of layer and membership changes).
  uint32_t layers = 0;
  uint32_t layersKey = ~0u;
};

inline void SyncWatch::Moved() {
  if (queued || !queue) return;
  queued = true;
  queue->push_back(this);
}

}  // namespace sb::detail
