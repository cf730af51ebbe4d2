/*
 * Passes memory calls straight to the C library, so blocks from vexo_malloc and from malloc are
 * interchangeable.
 */
#include <cstdlib>
#include <cstring>

#include "vexo_OS.h"

void* vexo_malloc(size_t size) {
    return std::malloc(size);
}

// On failure this gives null and the old block stays allocated, so the caller must keep its
// pointer until the result is checked.
void* vexo_realloc(void* block, size_t size) {
    return std::realloc(block, size);
}

void vexo_free(void* block) {
    std::free(block);
}

void* vexo_memcpy(void* destination, const void* source, size_t count) {
    return std::memcpy(destination, source, count);
}

void* vexo_memmove(void* destination, const void* source, size_t count) {
    return std::memmove(destination, source, count);
}

int vexo_memcmp(const void* left, const void* right, size_t count) {
    return std::memcmp(left, right, count);
}

const void* vexo_memchr(const void* block, int value, size_t count) {
    return std::memchr(block, value, count);
}

void* vexo_memset(void* block, int value, size_t count) {
    return std::memset(block, value, count);
}

// Value 0x1234 with count 4 writes four bytes of 0x34.
void* vexo_memset16(void* block, int value, size_t count) {
    return vexo_memset(block, value, count);
}

vexo_int32 vexo_get_mem_avail() {
    return 0;
}

vexo_int32 vexo_get_process_used_memory() {
    return 0;
}
