/*
 * Joins one vertex buffer with numbered slots of index buffers and appearances, and serves
 * drawing, culling, animation, searching and loading from them. The buffers and appearances in the
 * slots are borrowed; the mesh deletes what it was handed through addNewShaderAppearance, by a
 * holder count shared with meshes that copied it, and its own bounding volume and deformed copy.
 * The bounds flow from the vertex buffer through updatePositions into mMeshVolume, which the
 * frustum tests then carry through a world matrix. Slots must be allocated by an init before they
 * are filled, since setters ignore a slot that does not exist. Both loaders read the submeshes
 * through readSubmeshes and attach the vertex buffer last.
 */
#include "Geometry/VyrnMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Animation/VyrnAnimatedProperty.h"
#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Core/VyrnError.h"
#include "Core/VyrnNumeric.h"
#include "Geometry/VyrnBoundingSphere.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnMath.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnVisitor.h"
#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShaderAppearance.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnVertexShader.h"

namespace {

/// Carries a point through a row-by-row matrix, dividing by w unless it is 0.
void transformPoint(const float* m, const float* p, float* out) {
    float x = m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3];
    float y = m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7];
    float z = m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11];
    const float w = m[12] * p[0] + m[13] * p[1] + m[14] * p[2] + m[15];
    if (w != 0.0f) {
        x /= w;
        y /= w;
        z /= w;
    }
    // Written only after every read of p, so p and out may be the same array.
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

/// The longest of the matrix's axes: a sphere carried through it grows by as much at most.
float largestAxisScale(const float* m) {
    // The axes are the columns of a row-by-row matrix, and the fourth column, the translation, is
    // left out. A matrix that scales by 2, 3 and 1 gives 3, so a radius of 5 becomes 15.
    float largest = 0.0f;
    for (int column = 0; column < 3; ++column) {
        const float x = m[column];
        const float y = m[4 + column];
        const float z = m[8 + column];
        largest = std::max(largest, std::sqrt(x * x + y * y + z * z));
    }
    return largest;
}

// The flags switch off the near and far planes alone; the other planes are tested whatever the
// flags say.
bool isTested(int plane, bool testNear, bool testFar) {
    if (plane == VyrnRenderState::kNear) {
        return testNear;
    }
    return plane != VyrnRenderState::kFar || testFar;
}

const std::array<VyrnPlane, VyrnRenderState::kPlaneCount>& frustumPlanes() {
    return VyrnGLRenderState::Instance()->getFrustumPlanes();
}

} // namespace

VyrnMesh::VyrnMesh() {
    setType(Object3DType::kMesh, "MESH");
    setRenderable(true);
    mMeshVolume = new VyrnBoundingSphere;
}

// The mesh must leave the vertex buffer's observer list here, because the buffer is borrowed and
// may live on to notify its observers.
VyrnMesh::~VyrnMesh() {
    leaveRenderList();
    if (mVertexBuffer) {
        mVertexBuffer->removePositionObserver(this);
    }
    dropDeformedBuffer();
    delete mMeshVolume;
    // Goes from the last entry to the first. addNewShaderAppearance hands over the shaders, then
    // the program, then the appearance, so each is released before the objects it was listed
    // after.
    for (uint32_t i = mHandedObjects.size(); i-- > 0;) {
        release(mHandedObjects[i]);
    }
}

// On false only the record has been deleted; the object still belongs to the caller.
bool VyrnMesh::keep(VyrnObject3D* object) {
    auto* handed = new HandedObject(object);
    if (!handed || !mHandedObjects.push_back(handed)) {
        delete handed;
        return false;
    }
    return true;
}

// The record is shared by all meshes that hold it, so the object and the record go together with
// the last holder. Each mesh may release a record once for each time it was counted.
void VyrnMesh::release(HandedObject* handed) {
    if (--handed->holders == 0) {
        delete handed->object;
        delete handed;
    }
}

bool VyrnMesh::allocateSlots(uint32_t submeshCount, uint32_t appearanceSlots) {
    // Both arrays are made in locals and moved in only when both exist, so a failure leaves the
    // old slots as they were. Zeroing makes an unfilled slot read as null.
    VyrnBuffer<VyrnIndexBuffer*> indexBuffers;
    VyrnBuffer<VyrnAppearanceBase*> appearances;
    if (!indexBuffers.allocateZeroed(submeshCount) ||
        !appearances.allocateZeroed(appearanceSlots)) {
        return vyrnFail(kErrOutOfMemory);
    }
    mIndexBuffers = std::move(indexBuffers);
    mAppearances = std::move(appearances);
    return true;
}

