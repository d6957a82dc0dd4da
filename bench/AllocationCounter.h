#pragma once
// Counts the heap allocations of the benchmark thread: the program's global operator new is
// replaced in AllocationCounter.cpp, so every `new`, container growth and std::function that
// does not fit its small buffer is seen.
#include <cstdint>

namespace corvane::bench {

// Allocations made on the calling thread since the program started.
uint64_t allocationCount();

}  // namespace corvane::bench
