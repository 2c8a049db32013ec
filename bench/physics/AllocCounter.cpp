/*
 * Passes on the ::bench allocation count as a uint64_t.
 */
#include "AllocCounter.h"

#include "CountingAllocator.h"

namespace tp::bench {
uint64_t allocationCount() {
    // The leading :: is needed: plain bench:: would find tp::bench and call this function again.
    return uint64_t(::bench::allocationCount());
}
} // namespace tp::bench