void VyrnMesh::resetDynamicValues() {
    // Marks that no deformed point has been taken, so that the next one starts a new box instead
    // of widening the old.
    mStatic = true;
    std::fill(mDynamicMin, mDynamicMin + 3, 0.0f);
    std::fill(mDynamicMax, mDynamicMax + 3, 0.0f);
    std::fill(mDynamicCenter, mDynamicCenter + 3, 0.0f);
    mDynamicRadius = 0.0f;
    mDynamicValuesDirty = false;
}

bool VyrnMesh::init(uint32_t submeshCount, uint32_t appearanceSlots) {
    // A count of 0 succeeds without touching the slots, and appearanceSlots is then ignored.
    return submeshCount == 0 || allocateSlots(submeshCount, appearanceSlots);
}

bool VyrnMesh::init(VyrnVertexBuffer* vertices, VyrnIndexBuffer* const* indexBuffers,
                    VyrnAppearanceBase* const* appearances, uint32_t submeshCount,
                    uint32_t appearanceCount) {
    // There is at least one appearance slot for each submesh: 3 submeshes with 1 appearance get 3
    // slots, the last two null.
    if (!allocateSlots(submeshCount, std::max(appearanceCount, submeshCount))) {
        return false;
    }
    setVertexBuffer(vertices);
    for (uint32_t i = 0; appearances && i < appearanceCount; ++i) {
        VyrnAppearanceBase* appearance = appearances[i];
        if (appearance && appearance->getType() == Object3DType::kShaderAppearance) {
            setShaderAppearance(i, static_cast<VyrnShaderAppearance*>(appearance));
        } else {
            setAppearance(i, appearance);
        }
    }
    for (uint32_t i = 0; indexBuffers && i < submeshCount; ++i) {
        mIndexBuffers[i] = indexBuffers[i];
    }
    // Drawing prefers the deformed positions, which were taken from the geometry replaced.
    dropDeformedBuffer();
    // The box of deformed points was also gathered from the replaced geometry.
    resetDynamicValues();
    return true;
}

bool VyrnMesh::init(VyrnVertexBuffer* vertices, VyrnIndexBuffer* indices,
                    VyrnAppearance* appearance) {
    if (!init(1, 1)) {
        return false;
    }
    setAppearance(0, appearance);
    setVertexBuffer(vertices);
    setIndexBuffer(0, indices);
    resetDynamicValues();
    return true;
}

bool VyrnMesh::referenceTo(VyrnMesh* other) {
    // Making the slots anew would free the arrays that are being copied.
    if (other == this) {
        return true;
    }
    // Room for every record is made before anything changes, so the push_back below cannot fail
    // halfway through the counting.
    if (!mHandedObjects.reserve(mHandedObjects.size() + other->mHandedObjects.size())) {
        return vyrnFail(kErrOutOfMemory);
    }
    if (!init(other->mVertexBuffer, other->mIndexBuffers.data(), other->mAppearances.data(),
              other->mIndexBuffers.size(), other->mAppearances.size())) {
        return false;
    }
    // The appearances that the other mesh was handed, and their programs, must outlive both.
    for (HandedObject* handed : other->mHandedObjects) {
        // A record already listed must not be counted again, because the destructor releases it
        // once per entry. Referring to the same mesh twice raises holders only the first time.
        if (!mHandedObjects.contains(handed)) {
            mHandedObjects.push_back(handed);
            ++handed->holders;
        }
    }
    return true;
}

void VyrnMesh::setVertexBuffer(VyrnVertexBuffer* vertices) {
    // Leaving the old buffer's list also for null keeps a buffer that lives on from calling a
    // mesh that is gone; a buffer that is being destroyed has emptied its list already.
    if (vertices != mVertexBuffer) {
        if (mVertexBuffer) {
            mVertexBuffer->removePositionObserver(this);
        }
        if (vertices) {
            vertices->addPositionObserver(this);
        }
    }
    mVertexBuffer = vertices;
    // Runs also when the buffer is the same one, so setting it again refreshes the bounds.
    updatePositions();
}

