/*
 * Replaces global operator new and delete with malloc and free, adding one to a shared atomic
 * counter at each new. Deletes leave it alone, so the difference between two HeapAllocations
 * readings is the number of new calls in between.
 */
#include "support/heap_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_news{0};

void* Counted(std::size_t n) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  // A zero size becomes one because malloc(0) may return null, which would look like failure.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace tests {
uint64_t HeapAllocations() { return g_news.load(std::memory_order_relaxed); }
}  // namespace tests

void* operator new(std::size_t n) { return Counted(n); }
void* operator new[](std::size_t n) { return Counted(n); }
// The nothrow forms count too, but return null on failure.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_news.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  g_news.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
