/*
 * Grows a box point by point and derives its centre and radius only when they are needed. Adding a
 * point clears the finalized flag, and the getters for centre and volume radius call finalize,
 * which does the work once until the next change. merge and update change the box as a whole and
 * finalize it straight away.
 */
#include "Geometry/VyrnBoundingVolume.h"

#include <algorithm>
#include "Geometry/VyrnVertexArray.h"
#include "Math/VyrnMath.h"
#include "Math/VyrnTransform.h"

template <typename T>
void VyrnBoundingVolume::addPoint(const T (&point)[3], T* min, T* max) {
    // The two tests are independent because an empty box starts inside out: the first point has to
    // replace both its maximum and its minimum.
    for (int axis = 0; axis < 3; ++axis) {
        if (point[axis] > max[axis]) {
            max[axis] = point[axis];
        }
        if (point[axis] < min[axis]) {
            min[axis] = point[axis];
        }
    }
    ++mBounds.pointCount;
    mBounds.active = true;
    mBounds.finalized = false;
}

void VyrnBoundingVolume::clear() {
    mBounds = Bounds();
}

void VyrnBoundingVolume::copy(const VyrnBoundingVolume* other) {
    if (other) {
        mBounds = other->mBounds;
        mComponentSize = other->mComponentSize;
    }
}

void VyrnBoundingVolume::merge(VyrnBoundingVolume* other) {
    if (!other || !other->isActive()) {
        return;
    }
    // An empty volume takes over the other's state whole, including its centre, radii and
    // finalized flag.
    if (!isActive()) {
        copy(other);
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        mBounds.max[axis] = std::max(mBounds.max[axis], other->mBounds.max[axis]);
        mBounds.min[axis] = std::min(mBounds.min[axis], other->mBounds.min[axis]);
    }
    mBounds.pointCount += other->mBounds.pointCount;
    // finalize() returns at once while the flag is set, so it must be cleared first. A centre
    // given by hand is thereby replaced by the middle of the merged box.
    mBounds.finalized = false;
    finalize();
}

void VyrnBoundingVolume::add(float x, float y, float z) {
    const float point[3] = {x, y, z};
    addPoint(point, mBounds.min, mBounds.max);
}

void VyrnBoundingVolume::add(int16_t x, int16_t y, int16_t z) {
    const int16_t point[3] = {x, y, z};
    addPoint(point, mBounds.shortMin, mBounds.shortMax);
}

void VyrnBoundingVolume::add(int8_t x, int8_t y, int8_t z) {
    const int8_t point[3] = {x, y, z};
    addPoint(point, mBounds.byteMin, mBounds.byteMax);
}

// `array` must not be null. The volume becomes active even if the array has no vertices.
void VyrnBoundingVolume::add(const VyrnVertexArray* array) {
    add(array, 0, array->getVertexCount());
    mBounds.active = true;
}

void VyrnBoundingVolume::calc(const VyrnVertexArray* array) {
    calc(array, 0, array->getVertexCount());
    mBounds.active = true;
}

void VyrnBoundingVolume::update(const VyrnTransform* transform) {
    // A turn can carry any corner of the box to the least or the greatest value along an axis.
    const float* sides[2] = {mBounds.min, mBounds.max};
    float min[3] = {kFarAway, kFarAway, kFarAway};
    float max[3] = {-kFarAway, -kFarAway, -kFarAway};
    // Each bit of `corner` picks the minimum or maximum of one axis: 5, binary 101, takes the
    // greatest x, the least y and the greatest z.
    for (int corner = 0; corner < 8; ++corner) {
        float moved[3];
        transform
            ->transformPoint(
                {sides[corner & 1][0], sides[(corner >> 1) & 1][1], sides[(corner >> 2) & 1][2]})
            .copyTo(moved);
        for (int axis = 0; axis < 3; ++axis) {
            min[axis] = std::min(min[axis], moved[axis]);
            max[axis] = std::max(max[axis], moved[axis]);
        }
    }
    // `sides` points into mBounds, so the new corners are written only after all eight old ones
    // have been read. Copying three floats leaves the fourth at 1.
    std::copy_n(min, 3, mBounds.min);
    std::copy_n(max, 3, mBounds.max);
    mBounds.active = true;
    mBounds.finalized = false;
    finalize();
}

void VyrnBoundingVolume::finalize() {
    // An empty box is inside out and would give an enormous radius, so centre and radius are left
    // as they are.
    if (mBounds.finalized || !mBounds.active) {
        return;
    }
    float offset[3];
    for (int axis = 0; axis < 3; ++axis) {
        mBounds.center[axis] = (mBounds.min[axis] + mBounds.max[axis]) * 0.5f;
        // Half the diagonal, axis by axis: a box from (0, 0, 0) to (2, 4, 4) has its centre at (1,
        // 2, 2) and a radius of 3.
        offset[axis] = mBounds.center[axis] - mBounds.min[axis];
    }
    mBounds.radius = VYRNUMVector3_length_BIG(offset);
    mBounds.finalized = true;
}

const float* VyrnBoundingVolume::getCenter() {
    finalize();
    return mBounds.center;
}

float VyrnBoundingVolume::getVolumeRadius() {
    finalize();
    return mBounds.radius;
}