// The type tag is compared before the cast, so an index buffer of another kind gives null.
VyrnTriangleStripArray* VyrnMesh::getStripArray(uint32_t submesh) const {
    VyrnIndexBuffer* indices = getIndexBuffer(submesh);
    return indices && indices->getType() == Object3DType::kTriangleStripArray
               ? static_cast<VyrnTriangleStripArray*>(indices)
               : nullptr;
}

void VyrnMesh::setIndexBuffer(uint32_t submesh, VyrnIndexBuffer* indices) {
    if (submesh < mIndexBuffers.size()) {
        mIndexBuffers[submesh] = indices;
    }
}

// The slot must exist; setAppearance checks it. The render list is reset only when one appearance
// replaces another with a different mode object, and modes are compared by address, so two modes
// with equal settings count as different.
void VyrnMesh::placeAppearance(uint32_t slot, VyrnAppearanceBase* appearance) {
    VyrnAppearanceBase* current = mAppearances[slot];
    if (appearance && current &&
        appearance->getCompositingMode() != current->getCompositingMode()) {
        resetRenderList();
    }
    mAppearances[slot] = appearance;
}

// Returns the pool index of an appearance that was added just now, and the pool's size when
// nothing was added because the slot does not exist or the appearance is null or already pooled.
// With 2 entries a new appearance returns 2; setting it again returns 3, which is no index.
int32_t VyrnMesh::setAppearance(uint32_t slot, VyrnAppearanceBase* appearance) {
    if (slot >= mAppearances.size()) {
        return static_cast<int32_t>(mAppearancePool.size());
    }
    placeAppearance(slot, appearance);
    if (!appearance || mAppearancePool.contains(appearance)) {
        return static_cast<int32_t>(mAppearancePool.size());
    }
    if (!mAppearancePool.push_back(appearance)) {
        return 0;
    }
    return static_cast<int32_t>(mAppearancePool.size() - 1);
}

int32_t VyrnMesh::setShaderAppearance(uint32_t slot, VyrnShaderAppearance* appearance) {
    return setAppearance(slot, appearance);
}

int32_t VyrnMesh::addNewShaderAppearance(VyrnShaderAppearance* appearance,
                                         VyrnShaderProgram* program, VyrnVertexShader* vertexShader,
                                         VyrnFragmentShader* fragmentShader) {
    // This order matters to the destructor, which releases in reverse: the appearance goes before
    // its program, and the program before its shaders.
    VyrnObject3D* handed[] = {vertexShader, fragmentShader, program, appearance};
    for (VyrnObject3D* object : handed) {
        if (object && !keep(object)) {
            delete object;
        }
    }
    if (appearance) {
        mAppearancePool.push_back(appearance);
    }
    // No slot has changed: the appearance is shown once setActiveAppearance or an animation picks
    // this index. The result is -1 while the pool is empty.
    return static_cast<int32_t>(mAppearancePool.size()) - 1;
}

VyrnAppearanceBase* VyrnMesh::getAppearanceFromPool(int32_t index) const {
    return index >= 0 && static_cast<uint32_t>(index) < mAppearancePool.size()
               ? mAppearancePool[index]
               : nullptr;
}

// An unknown slot or pool index changes nothing, so a slot is never emptied this way.
void VyrnMesh::setActiveAppearance(uint32_t slot, int32_t poolIndex) {
    VyrnAppearanceBase* appearance = getAppearanceFromPool(poolIndex);
    if (slot < mAppearances.size() && appearance) {
        mAppearances[slot] = appearance;
    }
}

// A submesh without an appearance is not opaque, whereas an appearance without a compositing mode
// is.
bool VyrnMesh::isSubMeshOpaque(uint32_t submesh) const {
    const VyrnAppearanceBase* appearance = getAppearance(submesh);
    if (!appearance) {
        return false;
    }
    const VyrnCompositingMode* mode = appearance->getCompositingMode();
    return !mode || mode->getBlending() == VyrnCompositingMode::kReplace;
}

// One opaque submesh is enough. A mesh with an opaque and a blended submesh answers true both here
// and in isTransparent; one without submeshes answers false to both.
bool VyrnMesh::isOpaque() const {
    for (uint32_t i = 0; i < getSubmeshCount(); ++i) {
        if (isSubMeshOpaque(i)) {
            return true;
        }
    }
    return false;
}

bool VyrnMesh::isTransparent() const {
    for (uint32_t i = 0; i < getSubmeshCount(); ++i) {
        if (!isSubMeshOpaque(i)) {
            return true;
        }
    }
    return false;
}

