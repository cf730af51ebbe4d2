/*
 * Installs explicit indices, owned or borrowed, and takes the largest as the span.
 */
#include "Geometry/VyrnIndexBuffer.h"

#include <algorithm>

void VyrnIndexBuffer::useOwnedIndices(VyrnBuffer<uint16_t> indices) {
    mOwnedIndices = std::move(indices);
    // Taken after the move, so that it points into the buffer this object keeps.
    mIndices = mOwnedIndices.data();
    mIndexCount = mOwnedIndices.size();
    mFirstIndex = 0;
    if (mIndices) {
        mSpan = *std::max_element(mIndices, mIndices + mIndexCount);
    }
}

void VyrnIndexBuffer::useBorrowedIndices(const uint16_t* indices, uint32_t count) {
    // `indices` must not point into the owned buffer released here.
    mOwnedIndices.reset();
    mIndices = count > 0 ? indices : nullptr;
    mIndexCount = mIndices ? count : 0;
    mFirstIndex = 0;
    if (mIndices) {
        mSpan = *std::max_element(mIndices, mIndices + mIndexCount);
    }
}
