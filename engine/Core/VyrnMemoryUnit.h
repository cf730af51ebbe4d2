#pragma once

#include <cstddef>
#include <cstdint>

/// A growing set of heap pools, so that all that a scene allocated can be dropped at once. Pixels
/// and file contents go to a sub-unit with pools of its own.
class VyrnMemoryUnit {
public:
    struct Pool {
        uint8_t* memory = nullptr;
        size_t size = 0;
        size_t bytesInUse = 0;
        int32_t blocksInUse = 0;
    };

    /// The most slots that a unit starts with. Beyond them the slots grow by themselves, as pools
    /// are made.
    static constexpr int32_t kMaxInitialSlots = 1024;

    /// Takes ownership of `imageUnit`, which is null for a sub-unit. More than kMaxInitialSlots
    /// `slots` count as kMaxInitialSlots.
    VyrnMemoryUnit(int32_t basicPoolSize, int32_t slots, VyrnMemoryUnit* imageUnit = nullptr);
    /// Blocks still in use go with their pools; no destructor runs for them.
    ~VyrnMemoryUnit();
    VyrnMemoryUnit(const VyrnMemoryUnit&) = delete;
    VyrnMemoryUnit& operator=(const VyrnMemoryUnit&) = delete;

    /// Makes at most one new pool; null when that cannot serve either.
    void* malloc(size_t size);
    /// A block of another unit is logged and left. A pool that this empties is given back at the
    /// next free, unless it is used again first.
    void free(void* block);

    void* imageMalloc(size_t size) { return mImageUnit->malloc(size); }
    void imageFree(void* block) { mImageUnit->free(block); }

    /// For the pools made from now on.
    void setBasicPoolSize(int32_t size) { mBasicPoolSize = size; }
    /// Without effect: the slots grow by themselves.
    void setNumberOfPools(int32_t) {}

    /// Grows this unit and its sub-unit to that many slots. False when memory runs out.
    bool reallocPools(int32_t slots);
    /// Gives an empty pool back to the platform; false when it is in use.
    bool deallocPools(int32_t index);

    /// These leave out the sub-unit.
    size_t bytesInUse() const { return mBytesInUse; }
    int32_t blocksInUse() const { return mBlocksInUse; }
    int32_t poolCount() const { return mPoolCount; }
    int32_t slotCount() const { return mSlotCount; }
    int32_t basicPoolSize() const { return mBasicPoolSize; }
    const Pool& pool(int32_t index) const { return mPools[index]; }
    const VyrnMemoryUnit* imageUnit() const { return mImageUnit; }

private:
    static constexpr int32_t kNoPool = -1;

    void* allocateFrom(int32_t index, size_t size);
    bool addPool(size_t blockSize);
    void removePool(int32_t index);
    int32_t findPool(const void* block) const;

    VyrnMemoryUnit* mImageUnit;
    int32_t mPendingRelease = kNoPool;
    Pool* mPools = nullptr;
    size_t mBytesInUse = 0;
    int32_t mBlocksInUse = 0;
    int32_t mBasicPoolSize;
    int32_t mSlotCount = 0;
    int32_t mPoolCount = 0;
};