// Does nothing when a deformed buffer exists, so it may be called before each deformation without
// losing positions already written.
bool VyrnMesh::initDeformedVB() {
    if (mDeformedBuffer) {
        return true;
    }
    VyrnVertexArray* positions = mVertexBuffer ? mVertexBuffer->getPositions() : nullptr;
    if (!positions) {
        return false;
    }
    auto* deformed = new VyrnVertexBuffer;
    VyrnVertexArray* copy = deformed ? new VyrnVertexArray(*positions) : nullptr;
    // A vertex count that differs from the source shows that the copy was not made in full.
    if (!copy || copy->getVertexCount() != positions->getVertexCount()) {
        delete copy;
        delete deformed;
        return vyrnFail(kErrOutOfMemory);
    }
    // The deformed buffer observes its positions, so that writes into them refresh its floats.
    const float* scaleBias = mVertexBuffer->getPositionScaleBias();
    // Element 0 is the scale and elements 1 to 3 are the bias. Deformed integers keep those of the
    // source, so both decode alike.
    deformed->setPositions(copy, scaleBias[0], scaleBias + 1, true);
    // The mesh stays listed by its vertex buffer too, which must reach it when it is destroyed.
    deformed->addPositionObserver(this);
    // The members are set only once everything has succeeded, so after a failure the next call
    // starts afresh.
    mDeformedBuffer = deformed;
    mDeformedPositions = copy;
    return true;
}

void VyrnMesh::dropDeformedBuffer() {
    if (mDeformedBuffer) {
        mDeformedBuffer->removePositionObserver(this);
    }
    // The buffer goes before the positions it observes. Both pointers become null, which makes a
    // second call harmless.
    delete std::exchange(mDeformedBuffer, nullptr);
    delete std::exchange(mDeformedPositions, nullptr);
}

// Copies the whole vertex buffer and leaves mDeformedPositions null, unlike initDeformedVB.
// Neither replaces an existing deformed buffer, so whichever runs first decides which kind the
// mesh has.
void VyrnMesh::copyDeformedVertexBuffer() {
    if (!mDeformedBuffer && mVertexBuffer) {
        mDeformedBuffer = new VyrnVertexBuffer(*mVertexBuffer);
    }
}

const float* VyrnMesh::getDeformedFloatPositions() {
    if (!mDeformedBuffer) {
        return nullptr;
    }
    const VyrnVertexArray* positions = mDeformedBuffer->getPositions();
    // The floats are refreshed over all vertices before they are handed out, so the caller sees
    // the latest deformed positions.
    mDeformedBuffer->updateFixedPositions(0, positions ? positions->getVertexCount() : 0, true);
    return mDeformedBuffer->getFixedPositions();
}

void VyrnMesh::addDeformedPoint(const float* point) {
    mDynamicValuesDirty = true;
    for (int axis = 0; axis < 3; ++axis) {
        // The first point becomes both corners; otherwise the zeros left by the reset would pull
        // the box to the origin. After (2, 3, 4) and (0, 5, 4) the box runs from (0, 3, 4) to (2,
        // 5, 4).
        if (mStatic) {
            mDynamicMin[axis] = mDynamicMax[axis] = point[axis];
        } else {
            mDynamicMin[axis] = std::min(mDynamicMin[axis], point[axis]);
            mDynamicMax[axis] = std::max(mDynamicMax[axis], point[axis]);
        }
    }
    // Cleared after the loop, since all three axes of the first point must take the branch above.
    mStatic = false;
}

// False means that no deformed point has been added, and the centre and radius are left untouched.
// Otherwise they are worked out only if a point has come since the last call.
bool VyrnMesh::setDynamicValues() {
    if (mStatic) {
        return false;
    }
    if (!mDynamicValuesDirty) {
        return true;
    }
    mDynamicValuesDirty = false;
    float offset[3];
    for (int axis = 0; axis < 3; ++axis) {
        mDynamicCenter[axis] = (mDynamicMin[axis] + mDynamicMax[axis]) * 0.5f;
        offset[axis] = mDynamicCenter[axis] - mDynamicMin[axis];
    }
    // The radius reaches from the centre to a corner, so the sphere encloses the box. A box from
    // (0, 3, 4) to (2, 5, 4) has its centre at (1, 4, 4) and a radius of the square root of 2,
    // about 1.41.
    mDynamicRadius =
        std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
    return true;
}

