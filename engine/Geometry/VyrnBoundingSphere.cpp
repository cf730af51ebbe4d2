/*
 * Extends the box-based volume with a sum of its points and a tight radius. Each added point goes
 * to the base class first and then into the sum, which setCenter divides by the point count to
 * find the centroid. Both forms of update replace the sum by centre times count, so that the same
 * division gives back the moved centre.
 */
#include "Geometry/VyrnBoundingSphere.h"

#include <utility>
#include "Math/VyrnMath.h"
#include "Math/VyrnTransform.h"

void VyrnBoundingSphere::clear() {
    VyrnBoundingVolume::clear();
    mPointSum = {};
}

void VyrnBoundingSphere::copy(const VyrnBoundingVolume* other) {
    VyrnBoundingVolume::copy(other);
    // Only another sphere has a sum to take. For any other volume, and for null, the cast gives
    // null and the present sum stays.
    if (const auto* sphere = dynamic_cast<const VyrnBoundingSphere*>(other)) {
        mPointSum = sphere->mPointSum;
    }
}

void VyrnBoundingSphere::merge(VyrnBoundingVolume* other) {
    if (!other || !other->isActive()) {
        return;
    }
    // If this volume was empty, the base class calls the virtual copy, which brings the tight
    // radius and the sum along. The steps below then find no distance and no difference, and keep
    // that radius.
    VyrnBoundingVolume::merge(other);
    const float otherTight = other->getTightRadius();
    if (otherTight == 0.0f) {
        return;
    }
    const Point3D<float> offset =
        Point3D<float>::from(other->getCenter()) - Point3D<float>::from(getCenter());
    const float squaredDistance = offset.squaredLength();
    const float difference = otherTight - bounds().tightRadius;
    // The distance is no greater than the difference of the radii, so the larger radius is enough.
    // Squares are compared to avoid a root: radii 5 and 2 at distance 3 give 9 >= 9.
    if (difference * difference >= squaredDistance) {
        if (difference >= 0.0f) {
            bounds().tightRadius = otherTight;
        }
        return;
    }
    // Half the span from far side to far side: distance 6 with radii 4 and 2 gives 6.
    bounds().tightRadius = (FXSqrt(squaredDistance) + otherTight + bounds().tightRadius) * 0.5f;
}

void VyrnBoundingSphere::add(float x, float y, float z) {
    VyrnBoundingVolume::add(x, y, z);
    addToSum(x, y, z);
}

void VyrnBoundingSphere::add(int16_t x, int16_t y, int16_t z) {
    VyrnBoundingVolume::add(x, y, z);
    addToSum(x, y, z);
}

void VyrnBoundingSphere::add(int8_t x, int8_t y, int8_t z) {
    VyrnBoundingVolume::add(x, y, z);
    addToSum(x, y, z);
}

void VyrnBoundingSphere::update(const VyrnTransform* transform) {
    VyrnBoundingVolume::update(transform);
    mPointSum = Point3D<float>::from(bounds().center) * static_cast<float>(getVerticesCount());
}

void VyrnBoundingSphere::update(float scale, const float* offset) {
    Bounds& b = bounds();
    for (int axis = 0; axis < 3; ++axis) {
        const float shift = offset ? offset[axis] : 0.0f;
        b.min[axis] = b.min[axis] * scale + shift;
        b.max[axis] = b.max[axis] * scale + shift;
        // A negative scale turns the box over: -1 and 3 scaled by -2 become 2 and -6, which must
        // trade places to keep min below max.
        if (scale < 0.0f) {
            std::swap(b.min[axis], b.max[axis]);
        }
        b.center[axis] = b.center[axis] * scale + shift;
    }
    const float factor = scale < 0.0f ? -scale : scale;
    b.radius *= factor;
    b.tightRadius *= factor;
    mPointSum = Point3D<float>::from(b.center) * static_cast<float>(b.pointCount);
}

void VyrnBoundingSphere::setCenter(const float* center) {
    Bounds& b = bounds();
    if (center) {
        b.center[0] = center[0];
        b.center[1] = center[1];
        b.center[2] = center[2];
    } else if (b.pointCount > 0) {
        // The test for a positive count also guards this division.
        const float inverse = 1.0f / static_cast<float>(b.pointCount);
        (mPointSum * inverse).copyTo(b.center);
    } else {
        Point3D<float>().copyTo(b.center);
    }
    // Keeps finalize() from putting the box's middle back as the centre. It also keeps the radius
    // from being recomputed, until another point is added.
    b.finalized = true;
}

// Takes the point farthest from the first one, then the point farthest from that, and halves their
// distance. For 0, 10 and -4 on one axis it finds 10, then -4, and gives 7. Two passes replace a
// comparison of all pairs, so the result can fall short of the true greatest distance.
void VyrnBoundingSphere::calcTightRadius(const float* points, int32_t count) {
    if (count <= 1) {
        bounds().tightRadius = 0.0f;
        return;
    }
    const auto farthestFrom = [&](const Point3D<float>& from) {
        Point3D<float> farthest = from;
        float best = 0.0f;
        for (int32_t i = 0; i < count; ++i) {
            const Point3D<float> point = Point3D<float>::from(points + 3 * i);
            const float distance = (point - from).squaredLength();
            if (distance > best) {
                best = distance;
                farthest = point;
            }
        }
        return farthest;
    };
    const Point3D<float> a = farthestFrom(Point3D<float>::from(points));
    const Point3D<float> b = farthestFrom(a);
    bounds().tightRadius = FXSqrt((a - b).squaredLength()) * 0.5f;
}

bool VyrnBoundingSphere::isIn(const float* point) {
    const Bounds& b = bounds();
    for (int axis = 0; axis < 3; ++axis) {
        const float distance = b.center[axis] - point[axis];
        // Written as a negated "less than" so that a NaN distance counts as outside.
        if (!((distance < 0.0f ? -distance : distance) < b.radius)) {
            return false;
        }
    }
    return true;
}
