// The pool behind routine frames: free lists by 64-byte size class up to 2 KiB; larger frames
// (rare) go straight to the heap. Blocks are never returned to the heap, so the pool holds at
// most the peak number of frames alive at once of each class. Main thread only, like routines.
#include "platform/core/Routine.h"

#include <array>
#include <new>

namespace tp {

namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32; // up to 2 KiB

struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, kClasses>& freeLists() {
    static std::array<FreeBlock*, kClasses> lists{};
    return lists;
}

// Under the address sanitizer every frame is its own heap block, so a use after the end of a
// routine is still caught.
#if defined(__SANITIZE_ADDRESS__)
std::size_t sizeClass(std::size_t) { return 0; }
#else
std::size_t sizeClass(std::size_t size) { return (size + kGranule - 1) / kGranule; }
#endif

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = sizeClass(size);
    if (c == 0 || c > kClasses) return ::operator new(size);
    FreeBlock*& head = freeLists()[c - 1];
    if (head) {
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    return ::operator new(c * kGranule);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = sizeClass(size);
    if (c == 0 || c > kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* b = static_cast<FreeBlock*>(frame);
    FreeBlock*& head = freeLists()[c - 1];
    b->next = head;
    head = b;
}

} // namespace tp
