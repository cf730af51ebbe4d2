#pragma once

#include "vexo_OldVector.h"

class dorv_IStreamable;

/// A scene's streamable objects, borrowed, in ascending order of their geometry ids.
class dorv_StreamableTable {
public:
    struct Entry {
        int geometryId;
        dorv_IStreamable* streamable;
    };

    /// Replaces an earlier entry for the id.
    void Set(int geometryId, dorv_IStreamable* streamable);
    /// Null for an unknown id.
    dorv_IStreamable* Find(int geometryId) const;
    void Clear() { mEntries.clear(); }

    const Entry* begin() const { return mEntries.begin(); }
    const Entry* end() const { return mEntries.end(); }

private:
    vexo_uint32 LowerBound(int geometryId) const;

    vexo_OldVector<Entry> mEntries;
};
