#pragma once
// Counts every heap allocation of the process, malloc included (CountingAllocator.h).
#include <cstdint>

namespace tp::bench {
uint64_t allocationCount();
}
