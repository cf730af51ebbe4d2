#pragma once

#include <cstdint>

#include "Core/VyrnMemory.h"
#include "Math/Point3D.h"

class VyrnBillboard;
class VyrnMesh;
class VyrnNode;
class VyrnSkinnedMesh;
class VyrnSprite3D;
class VyrnVertexBuffer;

/// A ray and, after a test, what it hit. Picking goes by the world transforms, and for sprites and
/// billboards by the renderer's matrices, of the frame drawn last.
///
/// Origins and directions are three floats in world space; directions need not have unit length.
class VyrnRayIntersection : public VyrnAllocated {
public:
    static constexpr uint32_t kTextureUnits = 2;
    /// Beyond every hit.
    static constexpr float kFarthest = 1e30f;

    /// A triangle's position in its submesh's index sequence, and its vertices.
    struct Triangle {
        int32_t position = 0;
        uint32_t vertices[3] = {};
    };

    VyrnRayIntersection();

    /// These two concern the ray and the hit, but not the screen axes, the barycentric coordinates
    /// or the triangle.
    void reset();
    void copy_from(const VyrnRayIntersection& other);

    void setRay(const Point3D<float>& origin, const Point3D<float>& direction);
    void setRay(float ox, float oy, float oz, float dx, float dy, float dz);
    void setRay(const float* origin, const float* direction);
    /// Six floats: the origin, then the direction.
    void setRay(const float* ray) { setRay(ray, ray + 3); }
    void getRay(float* ray) const;

    /// The directions of the screen's x and y axes in world space, which picking a sprite needs.
    void setScreenAxes(const Point3D<float>& right, const Point3D<float>& up);

    /// The hit lies at origin + distance x direction.
    float getDistance() const { return mHit.distance; }
    VyrnNode* getIntersected() const { return mHit.node; }
    uint32_t getSubmeshIndex() const { return mHit.submesh; }
    /// In the space of the node that was hit.
    float getNormalX() const { return mHit.normal.x; }
    float getNormalY() const { return mHit.normal.y; }
    float getNormalZ() const { return mHit.normal.z; }
    /// 0 for a unit beyond the second.
    float getTextureS(uint32_t unit) const { return unit < kTextureUnits ? mHit.s[unit] : 0.0f; }
    float getTextureT(uint32_t unit) const { return unit < kTextureUnits ? mHit.t[unit] : 0.0f; }
    int32_t getTextureUnitCount() const { return mTextureUnitCount; }
    const Triangle& getTriangle() const { return mTriangle; }

    /// Gives the normal of the hit unit length; a zero normal stays.
    void normalizeHit();
    /// The same for a normal whose length lies in 1e-5..100 only, as the camera pick leaves one:
    /// a shorter or longer one stays as it is. The distance is kept either way, since it measures
    /// along the ray and not along the normal.
    void normalizeModerateHit();

    /// Tests one mesh or billboard or, with `sprites`, one sprite. Other nodes, and those whose
    /// picking is off or whose scope shares no bit with `scope`, leave the intersection as it was.
    bool pick_node(VyrnNode* node, int32_t scope, const float* origin, const float* direction,
                   bool sprites);

    /// Submeshes without an appearance are not picked. A null buffer means the mesh's own.
    bool checkPickMeshNode(VyrnMesh* mesh, VyrnVertexBuffer* buffer, const float* origin,
                           const float* direction);
    bool checkPickSpriteNode(VyrnSprite3D* sprite, const float* origin, const float* direction);
    bool checkPickBillboardNode(VyrnBillboard* billboard, const float* origin,
                                const float* direction);

    // The rest work on the stored ray, which must be in the space of what they test.

    bool pickMesh(VyrnMesh& mesh, VyrnVertexBuffer* buffer, uint32_t submesh);
    /// `crop` is the visible part in texture coordinates: s0, t0, s1, t1.
    bool pickSprite(VyrnSprite3D* sprite, const float* crop);
    bool pickBillboard(VyrnBillboard& billboard);

    /// These two interpolate between three vertices at the point of the last triangle hit.
    void update_normal(VyrnMesh& mesh, uint32_t i0, uint32_t i1, uint32_t i2);
    void update_tcoordinates(VyrnMesh& mesh, uint32_t submesh, uint32_t i0, uint32_t i1,
                             uint32_t i2, uint32_t unit);

    /// A hit sets the distance and the face normal, not normalised. `cull` is a
    /// VyrnUtil::CullMode.
    bool testTriangle(const Point3D<float>& p0, const Point3D<float>& p1, const Point3D<float>& p2,
                      int32_t cull);
    /// The same for the parallelogram that the triangle is half of, without culling.
    bool testAARect(const Point3D<float>& p0, const Point3D<float>& p1, const Point3D<float>& p2);
    /// A quick estimate of whether the ray points at the sphere about `center` through `rim`.
    bool testCell(const Point3D<float>& rim, const Point3D<float>& center) const;

private:
    struct Ray {
        Point3D<float> origin;
        Point3D<float> direction{0.0f, 0.0f, 1.0f};
    };

    struct Hit {
        float distance = 0.0f;
        VyrnNode* node = nullptr;
        Point3D<float> normal{0.0f, 0.0f, 1.0f};
        uint32_t submesh = 0;
        float s[kTextureUnits] = {};
        float t[kTextureUnits] = {};
    };

    enum class Shape { kTriangle, kParallelogram };

    /// Resets the intersection and stores the ray as seen through the matrix `toLocal`.
    void enterLocalSpace(const float* toLocal, const Ray& world);
    VyrnVertexBuffer* poseSkinnedMesh(VyrnSkinnedMesh* mesh, int32_t scope, bool sprites);
    void describeMeshHit(VyrnMesh& mesh, uint32_t submesh, const Triangle& triangle);
    bool testFace(const Point3D<float>& p0, const Point3D<float>& p1, const Point3D<float>& p2,
                  int32_t cull, Shape shape);
    Point3D<float> interpolate(const Point3D<float>& a, const Point3D<float>& b,
                               const Point3D<float>& c) const;

    Hit mHit;
    Ray mRay;
    Point3D<float> mScreenRight;
    Point3D<float> mScreenUp;
    int32_t mTextureUnitCount;
    /// The last hit is p0 + u (p1 - p0) + v (p2 - p0).
    float mU = 0.0f;
    float mV = 0.0f;
    Triangle mTriangle;
};
