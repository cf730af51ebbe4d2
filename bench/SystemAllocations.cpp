/*
 * Replaces the C allocator's entry points with ones that count each request and pass it to glibc.
 * The total only grows: free is handed on uncounted, and a failed request counts too.
 */
#include "SystemAllocations.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
// glibc's own names for its allocator. Calling malloc from the malloc below would recurse without
// end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* block);
}

namespace {

// Initialised at compile time, so it is ready for allocations made before main. Relaxed order is
// enough for a total that guards no other data.
std::atomic<uint64_t> gAllocations{0};

void* counted(void* block) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return block;
}

} // namespace

uint64_t systemAllocations() {
    return gAllocations.load(std::memory_order_relaxed);
}

extern "C" {

void* malloc(size_t size) noexcept {
    return counted(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) noexcept {
    return counted(__libc_calloc(count, size));
}

// Counts once, even when the block stays where it is.
void* realloc(void* block, size_t size) noexcept {
    return counted(__libc_realloc(block, size));
}

void* memalign(size_t alignment, size_t size) noexcept {
    return counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** block, size_t alignment, size_t size) noexcept {
    // A power of two shares no bit with the number below it: 24 & 23 is 16, so 24 is refused.
    // Refused calls are not counted.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* made = counted(__libc_memalign(alignment, size));
    // The caller's pointer is written only on success.
    if (made == nullptr) {
        return ENOMEM;
    }
    *block = made;
    return 0;
}

void* valloc(size_t size) noexcept {
    return counted(__libc_valloc(size));
}

void* pvalloc(size_t size) noexcept {
    return counted(__libc_pvalloc(size));
}

void free(void* block) noexcept {
    __libc_free(block);
}

} // extern "C"
