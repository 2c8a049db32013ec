/*
 * Adds Bullet's allocations, counted by a malloc hook that the guard object installs, to the count
 * the bench counter keeps.
 */
#include "AllocationCount.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>

#include "CountingAllocator.h"

namespace tp::test {
namespace {
std::atomic<long> g_bulletAllocations{0};
void* countedBulletAlloc(size_t n) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void bulletFree(void* p) {
    std::free(p);
}
} // namespace

long allocations() {
    return bench::allocationCount() + g_bulletAllocations.load(std::memory_order_relaxed);
}

BulletAllocationsCounted::BulletAllocationsCounted() {
    btAlignedAllocSetCustom(countedBulletAlloc, bulletFree);
}
BulletAllocationsCounted::~BulletAllocationsCounted() {
    // Null hooks put Bullet's default allocator back; the running count is kept, not reset.
    btAlignedAllocSetCustom(nullptr, nullptr);
}

} // namespace tp::test