void VyrnMesh::updatePositions() {
    if (!mMeshVolume) {
        return;
    }
    const VyrnBoundingSphere* volume = mVertexBuffer ? mVertexBuffer->getVerticesVolume() : nullptr;
    if (volume) {
        mMeshVolume->copy(volume);
    } else {
        mMeshVolume->clear();
    }
}

void VyrnMesh::calculateAABB(float (&min)[3], float (&max)[3]) const {
    // The box starts inside out, so the first point sets both corners. When no positions can be
    // read it stays that way, which a caller can tell by min being greater than max.
    std::fill(min, min + 3, VyrnBoundingVolume::kFarAway);
    std::fill(max, max + 3, -VyrnBoundingVolume::kFarAway);
    const VyrnVertexArray* positions = mVertexBuffer ? mVertexBuffer->getPositions() : nullptr;
    if (!positions) {
        return;
    }
    // Float positions are only ever read through the float copy.
    const float* floats = mVertexBuffer->getFixedPositions();
    const bool readsIntegers =
        !floats && positions->getData() && positions->getComponentType() != VyrnVertexArray::kFloat;
    if (!floats && !readsIntegers) {
        return;
    }
    // The count comes from the array that is actually read, so the loop stays within it.
    const uint32_t count = floats ? mVertexBuffer->getFixedPositionsArray()->getVertexCount()
                                  : positions->getVertexCount();
    const float* scaleBias = mVertexBuffer->getPositionScaleBias();
    for (uint32_t v = 0; v < count; ++v) {
        float point[4] = {};
        if (floats) {
            std::copy(floats + 3 * v, floats + 3 * v + 3, point);
        } else {
            positions->getValue(v, point);
            for (int axis = 0; axis < 3; ++axis) {
                // Only stored integers are decoded here: with a scale of 0.5 and a bias of 10, a
                // stored 4 becomes 12.
                point[axis] = point[axis] * scaleBias[0] + scaleBias[1 + axis];
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            min[axis] = std::min(min[axis], point[axis]);
            max[axis] = std::max(max[axis], point[axis]);
        }
    }
}

void VyrnMesh::getCenter(float (&center)[3]) const {
    const float* c = getCenter();
    std::copy(c, c + 3, center);
}

// Asks the vertex buffer's volume directly instead of the mesh's copy, so the answer does not wait
// for updatePositions. Without a buffer or a volume the node's own centre is used.
const float* VyrnMesh::getCenter() const {
    VyrnBoundingSphere* volume = mVertexBuffer ? mVertexBuffer->getVerticesVolume() : nullptr;
    return volume ? volume->getVolumeCenter() : VyrnNode::getCenter();
}

void VyrnMesh::updateWorldBoundingVolume() {
    updatePositions();
    if (!mMeshVolume || !ensureBoundingVolumes()) {
        return;
    }
    VyrnBoundingVolume* world = getWorldBoundingVolume();
    getLocalBoundingVolume()->copy(mMeshVolume);
    // The world volume starts again from the untransformed bounds on each call, so transforms do
    // not pile up.
    world->copy(mMeshVolume);
    VyrnTransform composite;
    getCompositeTransform(&composite);
    world->update(&composite);
}

bool VyrnMesh::radiusCulling(const float* world, bool testNear, bool testFar) {
    // A volume that holds nothing cannot be tested, and the mesh is kept.
    if (!mMeshVolume || !mMeshVolume->isActive()) {
        return true;
    }
    float center[3];
    transformPoint(world, mMeshVolume->getVolumeCenter(), center);
    const float radius = mMeshVolume->getVolumeRadius() * largestAxisScale(world);
    const auto& planes = frustumPlanes();
    for (int plane = 0; plane < VyrnRenderState::kPlaneCount; ++plane) {
        // Rejects only a sphere that lies wholly behind one plane. With a volume radius of 2 and a
        // largest scale of 3 the limit is -6: a distance of -5 keeps the mesh, -7 drops it.
        if (isTested(plane, testNear, testFar) && planes[plane].distanceTo(center) < -radius) {
            return false;
        }
    }
    return true;
}

bool VyrnMesh::inFrustum(const float* world, bool testNear, bool testFar) {
    // The sphere test is cheaper and comes first; the eight corners are carried through the matrix
    // only for a mesh that passes it.
    if (!radiusCulling(world, testNear, testFar)) {
        return false;
    }
    // radiusCulling also returns true for an inactive volume, whose corners would mean nothing, so
    // this is asked again.
    if (!mMeshVolume || !mMeshVolume->isActive()) {
        return true;
    }
    const float* low = mMeshVolume->getMin();
    const float* high = mMeshVolume->getMax();
    float corners[8][3];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the high end on x, y and z: i = 5 takes high x, low y and
        // high z.
        const float corner[3] = {(i & 1) ? high[0] : low[0], (i & 2) ? high[1] : low[1],
                                 (i & 4) ? high[2] : low[2]};
        transformPoint(world, corner, corners[i]);
    }
    const auto& planes = frustumPlanes();
    for (int plane = 0; plane < VyrnRenderState::kPlaneCount; ++plane) {
        if (!isTested(plane, testNear, testFar)) {
            continue;
        }
        // All eight corners must be behind the same plane. A box whose corners are behind
        // different planes is kept, even if none of it is in view, and a corner exactly on a plane
        // is not behind it.
        const bool allBehind =
            std::all_of(std::begin(corners), std::end(corners),
                        [&](const float* c) { return planes[plane].side(c) < 0; });
        if (allBehind) {
            return false;
        }
    }
    return true;
}

