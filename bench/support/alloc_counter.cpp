#include "support/alloc_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include <execinfo.h>
#include <unistd.h>

// Every heap allocation of the process goes through malloc and its kin, those
// of operator new, Bullet, SQLite and the C library alike; counting them here
// (glibc lets an executable interpose them and reach its own through the
// __libc_ names) sees what counting operator new alone would miss.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

static std::atomic<uint64_t> g_allocations{0};
static std::atomic<uint64_t> g_news{0};
static std::atomic<int> g_traceLeft{0};
static std::atomic<long> g_traceSkip{0};
static thread_local bool g_inTrace = false;
// BENCH_TRACE_NEW_ONLY set: only operator new's allocations are traced (a
// frame drawn with GL makes thousands in the driver that would drown ours).
static bool g_traceNewOnly = false;
static thread_local bool g_inNew = false;

namespace bench {
uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
uint64_t NewCount() { return g_news.load(std::memory_order_relaxed); }
void TraceAllocations(int count) { g_traceLeft.store(count); }
void TraceAllocationsFromEnv() {
  const char* n = std::getenv("BENCH_TRACE_ALLOCS");
  if (!n) return;
  // "N" or "N,SKIP": the SKIP allocations after the start go untraced (the
  // last growth of pools and buffers, to see what stays).
  const char* comma = std::strchr(n, ',');
  g_traceSkip.store(comma ? std::atol(comma + 1) : 0);
  g_traceNewOnly = std::getenv("BENCH_TRACE_NEW_ONLY") != nullptr;
  TraceAllocations(std::atoi(n));
}
void StopTracing() {
  g_traceLeft.store(0);
  g_traceSkip.store(0);
}
}  // namespace bench

// Where an allocation came from, for the next few after TraceAllocations.
static void Trace() {
  if (g_traceLeft.load(std::memory_order_relaxed) <= 0 || g_inTrace) return;
  if (g_traceNewOnly && !g_inNew) return;
  if (g_traceSkip.load(std::memory_order_relaxed) > 0) {
    g_traceSkip.fetch_sub(1);
    return;
  }
  g_inTrace = true;
  g_traceLeft.fetch_sub(1);
  void* frames[24];
  const int n = backtrace(frames, 24);
  backtrace_symbols_fd(frames, n, 2);
  write(2, "--\n", 3);
  g_inTrace = false;
}

extern "C" {
void* malloc(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  Trace();
  return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  Trace();
  return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  Trace();
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  *out = __libc_memalign(alignment, n);
  return *out ? 0 : 12;  // ENOMEM
}
void free(void* p) { __libc_free(p); }
}

// operator new on top of the malloc above: both counters see a C++ allocation.
// The default deletes free() what these return.
static void* CountedNew(size_t n) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  g_inNew = true;
  void* p = malloc(n ? n : 1);
  g_inNew = false;
  if (p) return p;
  throw std::bad_alloc();
}
static void* CountedAlignedNew(size_t n, std::align_val_t a) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  void* p = nullptr;
  if (posix_memalign(&p, static_cast<size_t>(a), n ? n : 1) == 0 && p) return p;
  throw std::bad_alloc();
}
void* operator new(size_t n) { return CountedNew(n); }
void* operator new[](size_t n) { return CountedNew(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  g_news.fetch_add(1, std::memory_order_relaxed);
  return malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  g_news.fetch_add(1, std::memory_order_relaxed);
  return malloc(n ? n : 1);
}
void* operator new(size_t n, std::align_val_t a) { return CountedAlignedNew(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return CountedAlignedNew(n, a); }
