/*
 * Gives the error register one static, aligned block in place of heap memory.
 */
#include "Core/VyrnError.h"

void* VyrnError::operator new(size_t) noexcept {
    alignas(VyrnError) static unsigned char storage[sizeof(VyrnError)];
    return storage;
}
