#pragma once
// Bullet's memory comes from the engine's block pool: the broadphase tree
// gives back and takes a node each time a body moves out of its bounds or
// is parked and unparked (it keeps one spare node of its own), which during
// a fight is every few frames; recycled blocks make that free of the heap.
// Installed once, before the first physics world is made, and for the rest
// of the process: memory Bullet took from one allocator must go back to it.

#include <cstddef>

namespace sb::detail {

// Idempotent; returns true.
bool UseBlockPoolForBullet();
// What the installed hooks call; for a tool that wraps them (counting, say)
// and installs its wrappers in their place.
void* BulletPoolAlloc(std::size_t bytes);
void BulletPoolFree(void* block);

}  // namespace sb::detail
