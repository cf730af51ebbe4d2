#pragma once

#include "Math/VyrnPlane.h"
#include "Scene/VyrnNode.h"

class VyrnRecordReader;

/// The eye of a scene, looking down its own -Z axis. Angles are in degrees.
class VyrnCamera : public VyrnNode {
public:
    enum ProjectionKind : int32_t { kGeneric = 48, kParallel, kPerspective, kScreen };

    VyrnCamera();
    /// The rendering context forgets a camera that goes.
    ~VyrnCamera() override;

    /// Every projection setter marks the projection valid when its values make one: clipping
    /// distances that differ, a field of view between 0 and 180 degrees, and a matrix that is
    /// finite and flattens neither x nor y. Through an invalid projection nothing is drawn.
    void setPerspective(float fovy, float aspect, float near, float far);
    void setParallel(float height, float aspect, float near, float far);
    /// Maps the rectangle to the viewport.
    void setScreen(float x, float y, float width, float height);
    void setGeneric(const float* m);
    void setGeneric(const VyrnTransform* transform) { setGeneric(transform->elements()); }
    /// Takes the projection of `other` or, for null, a parallel one of the cube from -1 to 1.
    void set(const VyrnCamera* other);
    /// Affects parallel and perspective projections only.
    void applyDeviceAspectRatio(int32_t width, int32_t height);
    /// Sizes the culling frustum of a perspective camera, which is apart from its projection.
    void setCulling(float fovy, float aspect, float near, float far);

    /// Gives the ProjectionKind and copies the matrix unless `out` is null. Asked for the matrix, a
    /// camera whose projection is invalid records kErrUndefinedProjection and gives 0.
    int32_t getProjection(VyrnTransform* out) const;
    const VyrnTransform& getProjectionTransform() const { return mProjection.matrix; }
    ProjectionKind getProjectionKind() const { return mProjection.kind; }
    bool isProjectionValid() const { return mProjection.valid; }
    /// The vertical angle or, of a parallel projection, the height of the view.
    float getFieldOfView() const { return mProjection.fieldOfView; }
    float getAspectRatio() const { return mProjection.aspect; }
    float getNear() const { return mProjection.near; }
    float getFar() const { return mProjection.far; }
    /// 1 / (far - near), or 1 when they are equal.
    float getDepthScale() const { return mProjection.depthScale; }

    /// The camera raises these flags and the render state lowers them once it has the matrices.
    bool needsViewRefresh() const { return mViewRefresh; }
    bool needsProjectionRefresh() const { return mProjectionRefresh; }
    void clearViewRefresh() { mViewRefresh = false; }
    void clearProjectionRefresh() { mProjectionRefresh = false; }
    /// Raises both.
    void requestRefresh() { mViewRefresh = mProjectionRefresh = true; }

    void setScope(int32_t scope) override { setScopeOfScene(scope); }
    void draw(VyrnVisitor* visitor, const VyrnTransform* transform) override;
    bool isOpaque() const override { return false; }
    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;

    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;
    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;

protected:
    struct CullingFrustum {
        enum Side { kBottom, kTop, kNear, kFar, kLeft, kRight, kSideCount };
        static constexpr int kCornerCount = 8;

        /// In world space, facing inwards.
        VyrnPlane planes[kSideCount];
        /// Top left, top right, bottom left and bottom right: first far, then near.
        Point3D<float> corners[kCornerCount];
        float worldCorners[kCornerCount][3] = {};
    };

    CullingFrustum& cullingFrustum() { return mFrustum; }

private:
    struct Projection {
        ProjectionKind kind = kGeneric;
        float fieldOfView = 0.0f;
        float aspect = 0.0f;
        float near = 0.0f;
        float far = 0.0f;
        float depthScale = 0.0f;
        VyrnTransform matrix;
        bool valid = true;
    };

    /// Gives the depth of the volume, with 1 in place of 0.
    float storeViewVolume(float fieldOfView, float aspect, float near, float far);
    /// Marks the projection just built valid when its volume is and its matrix can be used.
    void finishProjection(bool volumeUsable);
    /// Gives the elements, zeroed, for the caller to fill in.
    float* beginProjection(ProjectionKind kind);
    void rebuildProjection();
    bool animateProjection(int32_t property, float value);
    bool readGenericProjection(VyrnRecordReader& reader, bool validated);

    Projection mProjection;
    CullingFrustum mFrustum;
    bool mViewRefresh = true;
    bool mProjectionRefresh = true;
};
