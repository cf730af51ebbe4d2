/*
 * Routes the engine's allocations to the current memory unit or, with the engine heap off,
 * straight to the porting table. The current unit changes as scenes come and go, while the
 * engine's own unit is what endMemoryUnit falls back to. Plain and image blocks share one path,
 * which differs only in the unit's method given as template argument. Nothing here locks, so the
 * globals need one thread at a time.
 */
#include "Core/VyrnMemory.h"

#include <cstdio>
#include <new>
#include <utility>

#include "Core/VyrnMemoryUnit.h"
#include "Heap/tlsf.h"
#include "VyrnPorting.h"

namespace {

VyrnMemoryUnit* gCurrentUnit = nullptr;
VyrnMemoryUnit* gEngineUnit = nullptr;
bool gEngineHeap = true;
uint64_t gAllocations = 0;

template <void* (VyrnMemoryUnit::*FromUnit)(size_t)>
void* allocate(uint64_t size) {
    ++gAllocations;
    // The limit is tested on the 64-bit size, before the cast to size_t could cut it on a 32-bit
    // platform.
    if (size == 0 || size >= kTlsfSizeLimit) {
        return nullptr;
    }
    if (gEngineHeap) {
        return gCurrentUnit ? (gCurrentUnit->*FromUnit)(static_cast<size_t>(size)) : nullptr;
    }
    return pVyrnPorting ? pVyrnPorting->malloc(static_cast<size_t>(size)) : nullptr;
}

template <void (VyrnMemoryUnit::*ToUnit)(void*)>
void deallocate(void* block) {
    // With the engine heap on but no unit current, the block is left alone: handing it to the
    // table would free memory from the middle of a pool.
    if (gEngineHeap && gCurrentUnit) {
        (gCurrentUnit->*ToUnit)(block);
    } else if (!gEngineHeap && pVyrnPorting && block) {
        pVyrnPorting->free(block);
    }
}

} // namespace

void* VyrnMalloc(uint64_t size) {
    return allocate<&VyrnMemoryUnit::malloc>(size);
}

void VyrnFree(void* block) {
    deallocate<&VyrnMemoryUnit::free>(block);
}

void* VyrnImageMalloc(uint64_t size) {
    return allocate<&VyrnMemoryUnit::imageMalloc>(size);
}

void VyrnImageFree(void* block) {
    deallocate<&VyrnMemoryUnit::imageFree>(block);
}

uint64_t vyrnAllocationCount() {
    return gAllocations;
}

VyrnMemoryUnit* startMemoryUnit(VyrnMemoryUnit* unit) {
    gCurrentUnit = unit;
    return unit;
}

VyrnMemoryUnit* endMemoryUnit() {
    return std::exchange(gCurrentUnit, gEngineUnit);
}

VyrnMemoryUnit* currentMemoryUnit() {
    return gCurrentUnit;
}

VyrnMemoryUnit* createMemoryUnit(int32_t poolBytes, int32_t imagePoolBytes, int32_t slots) {
    auto* imageUnit = new (std::nothrow) VyrnMemoryUnit(imagePoolBytes, slots);
    if (!imageUnit) {
        return nullptr;
    }
    auto* unit = new (std::nothrow) VyrnMemoryUnit(poolBytes, slots, imageUnit);
    if (!unit) {
        // The main unit would have owned the image unit; as it was not made, the image unit must
        // go here.
        delete imageUnit;
    }
    return unit;
}

void releaseMemoryUnit(VyrnMemoryUnit* unit) {
    if (unit && !pVyrnPorting) {
        // The engine's log goes through the table too.
        std::printf("releaseMemoryUnit(%p) after the engine was removed: the unit is left\n",
                    static_cast<void*>(unit));
        return;
    }
    delete unit;
    // The deleted unit may have been the current one, so the pointer is replaced.
    endMemoryUnit();
}

void initVyrnMemoryManager(int32_t poolBytes, int32_t imagePoolBytes, int32_t slots,
                           bool engineHeap) {
    // What the engine unit holds must go back where it came from.
    if (!gEngineUnit) {
        gEngineHeap = engineHeap;
        gEngineUnit = createMemoryUnit(poolBytes, imagePoolBytes, slots);
    }
    endMemoryUnit();
}

void releaseVyrnMemoryManager() {
    // Emptying gEngineUnit first makes the endMemoryUnit inside leave no unit current, instead of
    // the one just deleted.
    releaseMemoryUnit(std::exchange(gEngineUnit, nullptr));
}
