#pragma once

#include <utility>

#include "vexo_IAllocator.h"

/// The process heap.
class vexo_NativeAllocator final : public vexo_IAllocator {
public:
    /// Never destroyed, so other static objects may use it until the process ends.
    static vexo_NativeAllocator& Instance();

    void* malloc(size_t size) override;
    void free(void* block) override;
    void* realloc(void* block, size_t size) override;

private:
    vexo_NativeAllocator() = default;
};

/// Makes an object on the native allocator; null when memory has run out.
template <typename T, typename... Arguments>
T* NativeNew(Arguments&&... arguments) {
    return new (vexo_NativeAllocator::Instance()) T(std::forward<Arguments>(arguments)...);
}

/// Destroys an object of the native allocator; null is ignored.
template <typename T>
void NativeDelete(T* object) {
    AllocDelete(object, vexo_NativeAllocator::Instance());
}
