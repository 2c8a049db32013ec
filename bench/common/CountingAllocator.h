#pragma once
// Counts every heap allocation of the executable that includes it (once, in one file): the C
// allocator's entry points (malloc, calloc, realloc and the aligned ones) are replaced for the
// whole process, so what libraries allocate through malloc (the physics engine, the C++ library,
// codecs) counts as well as operator new, which goes through malloc here. Shared by the
// benchmarks and the tests that check a steady state allocates nothing.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<long> g_allocations{0};
// When set, the next allocation aborts: run under a debugger to see where it comes from.
inline bool g_trapAllocations = false;
inline long allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
inline void countAllocation() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_trapAllocations) std::abort();
}
} // namespace bench

// The C library's own allocator, which the replacements below forward to.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

extern "C" void* malloc(std::size_t n) noexcept {
    bench::countAllocation();
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
    bench::countAllocation();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t n) noexcept {
    bench::countAllocation();
    return __libc_realloc(p, n);
}
extern "C" void* memalign(std::size_t align, std::size_t n) noexcept {
    bench::countAllocation();
    return __libc_memalign(align, n);
}
extern "C" void* aligned_alloc(std::size_t align, std::size_t n) noexcept {
    bench::countAllocation();
    return __libc_memalign(align, n);
}
extern "C" int posix_memalign(void** out, std::size_t align, std::size_t n) noexcept {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    bench::countAllocation();
    void* p = __libc_memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

void* operator new(std::size_t n) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = memalign(static_cast<std::size_t>(a), n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
