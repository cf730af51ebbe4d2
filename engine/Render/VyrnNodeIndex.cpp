#include "Render/VyrnNodeIndex.h"

namespace {

constexpr uint32_t kFirstCapacity = 16;

} // namespace

uint32_t VyrnNodeIndex::slotOf(const VyrnNode* node) const {
    // Fibonacci hashing of the address, whose low bits are alike for every node.
    const uint64_t address = reinterpret_cast<uintptr_t>(node);
    return static_cast<uint32_t>(((address >> 3) * 0x9E3779B97F4A7C15u) >> 32) & (mCapacity - 1);
}

VyrnNodeIndex::Place* VyrnNodeIndex::find(const VyrnNode* node) const {
    if (mCount == 0) {
        return nullptr;
    }
    for (uint32_t slot = slotOf(node);; slot = (slot + 1) & (mCapacity - 1)) {
        if (mSlots[slot].node == node) {
            return &mSlots[slot];
        }
        if (!mSlots[slot].node) {
            return nullptr;
        }
    }
}

bool VyrnNodeIndex::grow() {
    const uint32_t capacity = mCapacity == 0 ? kFirstCapacity : 2 * mCapacity;
    if (capacity == 0) {
        return false;
    }
    auto* slots = static_cast<Place*>(VyrnStlMalloc(uint64_t{capacity} * sizeof(Place)));
    if (!slots) {
        return false;
    }
    VyrnStlMemset(slots, 0, size_t{capacity} * sizeof(Place));
    Place* old = mSlots;
    const uint32_t oldCapacity = mCapacity;
    mSlots = slots;
    mCapacity = capacity;
    for (uint32_t i = 0; i < oldCapacity; ++i) {
        if (old[i].node) {
            uint32_t slot = slotOf(old[i].node);
            while (mSlots[slot].node) {
                slot = (slot + 1) & (mCapacity - 1);
            }
            mSlots[slot] = old[i];
        }
    }
    if (old) {
        VyrnStlFree(old);
    }
    return true;
}

VyrnNodeIndex::Place* VyrnNodeIndex::insert(VyrnNode* node) {
    if (Place* place = find(node)) {
        return place;
    }
    // At most half full, so that probes stay short.
    if (2 * (mCount + 1) > mCapacity && !grow()) {
        return nullptr;
    }
    uint32_t slot = slotOf(node);
    while (mSlots[slot].node) {
        slot = (slot + 1) & (mCapacity - 1);
    }
    mSlots[slot] = Place{node, {0, 0}, {0, 0}};
    ++mCount;
    return &mSlots[slot];
}

void VyrnNodeIndex::erase(const VyrnNode* node) {
    Place* place = find(node);
    if (!place) {
        return;
    }
    // Shifts the places after it back, so that no probe meets a gap before its own place.
    uint32_t gap = static_cast<uint32_t>(place - mSlots);
    for (uint32_t slot = (gap + 1) & (mCapacity - 1); mSlots[slot].node;
         slot = (slot + 1) & (mCapacity - 1)) {
        const uint32_t home = slotOf(mSlots[slot].node);
        // The place may fill the gap unless its home lies after the gap, up to the place.
        const bool stays =
            gap <= slot ? (gap < home && home <= slot) : (gap < home || home <= slot);
        if (!stays) {
            mSlots[gap] = mSlots[slot];
            gap = slot;
        }
    }
    mSlots[gap] = Place{};
    --mCount;
}

void VyrnNodeIndex::reset() {
    if (mSlots) {
        VyrnStlFree(mSlots);
    }
    mSlots = nullptr;
    mCapacity = 0;
    mCount = 0;
}
