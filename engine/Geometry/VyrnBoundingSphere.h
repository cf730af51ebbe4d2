#pragma once

#include "Geometry/VyrnBoundingVolume.h"
#include "Math/Point3D.h"

/// A bounding volume that also knows the centroid of its points and a tight radius.
class VyrnBoundingSphere : public VyrnBoundingVolume {
public:
    using VyrnBoundingVolume::add;

    void clear() override;
    void copy(const VyrnBoundingVolume* other) override;
    void merge(VyrnBoundingVolume* other) override;

    void add(float x, float y, float z) override;
    void add(int16_t x, int16_t y, int16_t z) override;
    void add(int8_t x, int8_t y, int8_t z) override;

    /// A sphere that has not been finalized moves with its centroid as its centre.
    void update(const VyrnTransform* transform) override;
    /// Scales the sphere about the origin, then moves it by three floats.
    void update(float scale, const float* offset) override;

    /// Null means the centroid. The volume then counts as finalized.
    void setCenter(const float* center) override;
    void setRadius(float radius) override { bounds().radius = radius; }

    /// Estimates the radius from the two most distant of `count` points of three floats.
    void calcTightRadius(const float* points, int32_t count) override;

    /// Whether the point lies strictly within the cube around the sphere.
    bool isIn(const float* point);

private:
    void addToSum(float x, float y, float z) { mPointSum = mPointSum + Point3D<float>{x, y, z}; }

    Point3D<float> mPointSum;
};
