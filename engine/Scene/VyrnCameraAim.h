#pragma once

#include "Scene/VyrnCamera.h"

/// A camera that keeps itself turned towards a point, and tests spheres against its culling
/// frustum.
class VyrnCameraAim : public VyrnCamera {
public:
    VyrnCameraAim();

    /// Takes the point to look at, the camera's translation and the up vector.
    void setLookAt(float px, float py, float pz, float tx, float ty, float tz, float ux, float uy,
                   float uz);
    /// Runs by itself whenever the composite transform is rebuilt.
    void updateLookAt();
    void getCompositeTransform(VyrnTransform* out) override;

    /// Places the culling frustum of a perspective camera by its current world transform.
    void generatePlanes();
    /// Tests a sphere in world space against the left and right planes and, with `testNear`, the
    /// near one. The far plane never rejects it. True while culling is off, and for a camera that
    /// is not perspective.
    bool containsSphere(const float* center, float radius, bool testNear, bool testFar);
    /// Tests the node's own sphere against the left and right planes.
    bool containsSphere(const VyrnNode* node);

    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;
    bool loadMy(VyrnMyLoader* loader) override;

private:
    float distanceTo(CullingFrustum::Side side, const float* point);

    Point3D<float> mLookAt;
    Point3D<float> mUp{0.0f, 1.0f, 0.0f};
    bool mPlanesValid = false;
};
