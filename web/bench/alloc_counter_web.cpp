// The benchmarks' allocation counts in their WebAssembly builds: operator
// new is counted (the C++ code's own allocations); the C library's malloc
// cannot be wrapped there, so both counts are operator new's, and tracing
// call stacks is not offered.

#include "support/alloc_counter.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
uint64_t g_news = 0;
}

void* operator new(size_t n) {
  ++g_news;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace bench {

uint64_t AllocationCount() { return g_news; }
uint64_t NewCount() { return g_news; }
void TraceAllocations(int) { std::fprintf(stderr, "allocation traces are not offered in the browser build\n"); }
void TraceAllocationsFromEnv() {}
void StopTracing() {}

}  // namespace bench
