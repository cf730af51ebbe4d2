#include "vexo_NativeAllocator.h"

#include <new>

#include "vexo_OS.h"

vexo_NativeAllocator& vexo_NativeAllocator::Instance() {
    alignas(vexo_NativeAllocator) static unsigned char storage[sizeof(vexo_NativeAllocator)];
    static auto* const instance = new (storage) vexo_NativeAllocator;
    return *instance;
}

void* vexo_NativeAllocator::malloc(size_t size) {
    return vexo_malloc(size);
}

void vexo_NativeAllocator::free(void* block) {
    vexo_free(block);
}

void* vexo_NativeAllocator::realloc(void* block, size_t size) {
    return vexo_realloc(block, size);
}
