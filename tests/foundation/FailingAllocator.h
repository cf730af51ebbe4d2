/*
 * Hands requests on to the C heap, keeps a running number of live blocks and returns null while
 * told to fail, so tests can provoke a lack of memory and find leaks.
 */
#pragma once

#include <cstdint>
#include <cstdlib>

#include "vexo_IAllocator.h"

/// The process heap, counted, and able to refuse on demand.
class FailingAllocator final : public vexo_IAllocator {
public:
    void* malloc(size_t size) override {
        void* block = mFailing ? nullptr : std::malloc(size);
        mLiveBlocks += block != nullptr ? 1 : 0;
        return block;
    }

    void free(void* block) override {
        mLiveBlocks -= block != nullptr ? 1 : 0;
        std::free(block);
    }

    void* realloc(void* block, size_t size) override {
        if (block == nullptr) {
            return malloc(size);
        }
        // A resized block is still one block, so the count stays. On refusal the old block remains
        // valid, as with `std::realloc`, and is still the caller's to free.
        return mFailing || mFailingReallocations ? nullptr : std::realloc(block, size);
    }

    void failFromNow() { mFailing = true; }
    /// Only `realloc` refuses.
    void failReallocations() { mFailingReallocations = true; }
    void failNever() { mFailing = mFailingReallocations = false; }

    int64_t liveBlocks() const { return mLiveBlocks; }

private:
    bool mFailing = false;
    bool mFailingReallocations = false;
    int64_t mLiveBlocks = 0;
};
