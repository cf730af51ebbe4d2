/*
 * Finds where a ray meets meshes, sprites and billboards, and keeps a hit with its distance,
 * normal and texture coordinates. pick_node filters a node and sends it to the check for its kind.
 * Meshes and billboards are tested in their own space: the ray is carried there by
 * enterLocalSpace, the best result is collected in a second object, and the world ray is put back
 * at the end. Sprites are tested in world space. testFace does the arithmetic for flat shapes and
 * leaves its results in mHit, mU and mV, which the normal and texture steps then read.
 */
#include "Scene/VyrnRayIntersection.h"

#include <cmath>

#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnPolygonMode.h"
#include "Core/VyrnError.h"
#include "Core/VyrnLog.h"
#include "Core/VyrnNumeric.h"
#include "Effects/VyrnBillboard.h"
#include "Effects/VyrnSprite3D.h"
#include "GL/VyrnFixedFunction.h"
#include "Geometry/VyrnMorphingMesh.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Math/VyrnMatrixFunctions.h"
#include "Math/VyrnUtil.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnGroup.h"

namespace {

// A dot product smaller than this counts as zero, so that a ray parallel to a plane, or one
// without length, is refused before a division.
constexpr float kTiny = 1e-30f;
/// The bits of 1.0f, around which halving the bits of a float halves its exponent.
constexpr uint32_t kOneBits = 0x3F800000;
/// The bits whose difference with half a float's bits first guesses its inverse root.
constexpr uint32_t kInverseRootGuess = 0x5F375A86;

using Point = Point3D<float>;

float magnitude(float value) {
    return value < 0.0f ? -value : value;
}

/// Scales the vector to unit length in place, computing the length in double precision.
void normalizeInPlace(Point& vector) {
    const double length = std::sqrt(static_cast<double>(vector.squaredLength()));
    // A zero vector stays zero instead of being divided by its length.
    if (length > 0.0) {
        vector = vector * static_cast<float>(1.0 / length);
    }
}

/// The fixed-function cull mode of a submesh, as VyrnUtil::CullMode.
int32_t cullModeOf(const VyrnAppearanceBase* appearance) {
    const VyrnPolygonMode* mode = appearance ? appearance->getPolygonMode() : nullptr;
    if (!mode) {
        return VyrnUtil::kCullNone;
    }
    const VyrnPolygonModeProperty property = mode->getProperty();
    int32_t cull = VyrnUtil::kCullNone;
    // Back faces are culled by default. With counter-clockwise winding the front faces run
    // counter-clockwise, so the clockwise ones go. A winding that is neither of the two culls
    // nothing.
    if (property.getWinding() == VyrnPolygonModeProperty::kWindingCcw) {
        cull = VyrnUtil::kCullClockwise;
    } else if (property.getWinding() == VyrnPolygonModeProperty::kWindingCw) {
        cull = VyrnUtil::kCullCounterClockwise;
    }
    switch (property.getCulling()) {
        case VyrnPolygonModeProperty::kCullFront:
            // Culling the front swaps the two windings, which 1 - cull does only while those two
            // constants are 0 and 1. Without a known winding there is no front to tell, so nothing
            // is culled.
            return cull == VyrnUtil::kCullNone ? cull : 1 - cull;
        case VyrnPolygonModeProperty::kCullNone: return VyrnUtil::kCullNone;
        default: return cull;
    }
}

uint32_t floatBits(float value) {
    uint32_t bits;
    // memcpy takes the bits over without breaking the aliasing rules, as a pointer cast would.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float fromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// A quick estimate of 1 / sqrt(x): a guess from the bits, refined by one Newton step.
float quickInverseRoot(float x) {
    // For x = 1 the guess is about 0.966, and the Newton step brings it to about 0.998. The
    // argument must be positive.
    const float y = fromBits(kInverseRootGuess - (floatBits(x) >> 1));
    return y * (1.5f - 0.5f * x * y * y);
}

/// A quick estimate of sqrt(x), halving the exponent.
float quickRoot(float x) {
    // Taking away the bits of 1 first lets one shift halve the exponent in both directions: 4
    // gives exactly 2, while 2 gives 1.5 instead of 1.414. The value must be signed, since an x
    // below 1 makes the difference negative.
    const auto bits = static_cast<int32_t>(floatBits(x)) - static_cast<int32_t>(kOneBits);
    return fromBits(static_cast<uint32_t>(bits >> 1) + kOneBits);
}

} // namespace

VyrnRayIntersection::VyrnRayIntersection() {
    // This runs for each object, so also for the local ones in which the checks below collect
    // their best hit.
    mTextureUnitCount = VyrnGraphics3D::Instance()->getProperty(kPropTextureUnits);
}

void VyrnRayIntersection::reset() {
    mHit = Hit();
    mRay = Ray();
}

void VyrnRayIntersection::copy_from(const VyrnRayIntersection& other) {
    mHit = other.mHit;
    mRay = other.mRay;
}

void VyrnRayIntersection::setRay(const Point3D<float>& origin, const Point3D<float>& direction) {
    mRay = {origin, direction};
}

void VyrnRayIntersection::setRay(float ox, float oy, float oz, float dx, float dy, float dz) {
    mRay = {{ox, oy, oz}, {dx, dy, dz}};
}

void VyrnRayIntersection::setRay(const float* origin, const float* direction) {
    mRay = {Point::from(origin), Point::from(direction)};
}

void VyrnRayIntersection::getRay(float* ray) const {
    mRay.origin.copyTo(ray);
    mRay.direction.copyTo(ray + 3);
}

void VyrnRayIntersection::setScreenAxes(const Point3D<float>& right, const Point3D<float>& up) {
    mScreenRight = right;
    mScreenUp = up;
}

void VyrnRayIntersection::normalizeHit() {
    normalizeInPlace(mHit.normal);
}

void VyrnRayIntersection::normalizeModerateHit() {
    constexpr double kShortest = 1e-5;
    constexpr double kLongest = 100;
    const double length = std::sqrt(static_cast<double>(mHit.normal.squaredLength()));
    // A length that is not a number fails the comparisons, so such a normal is left alone too.
    if (length >= kShortest && length <= kLongest) {
        normalizeInPlace(mHit.normal);
    }
}

bool VyrnRayIntersection::pick_node(VyrnNode* node, int32_t scope, const float* origin,
                                    const float* direction, bool sprites) {
    if (!node || !node->isPickingEnabled() || (node->getScope() & scope) == 0) {
        return false;
    }
    const Object3DType type = node->getType();
    const bool pickable = type == Object3DType::kMesh || type == Object3DType::kMorphingMesh ||
                          type == Object3DType::kSkinnedMesh || type == Object3DType::kSprite3D ||
                          type == Object3DType::kBillboard;
    if (!pickable || !node->isValid()) {
        return false;
    }
    // Sprites take part only when the caller asks for them, whereas billboards are tested whatever
    // `sprites` says.
    if (type == Object3DType::kSprite3D) {
        return sprites && checkPickSpriteNode(static_cast<VyrnSprite3D*>(node), origin, direction);
    }
    if (type == Object3DType::kBillboard) {
        return checkPickBillboardNode(static_cast<VyrnBillboard*>(node), origin, direction);
    }
    auto* mesh = static_cast<VyrnMesh*>(node);
    VyrnVertexBuffer* buffer = mesh->getVertexBuffer();
    if (type == Object3DType::kMorphingMesh) {
        auto* morphing = static_cast<VyrnMorphingMesh*>(mesh);
        // The morph is brought up to date before its buffer is asked for, so that the blended
        // positions are tested. Without a morphed buffer the mesh's own serves.
        morphing->updateVertexBuffer();
        if (VyrnVertexBuffer* morphed = morphing->getMorphedVertexBuffer()) {
            buffer = morphed;
        }
    } else if (type == Object3DType::kSkinnedMesh) {
        buffer = poseSkinnedMesh(static_cast<VyrnSkinnedMesh*>(mesh), scope, sprites);
    }
    return checkPickMeshNode(mesh, buffer, origin, direction);
}

VyrnVertexBuffer* VyrnRayIntersection::poseSkinnedMesh(VyrnSkinnedMesh* mesh, int32_t scope,
                                                       bool sprites) {
    // Both updates come before the deformed buffer is asked for below, so that the triangles
    // tested follow the present pose.
    mesh->updateWorldTransform();
    mesh->update_skin();
    if (VyrnGroup* skeleton = mesh->getSkeleton()) {
        // What hangs on the bones is tested too; the mesh's own test then takes its place.
        float origin[3];
        float direction[3];
        // The skeleton is picked with this same object, and checks such as checkPickMeshNode
        // overwrite mRay while they work. The ray is therefore copied out and the copies are
        // handed down.
        mRay.origin.copyTo(origin);
        mRay.direction.copyTo(direction);
        VyrnGroup::re_pick(skeleton, scope, origin, direction, this, sprites);
    }
    VyrnVertexBuffer* deformed = mesh->getDeformedVertexBuffer();
    return deformed ? deformed : mesh->getVertexBuffer();
}

void VyrnRayIntersection::enterLocalSpace(const float* toLocal, const Ray& world) {
    // The direction is the difference of two mapped points, so the translation cancels out, and it
    // is not normalised. A distance along the local ray is thus the same number as along the world
    // ray. For a mesh scaled by 2, a world ray from z = 10 with direction -1 becomes one from z =
    // 5 with direction -0.5. A face at local z = 1 is hit at 8, and 10 - 8 = 2 is its world z.
    Point origin = world.origin;
    Point end = world.origin + world.direction;
    mult_meVRN(toLocal, origin);
    mult_meVRN(toLocal, end);
    // This clears the ray as well, so the new one has to be stored after it.
    reset();
    mRay = {origin, end - origin};
}

bool VyrnRayIntersection::checkPickMeshNode(VyrnMesh* mesh, VyrnVertexBuffer* buffer,
                                            const float* origin, const float* direction) {
    const Ray world = {Point::from(origin), Point::from(direction)};
    VyrnTransform toLocal(mesh->getWorldTransform());
    // A transform that cannot be inverted, such as one with a zero scale, offers no local space.
    // The node is missed and the former hit stays.
    if (!toLocal.invert()) {
        return false;
    }
    enterLocalSpace(toLocal.elements(), world);
    // Each submesh test writes into this object, so the nearest result so far is held apart. It
    // starts as an empty hit.
    VyrnRayIntersection best;
    float nearest = kFarthest;
    bool hit = false;
    for (uint32_t i = 0; i < mesh->getSubmeshCount(); ++i) {
        if (mesh->getAppearance(i) && pickMesh(*mesh, buffer, i)) {
            hit = true;
            // On equal distances the earlier submesh wins.
            if (mHit.distance < nearest) {
                best.copy_from(*this);
                nearest = mHit.distance;
            }
        }
    }
    // After a miss this copies the empty hit, so the former one is wiped. It also brings the ray
    // of `best` along, which is why the world ray is restored next.
    copy_from(best);
    mRay = world;
    return hit;
}

bool VyrnRayIntersection::pickMesh(VyrnMesh& mesh, VyrnVertexBuffer* buffer, uint32_t submesh) {
    if (!buffer) {
        buffer = mesh.getVertexBuffer();
    }
    const float* positions = buffer ? buffer->getFixedPositions() : nullptr;
    VyrnTriangleStripArray* strips = mesh.getStripArray(submesh);
    if (!positions || !strips || strips->getStripCount() == 0) {
        return false;
    }
    // The smaller of the two counts is the limit for the indices, so that no position is read past
    // the end of the fixed array.
    const uint32_t count =
        std::min(buffer->getVertexCount(), buffer->getFixedPositionsArray()->getVertexCount());
    const int32_t cull = cullModeOf(mesh.getAppearance(submesh));
    const uint32_t* stripLengths = strips->getStrips();
    const uint32_t stripCount = strips->getStripCount();
    const bool isExplicit = strips->getExplicitIndices() != nullptr;
    const auto position = [&](uint32_t vertex) { return Point::from(positions + 3 * vertex); };
    // Starting from this value makes a hit at kFarthest or beyond count as none.
    float nearest = kFarthest;
    // testTriangle writes the distance, the normal, mU and mV for any triangle it hits, even one
    // farther away. The nearest hit is therefore kept apart and put back after the loops.
    Hit kept;
    float keptU = 0.0f;
    float keptV = 0.0f;
    uint32_t start = 0;
    // The advance sits in the loop head so that it also runs when a short strip is skipped, and it
    // must read stripLengths[i] before i moves on. With strips of 4 and 3 indices the second
    // starts at position 4.
    for (uint32_t i = 0; i < stripCount; start += stripLengths[i], ++i) {
        // A strip too short for a triangle is skipped.
        if (!VYRN_ASSERT("VyrnRayIntersection", stripLengths[i] > 2)) {
            continue;
        }
        for (uint32_t m = 0; m + 2 < stripLengths[i]; ++m) {
            const uint32_t k = start + m;
            // Strips without explicit indices number their vertices on from the first index,
            // across all strips. With first index 10 and strips of 4 and 3, the second strip uses
            // vertices 14, 15 and 16.
            const auto at = [&](uint32_t p) {
                return isExplicit ? strips->getVertexAt(p) : strips->getFirstIndex() + p;
            };
            uint32_t a = at(k);
            uint32_t b = at(k + 1);
            const uint32_t c = at(k + 2);
            // The winding alternates within each strip.
            if (m & 1) {
                // The strip 0, 1, 2, 3 gives (0, 1, 2) and then (2, 1, 3), so that both face the
                // same way and culling treats them alike.
                std::swap(a, b);
            }
            // One index out of range turns the whole submesh into a miss, even after an earlier
            // triangle was hit. checkPickMeshNode copies a result on success only, so what is left
            // in mHit goes no further.
            if (a >= count || b >= count || c >= count) {
                return false;
            }
            // The distance belongs to this triangle only once the test has succeeded, so the order
            // of the two conditions matters. On equal distances the earlier triangle stays.
            if (!testTriangle(position(a), position(b), position(c), cull) ||
                mHit.distance >= nearest) {
                continue;
            }
            nearest = mHit.distance;
            // The vertices are stored after the swap, in the order in which testTriangle saw them,
            // so that mU goes with b and mV with c.
            mTriangle = {static_cast<int32_t>(k), {a, b, c}};
            // This has to run now, while mU and mV still belong to this triangle.
            describeMeshHit(mesh, submesh, mTriangle);
            kept = mHit;
            keptU = mU;
            keptV = mV;
        }
    }
    if (nearest == kFarthest) {
        return false;
    }
    mHit = kept;
    mHit.distance = nearest;
    // Up to here the normal is a raw cross product or a blend of vertex normals, neither of which
    // has unit length in general.
    normalizeHit();
    mU = keptU;
    mV = keptV;
    return true;
}

void VyrnRayIntersection::describeMeshHit(VyrnMesh& mesh, uint32_t submesh,
                                          const Triangle& triangle) {
    mHit.submesh = submesh;
    mHit.node = &mesh;
    const uint32_t* v = triangle.vertices;
    update_normal(mesh, v[0], v[1], v[2]);
    for (uint32_t unit = 0; unit < kTextureUnits; ++unit) {
        update_tcoordinates(mesh, submesh, v[0], v[1], v[2], unit);
    }
}

Point3D<float> VyrnRayIntersection::interpolate(const Point3D<float>& a, const Point3D<float>& b,
                                                const Point3D<float>& c) const {
    // The weights add up to 1: with mU = 0.25 and mV = 0.5 the corners count 0.25, 0.25 and 0.5.
    return a * ((1.0f - mV) - mU) + b * mU + c * mV;
}

void VyrnRayIntersection::update_normal(VyrnMesh& mesh, uint32_t i0, uint32_t i1, uint32_t i2) {
    const VyrnVertexBuffer* buffer = mesh.getVertexBuffer();
    const VyrnVertexArray* ns = buffer ? buffer->getNormals() : nullptr;
    // Without vertex normals the face normal that testFace stored stays in place.
    if (!ns || !ns->getData()) {
        return;
    }
    VYRN_ASSERT("VyrnRayIntersection", ns->getComponentCount() == 3);
    const uint32_t count = ns->getVertexCount();
    // The reads below step by three components a vertex, so another layout is refused, as are
    // vertices past the end. The face normal stays then too.
    if (ns->getComponentCount() != 3 || i0 >= count || i1 >= count || i2 >= count) {
        return;
    }
    const auto normal = [&](uint32_t vertex) {
        Point n;
        // Integer normals are not brought into -1..1, since a common factor vanishes when pickMesh
        // normalises the result.
        switch (ns->getComponentType()) {
            case VyrnVertexArray::kByte: {
                const int8_t* p = ns->getDataAs<int8_t>() + 3 * vertex;
                n = {float(p[0]), float(p[1]), float(p[2])};
                break;
            }
            case VyrnVertexArray::kShort: {
                const int16_t* p = ns->getDataAs<int16_t>() + 3 * vertex;
                n = {float(p[0]), float(p[1]), float(p[2])};
                break;
            }
            case VyrnVertexArray::kFloat:
                n = Point::from(ns->getDataAs<float>() + 3 * vertex);
                break;
            default: break;
        }
        return n;
    };
    mHit.normal = interpolate(normal(i0), normal(i1), normal(i2));
}

void VyrnRayIntersection::update_tcoordinates(VyrnMesh& mesh, uint32_t submesh, uint32_t i0,
                                              uint32_t i1, uint32_t i2, uint32_t unit) {
    const VyrnVertexBuffer* buffer = mesh.getVertexBuffer();
    if (!buffer || unit >= kTextureUnits || unit >= buffer->getTexCoordsCount()) {
        return;
    }
    // One scale comes first, then a bias for each component. With a scale of 0.5 and a bias of
    // (0.25, 0), the raw pair (1, 1) becomes (0.75, 0.5).
    float scaleBias[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    const VyrnVertexArray* array = buffer->getTexCoords(unit, scaleBias);
    if (!array) {
        return;
    }
    // Coordinates are read with the array's own stride.
    const uint32_t stride = array->getComponentCount();
    const uint32_t count = array->getVertexCount();
    if (stride < 2 || i0 >= count || i1 >= count || i2 >= count) {
        return;
    }
    const float* floats = buffer->getFixedTexCoords(unit);
    const auto coordinate = [&](uint32_t vertex) -> Point {
        const size_t at = size_t{vertex} * stride;
        switch (array->getComponentType()) {
            case VyrnVertexArray::kByte:
            case VyrnVertexArray::kShort: {
                float raw[4];
                array->getValue(vertex, raw);
                return {scaleBias[0] * raw[0] + scaleBias[1], scaleBias[0] * raw[1] + scaleBias[2],
                        0.0f};
            }
            case VyrnVertexArray::kFloat:
                // Float coordinates are taken as they are, without scale and bias. If the buffer
                // has none ready, the case falls through to the assertion and yields -1 for both.
                if (floats) {
                    return {floats[at], floats[at + 1], 0.0f};
                }
                [[fallthrough]];
            default:
                vyrnAssertionFailed("VyrnRayIntersection", __LINE__, "FALSE");
                return {-1.0f, -1.0f, 0.0f};
        }
    };
    Point st = interpolate(coordinate(i0), coordinate(i1), coordinate(i2));
    const VyrnAppearanceBase* appearance = mesh.getAppearance(submesh);
    // A shader appearance is not a VyrnAppearance, so the type is checked before the cast, and its
    // coordinates stay untransformed. Otherwise the texture's transform is applied once, to the
    // interpolated point.
    if (appearance && appearance->getType() != Object3DType::kShaderAppearance) {
        VyrnTexture2D* texture = static_cast<const VyrnAppearance*>(appearance)->getTexture(unit);
        if (texture) {
            VyrnTransform textureTransform;
            texture->getCompositeTransform(&textureTransform);
            st.z = 0.0f;
            mult_meVRN(textureTransform.elements(), st);
        }
    }
    mHit.s[unit] = st.x;
    mHit.t[unit] = st.y;
}

bool VyrnRayIntersection::testFace(const Point3D<float>& p0, const Point3D<float>& p1,
                                   const Point3D<float>& p2, int32_t cull, Shape shape) {
    const Point e1 = p1 - p0;
    const Point e2 = p2 - p0;
    // n points to the side from which p0, p1, p2 run counter-clockwise. A ray coming from that
    // side runs against n and makes j negative, which is what the two cull tests go by.
    const Point n = e1.cross(e2);
    const float j = n.dot(mRay.direction);
    // The last condition refuses a ray parallel to the plane, and also a triangle without area,
    // whose n is zero.
    if ((cull == VyrnUtil::kCullCounterClockwise && j < 0.0f) ||
        (cull == VyrnUtil::kCullClockwise && j > 0.0f) || magnitude(j) < kTiny) {
        return false;
    }
    const float t = (p0 - mRay.origin).dot(n) / j;
    // Planes behind the origin are refused, but there is no upper limit: t may exceed 1.
    if (t < 0.0f) {
        return false;
    }
    const Point x = mRay.origin + mRay.direction * t - p0;
    // With x = u e1 + v e2, alpha is u r and beta is v r, where r equals the squared length of n,
    // so the tests need no division. For the corners (0, 0, 0), (2, 0, 0), (0, 2, 0) and the point
    // (0.5, 1, 0), r is 16, alpha 4 and beta 8, hence u = 0.25 and v = 0.5.
    const float alpha = x.dot(e2.cross(n));
    const float beta = x.dot(n.cross(e1));
    const float r = e1.dot(e2.cross(n));
    if (alpha < 0.0f || beta < 0.0f) {
        return false;
    }
    // The triangle ends at u + v = 1, the parallelogram at u = 1 and at v = 1. In the same example
    // the point (1.5, 1, 0) has alpha 12 and beta 8: outside the triangle, as 20 > 16, but inside
    // the parallelogram.
    const bool outside = shape == Shape::kTriangle ? alpha + beta > r : (alpha > r || beta > r);
    if (outside) {
        return false;
    }
    // Nothing is written before this point, so a miss leaves the former results as they were.
    mU = (1.0f / r) * alpha;
    mV = (1.0f / r) * beta;
    mHit.distance = t;
    mHit.normal = n;
    return true;
}

bool VyrnRayIntersection::testTriangle(const Point3D<float>& p0, const Point3D<float>& p1,
                                       const Point3D<float>& p2, int32_t cull) {
    return testFace(p0, p1, p2, cull, Shape::kTriangle);
}

bool VyrnRayIntersection::testAARect(const Point3D<float>& p0, const Point3D<float>& p1,
                                     const Point3D<float>& p2) {
    // p1 and p2 are the corners next to p0, and the fourth corner is p1 + p2 - p0.
    return testFace(p0, p1, p2, VyrnUtil::kCullNone, Shape::kParallelogram);
}

// Compares two angles at the ray's origin, both measured from the line to the centre: that of the
// ray, and that of a point one radius to the side of the centre. The greater dot product with w
// means the smaller angle. With the centre 10 away and `rim` 5 from it, rays within about 27
// degrees pass. A centre behind the origin fails, since w.dot(sUnit) is then still positive.
bool VyrnRayIntersection::testCell(const Point3D<float>& rim, const Point3D<float>& center) const {
    const Point m = (center + center) * 0.5f;
    const Point w = m - mRay.origin;
    const float d = w.dot(mRay.direction);
    // Both choices are at right angles to w. The one that contains the larger of x and y is taken,
    // which keeps the vector away from zero.
    const Point perpendicular =
        magnitude(w.y) > magnitude(w.x) ? Point{0.0f, -w.z, w.y} : Point{w.z, 0.0f, -w.x};
    // A ray at right angles to the line to the centre, or one that starts in the centre, counts as
    // pointing at the sphere.
    if (magnitude(d) < kTiny) {
        return true;
    }
    const float radius = quickRoot((m - rim).squaredLength());
    const Point n = perpendicular * quickInverseRoot(perpendicular.squaredLength());
    const Point s = m + n * radius;
    const Point toRim = s - mRay.origin;
    const Point sUnit = toRim * quickInverseRoot(toRim.squaredLength());
    const Point eUnit = mRay.direction * quickInverseRoot(mRay.direction.squaredLength());
    return w.dot(eUnit) > w.dot(sUnit);
}

bool VyrnRayIntersection::checkPickSpriteNode(VyrnSprite3D* sprite, const float* origin,
                                              const float* direction) {
    if (!sprite || !sprite->isScaled()) {
        return false;
    }
    VyrnImage2D* image = sprite->getImage();
    if (!image && sprite->getTexture()) {
        image = sprite->getTexture()->getImage();
    }
    if (!image || image->getFormat() == VyrnImageBase::kAlpha ||
        image->getFormat() == VyrnImageBase::kLuminanceAlpha) {
        return false;
    }
    float crop[4];
    // cropAll fills `crop` for pickSprite, and a true result ends the test. The appearance is
    // required here because pickSprite reads the compositing mode from it without a check.
    if (sprite->cropAll(crop) || !sprite->getAppearance()) {
        return false;
    }
    // The refusals above leave the former hit; from here on it is gone, even if the sprite is
    // missed.
    reset();
    setRay(origin, direction);
    return pickSprite(sprite, crop);
}

bool VyrnRayIntersection::pickSprite(VyrnSprite3D* sprite, const float* crop) {
    if (!sprite) {
        return false;
    }
    const VyrnTransform& world = sprite->getWorldTransform();
    const Point center = world.transformPoint({});
    const Point& o = mRay.origin;
    const Point& d = mRay.direction;
    const float g = -d.dot(d);
    if (magnitude(g) < kTiny) {
        return false;
    }
    // k is where the ray passes nearest to the centre, so the sprite is tested as if it stood
    // square to the ray. From (0, 0, 10) along (0, 0, -20) with the centre at (1, 0, 0), k is 200
    // / 400 = 0.5 and r is (-1, 0, 0). Unlike in testFace, the hit must lie within one length of
    // the direction.
    const float k = d.dot(center - o) / d.dot(d);
    if (k < 0.0f || k > 1.0f) {
        return false;
    }
    const Point r = o + d * k - center;
    normalizeInPlace(mScreenRight);
    normalizeInPlace(mScreenUp);
    // GL stores a matrix column by column, so it is transposed before the world transform is
    // multiplied on.
    VyrnTransform modelView(topMatrix(GL_MODELVIEW));
    modelView.transpose();
    modelView.postMultiply(&world);
    const VyrnTransform identity;
    float width = 0.0f;
    float height = 0.0f;
    sprite->getScaleFactors(&modelView, &identity, width, height);
    // a is measured from the left edge and b from the top edge. With r = (-1, 0, 0), a width of 4
    // and the right axis along x, a is -1 + 2 = 1, a quarter of the way across.
    const float a = r.dot(mScreenRight) + width / 2.0f;
    const float b = height / 2.0f - r.dot(mScreenUp);
    if (a > width || a < 0.0f || b < 0.0f || b > height) {
        return false;
    }
    float s = crop[0] + (a / width) * (crop[2] - crop[0]);
    float t = crop[1] + (b / height) * (crop[3] - crop[1]);
    VyrnImage2D* image = sprite->getImage();
    if (!image && sprite->getTexture()) {
        image = sprite->getTexture()->getImage();
    }
    const uint8_t* pixels = image ? image->getImageArray() : nullptr;
    // For an RGBA image the texel under the ray can still turn the hit into a miss. A threshold of
    // 0.5 becomes 128, which lets alpha 128 pass but not 127.
    if (pixels && image->getFormat() == VyrnImageBase::kRGBA) {
        const int32_t columns = image->getWidth();
        const int32_t rows = image->getHeight();
        // s = 1 would give the column just past the end: 64 for a width of 64, which the clamp
        // turns into 63.
        const int32_t column = VyrnUtil::clamp(saturate(columns * s), 0, columns - 1);
        const int32_t row = VyrnUtil::clamp(saturate(rows * t), 0, rows - 1);
        const uint8_t alpha = pixels[(size_t{uint32_t(row)} * columns + column) * 4 + 3];
        const VyrnCompositingMode* mode = sprite->getAppearance()->getCompositingMode();
        if (mode && saturate(mode->getAlphaThreshold() * 256.0f) > alpha) {
            return false;
        }
    }
    // A negative crop size reverses its axis. This comes after the alpha lookup and so affects
    // only the coordinates that are reported.
    if (sprite->getCrop().width < 0) {
        s = 1.0f - s;
    }
    if (sprite->getCrop().height < 0) {
        t = 1.0f - t;
    }
    mHit.node = sprite;
    mHit.distance = k;
    mHit.normal = {0.0f, 0.0f, 1.0f};
    for (uint32_t unit = 0; unit < kTextureUnits; ++unit) {
        mHit.s[unit] = s;
        mHit.t[unit] = t;
    }
    mU = s;
    mV = t;
    return true;
}

bool VyrnRayIntersection::checkPickBillboardNode(VyrnBillboard* billboard, const float* origin,
                                                 const float* direction) {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    const VyrnNode* compare = billboard ? billboard->getCompareNode() : nullptr;
    // The billboard must have been drawn in the present frame, since the test relies on the
    // corners, depth and position matrix it holds from drawing. These refusals leave the former
    // hit.
    if (!compare || !graphics || billboard->getLastRenderedFrame() != graphics->getFrameNumber() ||
        !billboard->isPickingEnabled() || !compare->isRenderingEnabled() ||
        !compare->isPickingEnabled() || !billboard->getTexture()->getImage()) {
        return false;
    }
    float toBillboard[VyrnTransform::kElementCount];
    if (!invert4x4real(billboard->getPositionMatrix().elements(), toBillboard)) {
        return false;
    }
    const Ray world = {Point::from(origin), Point::from(direction)};
    enterLocalSpace(toBillboard, world);
    VyrnRayIntersection best;
    const bool hit = pickBillboard(*billboard);
    // After a miss `best` is still empty, and copying it wipes the former hit.
    if (hit && mHit.distance < kFarthest) {
        best.copy_from(*this);
    }
    copy_from(best);
    mRay = world;
    return hit;
}

bool VyrnRayIntersection::pickBillboard(VyrnBillboard& billboard) {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    VyrnCamera* camera = graphics ? graphics->getCamera() : nullptr;
    if (!camera) {
        return false;
    }
    VyrnTransform projection;
    if (!camera->getProjection(&projection)) {
        projection.setIdentity();
    }
    float toCamera[VyrnTransform::kElementCount];
    float toBillboard[VyrnTransform::kElementCount];
    if (!invert4x4real(projection.elements(), toCamera) ||
        !invert4x4real(billboard.getPositionMatrix().elements(), toBillboard)) {
        return false;
    }
    // Each corner has its own x and y, and one depth serves all four. A corner goes back through
    // the projection, then by the camera into world space and on into the billboard's space, where
    // the stored ray must already be.
    const float* q = billboard.getCorners();
    Point corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = {q[2 * i], q[2 * i + 1], billboard.getDepth()};
        mult_meR(toCamera, corners[i]);
        mult_meVRN(camera->getWorldTransform().elements(), corners[i]);
        mult_meVRN(toBillboard, corners[i]);
    }
    // The corners run in a zigzag, so the triangles 0, 1, 2 and 1, 2, 3 share the edge from 1 to
    // 2. Both tests run, and if both hit, the results of the second stay.
    const bool first = testTriangle(corners[0], corners[1], corners[2], VyrnUtil::kCullNone);
    const bool second = testTriangle(corners[1], corners[2], corners[3], VyrnUtil::kCullNone);
    if (first || second) {
        mHit.node = &billboard;
    }
    return first || second;
}
