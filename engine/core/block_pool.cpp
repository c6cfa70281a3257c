/*
 * Rounds a byte count to a size class and serves it from that class's linked list, or from
 * operator new when the list is empty or the class is too large. Freeing works the class out again
 * from the same count, so a wrong size would put the block on a wrong list. The sized pair wraps
 * these two.
 */
#include "engine/core/block_pool.h"

namespace sb::detail {

namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB: the biggest routine frames of the game are about 1 KiB

struct FreeBlock {
  FreeBlock* next;
};

FreeBlock* g_free[kClasses] = {};
std::size_t g_freeCount = 0;

// 1 to 64 bytes give class 0 and 65 gives class 1; 4096 gives 63, the last pooled class. Zero is
// handled apart because 0 - 1 would wrap.
std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGranule; }
}  // namespace

void* PoolAllocate(std::size_t bytes) {
  const std::size_t c = ClassOf(bytes);
  if (c >= kClasses) return ::operator new(bytes);
  if (FreeBlock* b = g_free[c]) {
    g_free[c] = b->next;
    --g_freeCount;
    return b;
  }
  // Allocates the whole class size, so 65 bytes take 128 and the block can later serve any request
  // of its class.
  return ::operator new((c + 1) * kGranule);
}

void PoolFree(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  const std::size_t c = ClassOf(bytes);
  if (c >= kClasses) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = g_free[c];
  g_free[c] = b;
  ++g_freeCount;
}

std::size_t PoolFreeBlocks() { return g_freeCount; }

namespace {
// Keeps the default alignment of what follows it.
constexpr std::size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
}  // namespace

void* PoolAllocateSized(std::size_t bytes) {
  auto* block = static_cast<unsigned char*>(PoolAllocate(bytes + kHeader));
  ::new (static_cast<void*>(block)) std::size_t(bytes + kHeader);
  return block + kHeader;
}

void PoolFreeSized(void* p) noexcept {
  if (!p) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  // The stored size already includes the header, matching what PoolAllocate was asked for.
  PoolFree(block, *reinterpret_cast<std::size_t*>(block));
}

}  // namespace sb::detail
