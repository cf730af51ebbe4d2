/*
 * Keeps recent movement in a ring of time slices, one array per axis, with mCurrent as the slice
 * being filled. Time moves on only when movement is added, so a reader who wants the sum as of now
 * has to add a movement of zero first. Both axes share the index and the start time of the slice.
 */
#include "FlickTimeWindow.h"

#include <algorithm>

#include "DorvPixels.h"
#include "vexo_OS.h"

FlickTimeWindow::~FlickTimeWindow() {
    delete[] mX;
    delete[] mY;
}

void FlickTimeWindow::SetSlicesNumber(vexo_int32 count) {
    count = std::max(count, 1);
    if (mX != nullptr && count == mSlices) {
        return;
    }
    delete[] mX;
    delete[] mY;
    mSlices = count;
    mX = new vexo_int32[count];
    mY = new vexo_int32[count];
    mCurrent = 0;
}

void FlickTimeWindow::SetSliceMS(vexo_int32 milliseconds) {
    mSliceMs = std::max(milliseconds, 1);
}

void FlickTimeWindow::ZeroFlickTimeWindow() {
    ZeroFlickTimeWindow(static_cast<vexo_uint32>(vexo_get_uptime_ms()));
}

void FlickTimeWindow::ZeroFlickTimeWindow(vexo_uint32 startMs) {
    // Makes the arrays on first use; once they exist, the unchanged count makes this return at
    // once.
    SetSlicesNumber(mSlices);
    std::fill(mX, mX + mSlices, 0);
    std::fill(mY, mY + mSlices, 0);
    mCurrent = 0;
    mSliceStartMs = startMs;
}

void FlickTimeWindow::AddSpaceToFlickTimeWindow(vexo_int32 dx, vexo_int32 dy) {
    SetSlicesNumber(mSlices);
    // The movement goes to the slice that was open until now, and the ring rolls afterwards.
    mX[mCurrent] = AddPixels(mX[mCurrent], dx);
    mY[mCurrent] = AddPixels(mY[mCurrent], dy);
    const vexo_uint32 now = static_cast<vexo_uint32>(vexo_get_uptime_ms());
    // Unsigned, so that the uptime may wrap; after a whole window every slice is zero anyway.
    vexo_uint32 elapsed = now - mSliceStartMs;
    const vexo_uint32 slice = static_cast<vexo_uint32>(mSliceMs);
    // With slices of 40 ms and 90 ms elapsed, two slices are opened and cleared; the 10 ms left
    // over are dropped, as the new slice starts now. The bound on rolled ends the loop after one
    // full round, however long the pause was.
    for (vexo_int32 rolled = 0; elapsed >= slice && rolled < mSlices; ++rolled) {
        mCurrent = (mCurrent + 1) % mSlices;
        mX[mCurrent] = 0;
        mY[mCurrent] = 0;
        mSliceStartMs = now;
        elapsed -= slice;
    }
}

void FlickTimeWindow::GetSpaceOfFlickTimeWindow(vexo_int32* x, vexo_int32* y) const {
    if (x != nullptr) {
        *x = GetSpaceOfFlickTimeWindow_X();
    }
    if (y != nullptr) {
        *y = GetSpaceOfFlickTimeWindow_Y();
    }
}

vexo_int32 FlickTimeWindow::GetSpaceOfFlickTimeWindow_X() const {
    return Sum(mX);
}

vexo_int32 FlickTimeWindow::GetSpaceOfFlickTimeWindow_Y() const {
    return Sum(mY);
}

vexo_int32 FlickTimeWindow::Sum(const vexo_int32* slices) const {
    // Each slice may be near the limit of an int, so they are added in 64 bits and clamped once at
    // the end.
    int64_t sum = 0;
    for (vexo_int32 i = 0; slices != nullptr && i < mSlices; ++i) {
        sum += slices[i];
    }
    return ClampPixels(sum);
}
