#pragma once
// Counts the test program's operator new calls, to check that a steady
// cycle (a routine started and finished, a tween set up and completed)
// allocates nothing once its pools have grown.

#include <cstdint>

namespace tests {
uint64_t HeapAllocations();
}
