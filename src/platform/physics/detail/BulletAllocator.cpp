#include "platform/physics/detail/BulletAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tp::detail {
namespace {

constexpr size_t kGranule = 16;   // the engine asks for 16-byte alignment
constexpr size_t kClasses = 16;   // blocks of 16, 32, ... 256 bytes
constexpr size_t kPerChunk = 64;  // blocks taken from the C heap at once
constexpr uint32_t kLarge = ~uint32_t(0);

// In front of every block handed out, so that a free knows where the block came from.
struct alignas(kGranule) Header {
    void* base;     // what the C heap returned, for large blocks
    uint32_t sizeClass;
};
static_assert(sizeof(Header) == kGranule);

struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_free[kClasses] = {};

void* alignedAlloc(size_t size, int alignment) {
    const size_t align = alignment > int(kGranule) ? size_t(alignment) : kGranule;
    if (size == 0) size = 1;
    if (align > kGranule || size > kClasses * kGranule) {
        void* base = std::aligned_alloc(align, (align + size + align - 1) / align * align);
        if (!base) return nullptr;
        char* payload = static_cast<char*>(base) + align;
        Header* h = reinterpret_cast<Header*>(payload) - 1;
        h->base = base;
        h->sizeClass = kLarge;
        return payload;
    }
    const size_t c = (size - 1) / kGranule;
    if (!g_free[c]) {
        const size_t block = kGranule + (c + 1) * kGranule;
        char* chunk = static_cast<char*>(std::aligned_alloc(kGranule, block * kPerChunk));
        if (!chunk) return nullptr;
        // Chunks are kept for the life of the process: their blocks keep coming back.
        for (size_t i = 0; i < kPerChunk; ++i) {
            auto* f = reinterpret_cast<FreeBlock*>(chunk + i * block + kGranule);
            f->next = g_free[c];
            g_free[c] = f;
        }
    }
    FreeBlock* f = g_free[c];
    g_free[c] = f->next;
    Header* h = reinterpret_cast<Header*>(f) - 1;
    h->base = nullptr;
    h->sizeClass = uint32_t(c);
    return f;
}

void alignedFree(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->sizeClass == kLarge) {
        std::free(h->base);
        return;
    }
    auto* f = static_cast<FreeBlock*>(p);
    f->next = g_free[h->sizeClass];
    g_free[h->sizeClass] = f;
}

} // namespace

void installBulletAllocator() {
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(alignedAlloc, alignedFree);
        return true;
    }();
    (void)installed;
}

} // namespace tp::detail
