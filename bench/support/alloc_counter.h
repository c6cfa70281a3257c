#pragma once
// Counts heap allocations made through malloc and its kin, so benchmarks
// can report allocations per frame.

#include <cstdint>

namespace bench {

uint64_t AllocationCount();

}  // namespace bench
