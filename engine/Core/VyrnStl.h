/*
 * Routes container storage through the engine's allocator, and block fills and copies through
 * pVyrnPorting, which must be set before either of those runs.
 */
#pragma once

#include <cstdint>

#include "Core/VyrnMemory.h"
#include "VyrnPorting.h"

/// Storage for the engine's containers.
inline void* VyrnStlMalloc(uint64_t size) {
    return VyrnMalloc(size);
}

inline void VyrnStlFree(void* block) {
    VyrnFree(block);
}

inline void VyrnStlMemset(void* destination, int value, size_t count) {
    pVyrnPorting->memset(destination, value, count);
}

inline void VyrnStllMemcpy(void* destination, const void* source, size_t count) {
    pVyrnPorting->memcpy(destination, source, count);
}
