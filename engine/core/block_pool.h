#pragma once
// Recycled memory blocks for small objects that are made and dropped all the
// time during play: routine frames and their states, callbacks too big for
// their inline buffer. Blocks come in size classes of 64 bytes; a freed block
// goes onto its class's free list and the next request of that class takes it
// back, so a steady start-and-finish cycle stops touching the heap once the
// lists hold as many blocks as were ever live at once. Blocks are never given
// back to the heap. Larger requests go straight to the heap.
//
// Like the rest of the engine's frame work, one thread only.

#include <cstddef>
#include <new>

namespace sb::detail {

void* PoolAllocate(std::size_t bytes);
// bytes: the size that was asked of PoolAllocate for this block.
void PoolFree(void* block, std::size_t bytes) noexcept;
// Blocks resting on the free lists, for tests.
std::size_t PoolFreeBlocks();
// The same for callers that free without saying the size (a C library's
// malloc/free hooks): the block carries its size in a header of its own.
void* PoolAllocateSized(std::size_t bytes);
void PoolFreeSized(void* block) noexcept;

// A standard allocator on the pool (std::allocate_shared, containers).
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "pool blocks have the default alignment");
    return static_cast<T*>(PoolAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace sb::detail
