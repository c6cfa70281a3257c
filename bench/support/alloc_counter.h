#pragma once
// Counts heap allocations made through malloc and its kin, so benchmarks
// can report allocations per frame.

#include <cstdint>

namespace bench {

uint64_t AllocationCount();
// Of those, the ones made through operator new: the C++ code's own. A frame
// drawn with GL counts the driver's allocations (C code calling malloc) in
// AllocationCount but not here.
uint64_t NewCount();
// Prints the call stack of the next count allocations to stderr (finding a stray one).
void TraceAllocations(int count);
// TraceAllocations(BENCH_TRACE_ALLOCS) when that variable is set ("N", or
// "N,SKIP" to leave the first SKIP allocations out of the trace; with
// BENCH_TRACE_NEW_ONLY set, only operator new's are traced): call it just
// before a timed loop and StopTracing() just after, so the stacks printed are
// the loop's own and not the set-up or tear-down around it.
void TraceAllocationsFromEnv();
void StopTracing();

}  // namespace bench
