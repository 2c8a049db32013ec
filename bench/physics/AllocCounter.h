#pragma once
// Counts every global operator new of the process (the benchmark executables replace it).
#include <cstdint>

namespace tp::bench {
uint64_t allocationCount();
}