// Culls nothing and returns true in every case; its result is the mask. A plane's bit is set when
// the sphere crosses it or lies behind it: with a radius of 2, a distance of 1 sets the bit and 5
// leaves it clear. Without a volume the mask is 0 and still marked valid.
bool VyrnMesh::intersectFrustum(const float* world) {
    mFrustumPlaneMask = 0;
    if (mMeshVolume) {
        float center[3];
        transformPoint(world, mMeshVolume->getVolumeCenter(), center);
        const float radius = mMeshVolume->getVolumeRadius() * largestAxisScale(world);
        const auto& planes = frustumPlanes();
        for (int plane = 0; plane < VyrnRenderState::kPlaneCount; ++plane) {
            if (planes[plane].distanceTo(center) < radius) {
                mFrustumPlaneMask |= 1u << plane;
            }
        }
    }
    mFrustumMaskValid = true;
    return true;
}

void VyrnMesh::draw(VyrnVisitor* visitor, const VyrnTransform* transform) {
    if (!isValid() || isBatched()) {
        return;
    }
    if (mVertexBuffer && !showsOnlyBillboards()) {
        visitor->drawMesh(this);
    }
    // Reached also without a vertex buffer or with billboards alone, so the node's own drawing
    // still takes place.
    VyrnNode::draw(visitor, transform);
}

// Returns the smallest validity of all parts, since the whole holds only as long as its
// shortest-lived part: 100 from the node, 40 from an appearance and 70 from the vertices give 40.
int32_t VyrnMesh::applyAnimation(int32_t worldTime) {
    int32_t validity = VyrnNode::applyAnimation(worldTime);
    for (uint32_t i = 0; i < getSubmeshCount(); ++i) {
        if (VyrnAppearanceBase* appearance = getAppearance(i)) {
            validity = std::min(validity, appearance->applyAnimation(worldTime));
        }
    }
    if (mVertexBuffer) {
        validity = std::min(validity, mVertexBuffer->applyAnimation(worldTime));
    }
    return validity;
}

void VyrnMesh::updateProperty(int32_t property, const float* values, int32_t count, bool flag) {
    if (property != kAnimActiveAppearance) {
        VyrnNode::updateProperty(property, values, count, flag);
        return;
    }
    // A number outside the pool is ignored, as are NaN and values beyond the integers.
    if (count < 1 || !(values[0] > -1.0f) || values[0] >= static_cast<float>(INT32_MAX)) {
        return;
    }
    // The cast cuts towards zero: 2.9 picks entry 2, and -0.5 picks entry 0.
    const auto index = static_cast<int32_t>(values[0]);
    if (!getAppearanceFromPool(index)) {
        return;
    }
    for (uint32_t slot = 0; slot < getAppearanceCount(); ++slot) {
        setActiveAppearance(slot, index);
    }
}

// The first match wins, in the order of the object itself, the vertex buffer, then each submesh's
// index buffer and appearance.
VyrnObject3D* VyrnMesh::doFind(int32_t userID) {
    if (VyrnObject3D* found = VyrnObject3D::doFind(userID)) {
        return found;
    }
    if (VyrnObject3D* found = findIn(mVertexBuffer, userID)) {
        return found;
    }
    for (uint32_t i = 0; i < getSubmeshCount(); ++i) {
        VyrnObject3D* parts[] = {getIndexBuffer(i), getAppearance(i)};
        for (VyrnObject3D* part : parts) {
            if (VyrnObject3D* found = findIn(part, userID)) {
                return found;
            }
        }
    }
    return nullptr;
}

