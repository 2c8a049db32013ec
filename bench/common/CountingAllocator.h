#pragma once
// Counts every heap allocation of the benchmark executable that includes it (once, in the file
// with main): global operator new is replaced. allocationCount() reads the total so far.
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<long> g_allocations{0};
// When set, the next allocation aborts: run under a debugger to see where it comes from.
inline bool g_trapAllocations = false;
inline long allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
} // namespace bench

void* operator new(std::size_t n) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (bench::g_trapAllocations) std::abort();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
