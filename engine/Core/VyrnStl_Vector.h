#pragma once

#include <type_traits>
#include <utility>

#include "Core/VyrnStl.h"

/// A growable array of pointers or plain records, in blocks of 8 slots from the current memory
/// unit. It does not own what its slots point to. Slots beyond its size are zero. Whatever fails
/// for want of memory returns false and changes nothing.
template <typename T>
class VyrnStl_Vector : public VyrnAllocated {
public:
    static constexpr uint32_t kBlockSlots = 8;

    VyrnStl_Vector() = default;
    VyrnStl_Vector(VyrnStl_Vector&& other) noexcept { swap(other); }
    VyrnStl_Vector& operator=(VyrnStl_Vector&& other) noexcept {
        VyrnStl_Vector(std::move(other)).swap(*this);
        return *this;
    }
    ~VyrnStl_Vector() { reset(); }

    /// Grows the capacity by whole blocks; false for none.
    bool resizeBlocks(uint32_t blocks) {
        static_assert(std::is_trivially_copyable_v<T>);
        const uint64_t capacity = mCapacity + uint64_t{blocks} * kBlockSlots;
        if (blocks == 0 || capacity > INT32_MAX) {
            return false;
        }
        T* items = static_cast<T*>(VyrnStlMalloc(capacity * kItemSize));
        if (!items) {
            return false;
        }
        VyrnStlMemset(items + mSize, 0, static_cast<size_t>(capacity - mSize) * kItemSize);
        if (mItems) {
            VyrnStllMemcpy(items, mItems, mSize * kItemSize);
            VyrnStlFree(mItems);
        }
        mItems = items;
        mCapacity = static_cast<uint32_t>(capacity);
        return true;
    }

    /// False also when there is a first block already.
    bool reserveFirstBlock() { return mCapacity == 0 && resizeBlocks(1); }

    bool initCapacity16() {
        reset();
        return resizeBlocks(2);
    }

    /// When the capacity is below `count`, grows it by whole blocks to above `count`.
    bool reserve(uint32_t count) {
        return count <= mCapacity || resizeBlocks((count - mCapacity) / kBlockSlots + 1);
    }

    /// New slots are zero.
    bool resize(uint32_t count) {
        if (!reserve(count)) {
            return false;
        }
        if (count < mSize) {
            VyrnStlMemset(mItems + count, 0, (mSize - count) * kItemSize);
        }
        mSize = count;
        return true;
    }

    bool push_back(T item) {
        if (mSize == mCapacity && !resizeBlocks(1)) {
            return false;
        }
        mItems[mSize++] = item;
        return true;
    }

    /// `index` may equal the size; beyond it nothing happens.
    bool insert(uint32_t index, T item) {
        if (index > mSize || !push_back(item)) {
            return false;
        }
        for (uint32_t i = mSize - 1; i > index; --i) {
            mItems[i] = mItems[i - 1];
        }
        mItems[index] = item;
        return true;
    }

    /// Keeps the order of the rest. An index beyond the end removes nothing.
    void removeAt(uint32_t index) {
        if (index >= mSize) {
            return;
        }
        for (uint32_t i = index + 1; i < mSize; ++i) {
            mItems[i - 1] = mItems[i];
        }
        pop_back();
    }

    /// Removes the first occurrence; false when there is none.
    bool remove(const T& item) {
        const int32_t index = indexOf(item);
        if (index >= 0) {
            removeAt(static_cast<uint32_t>(index));
        }
        return index >= 0;
    }

    void pop_back() {
        if (mSize > 0) {
            resize(mSize - 1);
        }
    }

    /// Keeps the storage.
    void clear() { resize(0); }

    /// Frees the storage.
    void reset() {
        if (mItems) {
            VyrnStlFree(std::exchange(mItems, nullptr));
        }
        mCapacity = 0;
        mSize = 0;
    }

    /// -1 when absent.
    int32_t indexOf(const T& item) const {
        for (uint32_t i = 0; i < mSize; ++i) {
            if (mItems[i] == item) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    bool contains(const T& item) const { return indexOf(item) >= 0; }

    void swap(VyrnStl_Vector& other) noexcept {
        std::swap(mCapacity, other.mCapacity);
        std::swap(mItems, other.mItems);
        std::swap(mSize, other.mSize);
    }

    uint32_t size() const { return mSize; }
    uint32_t capacity() const { return mCapacity; }
    bool empty() const { return mSize == 0; }

    T* data() { return mItems; }
    const T* data() const { return mItems; }
    T& operator[](size_t index) { return mItems[index]; }
    const T& operator[](size_t index) const { return mItems[index]; }
    T& back() { return mItems[mSize - 1]; }
    const T& back() const { return mItems[mSize - 1]; }
    T* begin() { return mItems; }
    T* end() { return mItems + mSize; }
    const T* begin() const { return mItems; }
    const T* end() const { return mItems + mSize; }

private:
    static constexpr size_t kItemSize = sizeof(T[1]);

    uint32_t mCapacity = 0;
    T* mItems = nullptr;
    uint32_t mSize = 0;
};