void VyrnMesh::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnObject3D::doFindAll(type, found);
    findAllIn(mVertexBuffer, type, found);
    for (uint32_t i = 0; i < getSubmeshCount(); ++i) {
        VyrnObject3D* parts[] = {getIndexBuffer(i), getAppearance(i)};
        for (VyrnObject3D* part : parts) {
            findAllIn(part, type, found);
        }
    }
}

int32_t VyrnMesh::doGetReferences(VyrnObject3D** references) {
    int32_t count = VyrnObject3D::doGetReferences(references);
    if (references) {
        references[count] = mVertexBuffer;
    }
    // Counted even when the buffer is null or no array is given, so a first call with null returns
    // the same number as the call that fills the array. The entry itself may be null.
    ++count;
    for (VyrnIndexBuffer* indices : mIndexBuffers) {
        listReference(indices, references, count);
    }
    for (VyrnAppearanceBase* appearance : mAppearances) {
        listReference(appearance, references, count);
    }
    return count;
}

// The source must be a mesh, as the cast is not checked. Buffers and appearances are shared with
// it, not duplicated.
void VyrnMesh::copy(VyrnObject3D* source) {
    VyrnNode::copy(source);
    auto* mesh = static_cast<VyrnMesh*>(source);
    mOwnFormat = mesh->mOwnFormat;
    referenceTo(mesh);
}

bool VyrnMesh::readSubmeshes(VyrnRecordReader& reader, uint32_t count, bool stripsRequired) {
    // Each submesh takes two 32-bit references, 8 bytes, so 1000 submeshes need 8000. Checking
    // this first keeps a damaged count from sizing the slots.
    if (!reader.stream().require(count, 2 * sizeof(uint32_t))) {
        return false;
    }
    if (!init(count, count)) {
        return reader.fail(kErrOutOfMemory);
    }
    for (uint32_t i = 0; i < count; ++i) {
        VyrnIndexBuffer* indices = nullptr;
        VyrnAppearanceBase* appearance = nullptr;
        // load insists on an index buffer for every submesh, while loadMy accepts a missing one.
        // The appearance may be missing in both.
        const bool resolved =
            stripsRequired ? reader.readRequired(indices) : reader.readOptional(indices);
        if (!resolved || !reader.readOptional(appearance)) {
            return false;
        }
        setIndexBuffer(i, indices);
        if (appearance && appearance->getType() == Object3DType::kShaderAppearance) {
            setShaderAppearance(i, static_cast<VyrnShaderAppearance*>(appearance));
        } else {
            setAppearance(i, appearance);
        }
    }
    return reader.ok();
}

bool VyrnMesh::loadMy(VyrnMyLoader* loader) {
    if (!VyrnNode::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    float sphere[4];
    for (float& value : sphere) {
        value = stream.loadFloat();
    }
    setCenter(sphere);
    setRadius(sphere[3]);
    // The stored sphere also serves as the dynamic centre and radius, which setDynamicValues
    // leaves alone until a deformed point is added.
    std::copy(sphere, sphere + 3, mDynamicCenter);
    mDynamicRadius = sphere[3];
    VyrnVertexBuffer* vertices = nullptr;
    loader->readOptional(vertices);
    const uint32_t count = stream.loadUInt32();
    // The stream state is tested before the count is used. A count of 0 is accepted here, unlike
    // in load.
    if (!loader->ok() || !readSubmeshes(*loader, count, false)) {
        return false;
    }
    // Attached only after the submeshes have been read, so a load that fails earlier does not add
    // the mesh to this buffer's observers.
    setVertexBuffer(vertices);
    return loader->ok();
}

bool VyrnMesh::load(VyrnLoader* loader) {
    if (!VyrnNode::load(loader)) {
        return false;
    }
    VyrnVertexBuffer* vertices = nullptr;
    loader->readRequired(vertices);
    const int32_t count = loader->stream().loadInt32();
    // The count is signed and must be positive before the cast, which would turn -1 into
    // 4294967295.
    if (!loader->ok() || count <= 0 ||
        !readSubmeshes(*loader, static_cast<uint32_t>(count), true)) {
        return loader->fail();
    }
    setVertexBuffer(vertices);
    return loader->ok();
}
