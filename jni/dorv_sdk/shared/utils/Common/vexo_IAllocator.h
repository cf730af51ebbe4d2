#pragma once

#include <type_traits>

#include "vexo_Types.h"

/// A source of memory. Objects are made with `new (allocator) T`, which gives null when the
/// allocator has nothing, and destroyed with `AllocDelete`, never with `delete`.
class vexo_IAllocator {
public:
    virtual void* malloc(size_t size) = 0;
    virtual void free(void* block) = 0;
    /// On failure gives null and leaves the old block valid.
    virtual void* realloc(void* block, size_t size) = 0;
    virtual ~vexo_IAllocator() = default;
};

inline void* operator new(size_t size, vexo_IAllocator& allocator) noexcept {
    return allocator.malloc(size);
}

inline void* operator new[](size_t size, vexo_IAllocator& allocator) noexcept {
    return allocator.malloc(size);
}

inline void operator delete(void* block, vexo_IAllocator& allocator) noexcept {
    allocator.free(block);
}

inline void operator delete[](void* block, vexo_IAllocator& allocator) noexcept {
    allocator.free(block);
}

/// Destroys an object and gives its memory back; it may be named through any base class that has
/// a virtual destructor. Null is ignored.
template <typename T>
void AllocDelete(T* object, vexo_IAllocator& allocator) {
    if (object == nullptr) {
        return;
    }
    void* block = object;
    if constexpr (std::is_polymorphic_v<T>) {
        // A second base class does not begin where the block does.
        block = dynamic_cast<void*>(object);
    }
    object->~T();
    allocator.free(block);
}
