#pragma once
// Counts heap allocations made through malloc and its kin, so benchmarks
// can report allocations per frame.

#include <cstdint>

namespace bench {

uint64_t AllocationCount();
// Prints the call stack of the next count allocations to stderr (finding a stray one).
void TraceAllocations(int count);

}  // namespace bench
