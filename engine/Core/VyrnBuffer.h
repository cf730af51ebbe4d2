#pragma once

#include <cstring>
#include <type_traits>
#include <utility>

#include "Core/VyrnMemory.h"

/// An owned array of plain values in engine memory. It must be emptied or destroyed while the unit
/// that served it is current.
template <typename T, void* (*Allocate)(uint64_t) = VyrnMalloc, void (*Free)(void*) = VyrnFree>
class VyrnBuffer {
public:
    VyrnBuffer() = default;
    VyrnBuffer(VyrnBuffer&& other) noexcept { swap(other); }
    VyrnBuffer& operator=(VyrnBuffer&& other) noexcept {
        VyrnBuffer(std::move(other)).swap(*this);
        return *this;
    }
    ~VyrnBuffer() { reset(); }

    /// Replaces the contents by `count` values that are not initialised. False, and empty, when
    /// memory runs out; a count of 0 succeeds.
    [[nodiscard]] bool allocate(uint64_t count) {
        static_assert(std::is_trivially_copyable_v<T>);
        reset();
        if (count > 0 && count <= UINT32_MAX) {
            mItems = static_cast<T*>(Allocate(count * kItemSize));
        }
        mSize = mItems ? static_cast<uint32_t>(count) : 0;
        return mSize == count;
    }

    [[nodiscard]] bool allocateZeroed(uint64_t count) {
        if (allocate(count) && mItems) {
            std::memset(static_cast<void*>(mItems), 0, byteSize());
        }
        return mSize == count;
    }

    /// Replaces the contents by a copy of `count` values, which need not be aligned and must not
    /// lie in this buffer.
    [[nodiscard]] bool assign(const void* values, uint64_t count) {
        if (allocate(count) && mItems) {
            std::memcpy(static_cast<void*>(mItems), values, byteSize());
        }
        return mSize == count;
    }

    [[nodiscard]] bool assign(const VyrnBuffer& other) {
        return this == &other || assign(other.data(), other.size());
    }

    void reset() {
        if (mItems) {
            Free(static_cast<void*>(release()));
        }
    }

    /// Hands the block to the caller.
    T* release() {
        mSize = 0;
        return std::exchange(mItems, nullptr);
    }

    void swap(VyrnBuffer& other) noexcept {
        std::swap(mItems, other.mItems);
        std::swap(mSize, other.mSize);
    }

    uint32_t size() const { return mSize; }
    size_t byteSize() const { return mSize * kItemSize; }
    bool empty() const { return mSize == 0; }

    T* data() { return mItems; }
    const T* data() const { return mItems; }
    T& operator[](size_t index) { return mItems[index]; }
    const T& operator[](size_t index) const { return mItems[index]; }
    T* begin() { return mItems; }
    T* end() { return mItems + mSize; }
    const T* begin() const { return mItems; }
    const T* end() const { return mItems + mSize; }

private:
    static constexpr size_t kItemSize = sizeof(T[1]);

    T* mItems = nullptr;
    uint32_t mSize = 0;
};

/// Pixels or file contents.
using VyrnImageBuffer = VyrnBuffer<uint8_t, VyrnImageMalloc, VyrnImageFree>;
