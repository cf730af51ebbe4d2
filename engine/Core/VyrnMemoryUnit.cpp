/*
 * Serves blocks from a list of TLSF pools that grows on demand. malloc tries the pools in order
 * and adds one only when all of them fail; free finds the owning pool by address and updates the
 * counts. An emptied pool is marked as pending and goes back to the platform at a later free, so
 * that alternating calls of malloc and free don't fetch and return a pool each time. Pool indices
 * shift when a pool is removed, so none may be kept across a removal.
 */
#include "Core/VyrnMemoryUnit.h"

#include <algorithm>
#include <new>

#include "Core/VyrnLog.h"
#include "Heap/tlsf.h"
#include "VyrnPorting.h"

// Pools would hide overruns from the address sanitizer, so all that is not handed out is poisoned.
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)0)
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)0)
#endif

namespace {

/// The heap rounds a search up by as much as this share of the request.
constexpr size_t kSearchSlackDivisor = 32;

/// Without the table that gave it, the pool can only be left.
void giveBack(const VyrnMemoryUnit::Pool& pool) {
    if (!pVyrnPorting) {
        return;
    }
    // The heap and the platform may touch the whole pool from here on, so the poison is lifted
    // first.
    ASAN_UNPOISON_MEMORY_REGION(pool.memory, pool.size);
    tlsf_destroy(pool.memory);
    pVyrnPorting->free(pool.memory);
}

} // namespace

VyrnMemoryUnit::VyrnMemoryUnit(int32_t basicPoolSize, int32_t slots, VyrnMemoryUnit* imageUnit)
    : mImageUnit(imageUnit), mBasicPoolSize(basicPoolSize) {
    // If this fails, the unit starts without slots and addPool tries again when a pool is needed.
    reallocPools(std::min(slots, kMaxInitialSlots));
}

VyrnMemoryUnit::~VyrnMemoryUnit() {
    VYRN_LOG("Left Memory Calls: %d size: %zu\n", mBlocksInUse, mBytesInUse);
    std::for_each(mPools, mPools + mPoolCount, giveBack);
    delete[] mPools;
    delete mImageUnit;
}

void* VyrnMemoryUnit::malloc(size_t size) {
    for (int32_t i = 0; i < mPoolCount; ++i) {
        if (void* block = allocateFrom(i, size)) {
            return block;
        }
    }
    const size_t blockSize = tlsf_request_size(size);
    if (blockSize == 0 || !addPool(blockSize)) {
        return nullptr;
    }
    void* block = allocateFrom(mPoolCount - 1, size);
    if (!block) {
        // The new pool is the last, so removing it shifts no other index.
        removePool(mPoolCount - 1);
    }
    return block;
}

void VyrnMemoryUnit::free(void* block) {
    if (!block) {
        return;
    }
    int32_t index = findPool(block);
    if (index == kNoPool) {
        VYRN_LOG(" Attempt to free object not from MU %p\n", block);
        return;
    }

    Pool& pool = mPools[index];
    // The size is read while the block is still allocated; the counts must drop by just what
    // allocateFrom added.
    const size_t size = tlsf_block_size(block);
    pool.bytesInUse -= size;
    mBytesInUse -= size;
    --mBlocksInUse;
    const bool emptied = --pool.blocksInUse == 0;
    ASAN_POISON_MEMORY_REGION(block, size);
    tlsf_free(pool.memory, block);

    // Removing the pending pool moves the later ones down. If pool 0 is pending and the block came
    // from pool 2, that pool is now pool 1, and index must follow before it is noted as pending.
    if (mPendingRelease != kNoPool && deallocPools(mPendingRelease) && mPendingRelease < index) {
        --index;
    }
    mPendingRelease = emptied ? index : kNoPool;
}

bool VyrnMemoryUnit::reallocPools(int32_t slots) {
    if (mSlotCount >= slots) {
        return true;
    }
    Pool* pools = new (std::nothrow) Pool[slots];
    if (!pools) {
        return false;
    }
    std::copy_n(mPools, mPoolCount, pools);
    delete[] mPools;
    mPools = pools;
    mSlotCount = slots;
    return !mImageUnit || mImageUnit->reallocPools(slots);
}

bool VyrnMemoryUnit::deallocPools(int32_t index) {
    void* self = this;
    if (mPools[index].blocksInUse > 0) {
        VYRN_LOG("MU: %p NOT deallocating pools %d  - malloc after free \n", self, index);
        return false;
    }
    VYRN_LOG("MU: %p deallocating pools %d \n", self, index);
    removePool(index);
    return true;
}

void* VyrnMemoryUnit::allocateFrom(int32_t index, size_t size) {
    Pool& pool = mPools[index];
    void* block = tlsf_malloc(pool.memory, size);
    if (!block) {
        return nullptr;
    }
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    const size_t blockSize = tlsf_block_size(block);
    pool.bytesInUse += blockSize;
    mBytesInUse += blockSize;
    ++pool.blocksInUse;
    ++mBlocksInUse;
    // The pool is in use again, so it is no longer due to be returned.
    if (index == mPendingRelease) {
        mPendingRelease = kNoPool;
    }
    return block;
}

bool VyrnMemoryUnit::addPool(size_t blockSize) {
    if (!pVyrnPorting) {
        return false;
    }
    // Slots grow by half, and by at least one: 10 become 15, and 0 become 1.
    if (mPoolCount == mSlotCount && !reallocPools(mSlotCount + std::max(mSlotCount / 2, 1))) {
        return false;
    }
    size_t bytes = std::max(blockSize, static_cast<size_t>(std::max(mBasicPoolSize, 0)));
    // The slack lets a request of the full basic size succeed despite the rounding. A basic size
    // of 2048000 gives 2048000 + 64000 = 2112000 bytes plus the heap's overhead, unless the limit
    // cuts it.
    bytes = std::min(bytes + bytes / kSearchSlackDivisor, kTlsfSizeLimit) + tlsf_overhead();

    // A smaller pool must still hold the block as the heap searches for it.
    const size_t smallest = blockSize + blockSize / kSearchSlackDivisor + tlsf_overhead();
    void* memory = pVyrnPorting->malloc(bytes);
    // When the platform is short of memory, the pool is halved until it is granted or would get
    // too small for the block.
    while (!memory && bytes / 2 >= smallest) {
        bytes /= 2;
        memory = pVyrnPorting->malloc(bytes);
    }
    if (!memory) {
        return false;
    }
    tlsf_create(memory, bytes);
    ASAN_POISON_MEMORY_REGION(memory, bytes);
    mPools[mPoolCount++] = {static_cast<uint8_t*>(memory), bytes};
    return true;
}

void VyrnMemoryUnit::removePool(int32_t index) {
    giveBack(mPools[index]);
    std::copy(mPools + index + 1, mPools + mPoolCount, mPools + index);
    mPools[--mPoolCount] = {};
}

int32_t VyrnMemoryUnit::findPool(const void* block) const {
    const auto address = reinterpret_cast<uintptr_t>(block);
    for (int32_t i = 0; i < mPoolCount; ++i) {
        // One unsigned comparison tests both ends. For a pool at 1000 of size 100, address 1099
        // gives 99 and matches, 1100 gives 100 and does not, and 999 wraps to a huge number.
        if (address - reinterpret_cast<uintptr_t>(mPools[i].memory) < mPools[i].size) {
            return i;
        }
    }
    return kNoPool;
}
