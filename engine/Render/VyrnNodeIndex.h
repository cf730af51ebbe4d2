#pragma once

#include <cstdint>

#include "Core/VyrnStl.h"

class VyrnNode;

/// Where a scope's entries of each node stand in its two arrays, so that a node's entries are
/// found without a search: per array, the position of the node's first entry and how many it has.
/// An open-addressed table whose slots come from the current memory unit.
class VyrnNodeIndex {
public:
    struct Place {
        VyrnNode* node;
        uint32_t first[2];
        uint32_t count[2];
    };

    VyrnNodeIndex() = default;
    ~VyrnNodeIndex() { reset(); }
    VyrnNodeIndex(const VyrnNodeIndex&) = delete;
    VyrnNodeIndex& operator=(const VyrnNodeIndex&) = delete;

    /// Null when the node has no place.
    Place* find(const VyrnNode* node) const;
    /// The node's place, made empty when missing; null when memory runs out. It may move the
    /// other places, so a pointer to one lasts until the next insert or erase.
    Place* insert(VyrnNode* node);
    void erase(const VyrnNode* node);
    void reset();
    uint32_t size() const { return mCount; }

private:
    uint32_t slotOf(const VyrnNode* node) const;
    bool grow();

    Place* mSlots = nullptr;
    /// A power of two, or 0.
    uint32_t mCapacity = 0;
    uint32_t mCount = 0;
};
