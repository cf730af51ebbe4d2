#pragma once

#include <cstdint>

#include "Core/VyrnMemory.h"

class VyrnTransform;
class VyrnVertexArray;

/// The axis-aligned box around a set of points, with its centre and half its diagonal as a sphere.
/// Corners and centre are four floats, with w = 1. A volume only grows: its owner rebuilds it.
class VyrnBoundingVolume : public VyrnAllocated {
public:
    /// An empty volume has this as its minimum on every axis, and the negative as its maximum.
    static constexpr float kFarAway = 9.2233698e18f;

    virtual ~VyrnBoundingVolume() = default;

    /// Keeps the component size.
    virtual void clear();
    /// Does nothing for null.
    virtual void copy(const VyrnBoundingVolume* other);
    /// Does nothing for null and for an inactive volume.
    virtual void merge(VyrnBoundingVolume* other);

    virtual void add(float x, float y, float z);
    virtual void add(const float* point) { add(point[0], point[1], point[2]); }
    /// Integer points go into boxes of their own, and leave the corners and the sphere alone.
    virtual void add(int16_t x, int16_t y, int16_t z);
    virtual void add(int8_t x, int8_t y, int8_t z);

    /// Hooks for volumes that are fitted to many points at once. The box and the sphere are built
    /// point by point and ignore them; the forms for a whole array only mark the volume active.
    virtual void add(const float* /*points*/, int32_t /*count*/) {}
    virtual void add(const VyrnVertexArray* /*array*/, uint32_t /*first*/, uint32_t /*count*/) {}
    virtual void add(const VyrnVertexArray* array);
    virtual void calc(const float* /*points*/, int32_t /*count*/) {}
    virtual void calc(const VyrnVertexArray* /*array*/, uint32_t /*first*/, uint32_t /*count*/) {}
    virtual void calc(const VyrnVertexArray* array);

    /// Makes the box that of the eight corners carried through `transform` as points, and the
    /// centre and radius that box's.
    virtual void update(const VyrnTransform* transform);

    /// These four have an effect on a sphere only.
    virtual void update(float /*scale*/, const float* /*offset*/) {}
    virtual void setCenter(const float* /*center*/) {}
    virtual void setRadius(float /*radius*/) {}
    virtual void calcTightRadius(const float* /*points*/, int32_t /*count*/) {}

    /// Brings centre and radius up to date with the box.
    void finalize();

    /// Whether the volume holds anything.
    bool isActive() const { return mBounds.active; }
    const float* getMin() const { return mBounds.min; }
    const float* getMax() const { return mBounds.max; }
    uint32_t getVerticesCount() const { return mBounds.pointCount; }

    /// These three finalize the volume.
    const float* getCenter();
    const float* getVolumeCenter() { return getCenter(); }
    float getVolumeRadius();

    /// As last finalized or set.
    float getRadius() const { return mBounds.radius; }
    float getTightRadius() const { return mBounds.tightRadius; }

    /// The width in bytes of the components of the points, as the owner recorded it.
    int16_t getComponentSize() const { return mComponentSize; }
    void setComponentSize(int16_t size) { mComponentSize = size; }

    /// Volumes are not tested against each other.
    bool intersect() const { return false; }

protected:
    struct Bounds {
        bool finalized = false;
        bool active = false;
        float min[4] = {kFarAway, kFarAway, kFarAway, 1.0f};
        float max[4] = {-kFarAway, -kFarAway, -kFarAway, 1.0f};
        float center[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float radius = 0.0f;
        int16_t shortMin[3] = {INT16_MAX, INT16_MAX, INT16_MAX};
        int16_t shortMax[3] = {INT16_MIN, INT16_MIN, INT16_MIN};
        int8_t byteMin[3] = {INT8_MAX, INT8_MAX, INT8_MAX};
        int8_t byteMax[3] = {INT8_MIN, INT8_MIN, INT8_MIN};
        uint32_t pointCount = 0;
        float tightRadius = 0.0f;
    };

    Bounds& bounds() { return mBounds; }

private:
    template <typename T>
    void addPoint(const T (&point)[3], T* min, T* max);

    Bounds mBounds;
    int16_t mComponentSize = 0;
};
