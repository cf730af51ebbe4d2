#pragma once

#include "vexo_Types.h"

/// How far a finger moved in the last few slices of time: the movement is summed per slice, and
/// adding to it first drops the slices that have run out.
class FlickTimeWindow {
public:
    FlickTimeWindow() = default;
    ~FlickTimeWindow();
    FlickTimeWindow(const FlickTimeWindow&) = delete;
    FlickTimeWindow& operator=(const FlickTimeWindow&) = delete;

    /// At least 1. The sums keep no meaning across a change: zero the window before use.
    void SetSlicesNumber(vexo_int32 count);
    /// At least 1.
    void SetSliceMS(vexo_int32 milliseconds);

    void ZeroFlickTimeWindow();
    void ZeroFlickTimeWindow(vexo_uint32 startMs);
    void AddSpaceToFlickTimeWindow(vexo_int32 dx, vexo_int32 dy);
    /// Sums over all slices.
    void GetSpaceOfFlickTimeWindow(vexo_int32* x, vexo_int32* y) const;
    vexo_int32 GetSpaceOfFlickTimeWindow_X() const;
    vexo_int32 GetSpaceOfFlickTimeWindow_Y() const;

private:
    /// Of the slices of one axis; 0 before they are made.
    vexo_int32 Sum(const vexo_int32* slices) const;

    vexo_int32 mSlices = 1;
    vexo_int32 mSliceMs = 1;
    vexo_int32* mX = nullptr;
    vexo_int32* mY = nullptr;
    vexo_int32 mCurrent = 0;
    vexo_uint32 mSliceStartMs = 0;
};
