#pragma once

#include <algorithm>

#include "vexo_OldVector.h"

/// One number for each row of the items layout: positions, steps or data indices. Entry i belongs
/// to the items whose "mat_index" is i.
class dorv_ProgressMatrix {
public:
    dorv_ProgressMatrix() = default;
    dorv_ProgressMatrix(const long* values, unsigned long count) { Init(values, count); }
    explicit dorv_ProgressMatrix(const vexo_OldVector<long>& values) : mValues(values) {}

    /// Replaces the entries; null values give an empty matrix.
    void Init(const long* values, unsigned long count);
    void Init(const vexo_OldVector<long>& values) { mValues = values; }
    /// Leaves no entries, rather than entries of 0.
    void ZeroMatrix() { mValues.clear(); }

    vexo_uint32 size() const { return mValues.size(); }
    bool empty() const { return mValues.empty(); }

    /// 0 beyond the last entry.
    const long& operator[](vexo_uint32 index) const;
    /// The index must be below the size.
    long& operator[](vexo_uint32 index) { return mValues[index]; }

    /// Adds entry by entry, and appends what the other has beyond this one's size. A sum stops at
    /// the bounds of a signed 32-bit number, as `long` has no more on 32-bit targets: steps that
    /// add up for ever in a scene that never takes them stay there.
    dorv_ProgressMatrix& operator+=(const dorv_ProgressMatrix& other);
    bool operator==(const dorv_ProgressMatrix& other) const;
    bool operator!=(const dorv_ProgressMatrix& other) const { return !(*this == other); }

    const long* begin() const { return mValues.begin(); }
    const long* end() const { return mValues.end(); }

private:
    /// Most matrices stay empty, so storage is taken only for the first entry.
    vexo_OldVector<long> mValues{0};
};
