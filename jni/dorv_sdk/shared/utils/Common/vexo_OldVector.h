#pragma once

#include <cstring>

#include "vexo_NativeAllocator.h"

/// A growable array of plain values in blocks of 8 slots; the slots past the count are zero. An
/// operation that returns false has changed nothing.
template <typename T>
class vexo_OldVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    static constexpr vexo_uint32 kBlockSize = 8;

    vexo_OldVector() : vexo_OldVector(1) {}
    explicit vexo_OldVector(vexo_uint32 blocks) { grow(blocks); }

    vexo_OldVector(const vexo_OldVector& other) : vexo_OldVector(other.mCount / kBlockSize + 1) {
        append(other);
    }

    vexo_OldVector& operator=(const vexo_OldVector& other) {
        if (this != &other) {
            clear();
            append(other);
        }
        return *this;
    }

    ~vexo_OldVector() { mAllocator->free(mItems); }

    vexo_uint32 size() const { return mCount; }
    vexo_uint32 capacity() const { return mCapacity; }
    bool empty() const { return mCount == 0; }

    /// Unchecked.
    T& operator[](vexo_uint32 index) { return mItems[index]; }
    const T& operator[](vexo_uint32 index) const { return mItems[index]; }

    T* begin() { return mItems; }
    const T* begin() const { return mItems; }
    T* end() { return mItems + mCount; }
    const T* end() const { return mItems + mCount; }

    /// The index of the first element that equals the value; `size()` when there is none.
    vexo_uint32 indexOf(const T& value) const {
        vexo_uint32 index = 0;
        while (index < mCount && !(mItems[index] == value)) {
            ++index;
        }
        return index;
    }

    bool contains(const T& value) const { return indexOf(value) < mCount; }

    /// The array doubles as soon as its last slot is filled.
    bool push_back(T value) {
        if (mCount == mCapacity && !grow(1)) {
            return false;
        }
        mItems[mCount++] = value;
        if (mCount == mCapacity) {
            grow(mCapacity / kBlockSize);
        }
        return true;
    }

    /// Removes one element and keeps the order of the rest.
    bool removeAt(vexo_uint32 index) { return index < mCount && removeRange(index, 1); }

    /// Removes every element from the first up to and including the one at `last`.
    bool erase(vexo_uint32 last) { return last < mCount && removeRange(0, last + 1); }

    /// Keeps the storage.
    void clear() {
        if (!empty()) {
            removeRange(0, mCount);
        }
    }

    bool grow(vexo_uint32 blocks) {
        return blocks != 0 && reallocate(mCapacity + uint64_t{blocks} * kBlockSize);
    }

    /// Sets the capacity, not the count, to the smallest number of blocks that holds more than
    /// `slots`; shrinking cuts the count to `slots`. False when that is the capacity already.
    bool resize(vexo_uint32 slots) {
        const uint64_t capacity = (uint64_t{slots} / kBlockSize + 1) * kBlockSize;
        if (capacity == mCapacity || !reallocate(capacity)) {
            return false;
        }
        if (mCount > slots) {
            removeRange(slots, mCount - slots);
        }
        return true;
    }

private:
    void append(const vexo_OldVector& other) {
        for (const T& value : other) {
            push_back(value);
        }
    }

    bool removeRange(vexo_uint32 first, vexo_uint32 count) {
        mCount -= count;
        std::memmove(mItems + first, mItems + first + count, (mCount - first) * sizeof(T));
        std::memset(static_cast<void*>(mItems + mCount), 0, count * sizeof(T));
        return true;
    }

    bool reallocate(uint64_t capacity) {
        if (capacity > INT32_MAX / sizeof(T)) {
            return false;
        }
        const size_t bytes = static_cast<size_t>(capacity) * sizeof(T);
        void* items = mAllocator->malloc(bytes);
        if (items == nullptr) {
            return false;
        }
        mCapacity = static_cast<vexo_uint32>(capacity);
        mCount = mCount < mCapacity ? mCount : mCapacity;
        std::memset(items, 0, bytes);
        if (mItems != nullptr) {
            std::memcpy(items, mItems, mCount * sizeof(T));
            mAllocator->free(mItems);
        }
        mItems = static_cast<T*>(items);
        return true;
    }

    vexo_uint32 mCapacity = 0;
    vexo_IAllocator* mAllocator = &vexo_NativeAllocator::Instance();
    T* mItems = nullptr;
    vexo_uint32 mCount = 0;
};
