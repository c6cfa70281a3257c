#include "engine/physics/detail/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/block_pool.h"

namespace sb::detail {

void* BulletPoolAlloc(std::size_t bytes) { return PoolAllocateSized(bytes); }
void BulletPoolFree(void* block) { PoolFreeSized(block); }

bool UseBlockPoolForBullet() {
  static const bool installed = [] {
    // Bullet's aligned allocations go through these as well.
    btAlignedAllocSetCustom(&BulletPoolAlloc, &BulletPoolFree);
    return true;
  }();
  return installed;
}

}  // namespace sb::detail
