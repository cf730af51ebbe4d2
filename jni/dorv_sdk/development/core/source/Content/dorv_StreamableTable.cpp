#include "Content/dorv_StreamableTable.h"

void dorv_StreamableTable::Set(int geometryId, dorv_IStreamable* streamable) {
    const vexo_uint32 index = LowerBound(geometryId);
    if (index < mEntries.size() && mEntries[index].geometryId == geometryId) {
        mEntries[index].streamable = streamable;
        return;
    }
    if (!mEntries.push_back({geometryId, streamable})) {
        return;
    }
    for (vexo_uint32 i = mEntries.size() - 1; i > index; --i) {
        mEntries[i] = mEntries[i - 1];
    }
    mEntries[index] = {geometryId, streamable};
}

dorv_IStreamable* dorv_StreamableTable::Find(int geometryId) const {
    const vexo_uint32 index = LowerBound(geometryId);
    return index < mEntries.size() && mEntries[index].geometryId == geometryId
               ? mEntries[index].streamable
               : nullptr;
}

vexo_uint32 dorv_StreamableTable::LowerBound(int geometryId) const {
    vexo_uint32 low = 0;
    vexo_uint32 high = mEntries.size();
    while (low < high) {
        const vexo_uint32 middle = low + (high - low) / 2;
        if (mEntries[middle].geometryId < geometryId) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}
