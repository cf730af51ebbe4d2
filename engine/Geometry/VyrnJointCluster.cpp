/*
 * Deforms mesh vertices through a tree of joints, each of them rigid or smooth. An entry describes
 * runs: each count says how many consecutive vertex indices stand for one point and are moved
 * together. For rigid joints getCompositeTransform fills mLocalJoints, updateWorldTransform turns
 * these into mWorldJoints, and applyDeformation uses them, so the three have to run in that order.
 * Smooth joints use the plain world transform and add weighted shares into targets that were
 * cleared for the whole tree beforehand.
 */
#include "Geometry/VyrnJointCluster.h"

#include <algorithm>

#include "Geometry/VyrnCluster.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnQuat.h"

namespace {

using Positions = VyrnDeformedPositions;

} // namespace

VyrnJointCluster::VyrnJointCluster() {
    setType(Object3DType::kJointCluster, "VYRN_JOINT_CLUSTER");
}

VyrnJointCluster::~VyrnJointCluster() {
    vyrnLeaveMeshes(mEntries, this);
}

void VyrnJointCluster::forgetNode(const VyrnNode* node) {
    vyrnForgetMeshEntries(mEntries, node);
}

// The checks depend on mRigid, so it has to be set before entries are added.
bool VyrnJointCluster::isSound(const Entry& entry) const {
    const Positions positions(entry.mesh);
    if (positions.isEmpty() || !entry.weights || !entry.counts || !entry.vertexIndices) {
        return false;
    }
    const uint32_t clusterVertices = entry.counts->getVertexCount();
    if (!Positions::holdsValues(entry.counts, clusterVertices, VyrnVertexArray::kByte) ||
        !Positions::holdsValues(entry.weights, clusterVertices, VyrnVertexArray::kShort)) {
        return false;
    }
    // In a rigid joint each run names an element of `weights` through `joints`, so these values
    // must be valid positions in that array. A smooth joint takes the weight of a run directly.
    if (mRigid &&
        (!Positions::holdsValues(entry.joints, clusterVertices, VyrnVertexArray::kShort) ||
         !Positions::valuesBelow(entry.joints, clusterVertices, entry.weights->getVertexCount()))) {
        return false;
    }
    // Counts of 2, 1 and 3 need 6 vertex indices. The sum is kept in 64 bits and compared uncapped
    // below, so a total too large for 32 bits is refused and not cut down to one that fits.
    uint64_t listed = 0;
    for (uint32_t j = 0; j < clusterVertices; ++j) {
        listed += Positions::unsignedAt(entry.counts, j);
    }
    const auto indexCount = static_cast<uint32_t>(std::min<uint64_t>(listed, UINT32_MAX));
    return listed <= entry.vertexIndices->getVertexCount() &&
           Positions::holdsValues(entry.vertexIndices, indexCount, VyrnVertexArray::kShort) &&
           Positions::valuesBelow(entry.vertexIndices, indexCount, positions.getVertexCount());
}

bool VyrnJointCluster::addNode(VyrnMesh* mesh, VyrnVertexArray* weights, VyrnVertexArray* joints,
                               VyrnVertexArray* vertexIndices, VyrnVertexArray* counts) {
    const Entry entry{mesh, weights, joints, vertexIndices, counts};
    return isSound(entry) && vyrnAddMeshEntry(mEntries, entry, this);
}

void VyrnJointCluster::initJointCluster(VyrnNode* node) {
    // Only the first call has an effect, so the offset keeps the pose that the nodes had then.
    // Joints below a child of another type are not reached.
    if (mInitialised) {
        return;
    }
    mInitialised = true;
    for (VyrnNode* child : getChildren()) {
        if (child->getType() == Object3DType::kJointCluster) {
            static_cast<VyrnJointCluster*>(child)->initJointCluster(node);
        }
    }
    VyrnTransform offset;
    if (node && node->getTransformTo(this, &offset)) {
        // Just the translation is kept. The deformers add it to each source position before
        // applying the joint's transform.
        offset.getTranslation().copyTo(mOffset);
    }
    invalidateComposite();
}

void VyrnJointCluster::getCompositeTransform(VyrnTransform* out) {
    const Point3D<float>& translation = getTranslation();
    const VyrnQuat& orientation = getOrientationQuat();
    // Scale acts on a point first, then rotation, then translation: without rotation, a scale of 2
    // and a translation of 5 take x = 3 to 11.
    if (!isCompositeValid()) {
        const Point3D<float>& scale = getScale();
        VyrnTransform& transform = composite();
        transform.setIdentity();
        transform.postTranslate(translation.x, translation.y, translation.z);
        transform.postRotate(orientation);
        transform.postScale(scale.x, scale.y, scale.z);
        markCompositeValid();
    }
    *out = composite();
    if (!mRigid) {
        return;
    }
    // A weighted quaternion is normalised again, so every weight above 0 gives the same rotation.
    mLocalJoints.unweighted.setIdentity();
    mLocalJoints.unweighted.postTranslate(translation.x, translation.y, translation.z);
    // Both start from the translation and only this one gets the rotation; the scale enters
    // neither. They are rebuilt on each call for a rigid joint, even when the cached composite is
    // still valid.
    mLocalJoints.weighted = mLocalJoints.unweighted;
    mLocalJoints.weighted.postRotate(orientation);
}

void VyrnJointCluster::updateWorldTransform() {
    VyrnGroup::updateWorldTransform();
    if (!mRigid) {
        return;
    }
    const VyrnNode* parent = getParent();
    const VyrnTransform base = parent ? parent->getWorldTransform() : VyrnTransform();
    mWorldJoints.unweighted = base;
    // Uses what the last getCompositeTransform left in mLocalJoints, so a changed translation or
    // orientation shows here only after that has run again.
    mWorldJoints.unweighted.postMultiply(&mLocalJoints.unweighted);
    mWorldJoints.weighted = base;
    mWorldJoints.weighted.postMultiply(&mLocalJoints.weighted);
}

void VyrnJointCluster::applyDeformation() {
    // The outermost joint starts the pass, so that the smooth joints below it add their shares to
    // zero and not to what the last pass left.
    const VyrnNode* parent = getParent();
    if (!parent || parent->getType() != Object3DType::kJointCluster) {
        clearSmoothTargets();
    }
    // Children go first. Where a rigid joint and a child list the same vertex, the value of the
    // parent is the one that stays.
    for (VyrnNode* child : getChildren()) {
        if (child->getType() == Object3DType::kJointCluster) {
            child->applyDeformation();
        }
    }
    if (mRigid) {
        applyRigidDeformation();
    } else {
        applySmoothDeformation();
    }
}

void VyrnJointCluster::clearSmoothTargets() {
    // Goes through rigid joints too, since smooth ones may lie below them. A rigid joint
    // overwrites its targets and needs no clearing of its own. The whole tree is cleared before
    // any share is added; clearing joint by joint would wipe out shares that others had already
    // added to a common vertex.
    for (VyrnNode* child : getChildren()) {
        if (child->getType() == Object3DType::kJointCluster) {
            static_cast<VyrnJointCluster*>(child)->clearSmoothTargets();
        }
    }
    if (mRigid) {
        return;
    }
    const float origin[3] = {};
    for (const Entry& entry : mEntries) {
        const Positions positions(entry.mesh);
        forEachRun(entry, positions, [&](uint32_t, uint32_t first, uint32_t end) {
            for (uint32_t k = first; k < end; ++k) {
                positions.store(Positions::unsignedAt(entry.vertexIndices, k), origin);
            }
        });
    }
}

void VyrnJointCluster::applyRigidDeformation() {
    for (const Entry& entry : mEntries) {
        deformRigidly(entry);
    }
}

void VyrnJointCluster::applySmoothDeformation() {
    for (const Entry& entry : mEntries) {
        deformSmoothly(entry);
    }
}

// Calls `visit` with the number of the run and its first and end position in the vertex indices.
// Counts of 2, 1 and 3 give (0, 0, 2), (1, 2, 3) and (2, 3, 6); with only 5 indices held the last
// becomes (2, 3, 5). A count of 0 makes no call but still uses up its run number.
template <typename Visit>
void VyrnJointCluster::forEachRun(const Entry& entry, const Positions& positions, Visit visit) {
    if (positions.isEmpty()) {
        return;
    }
    // The arrays may have been written, or have given their values to a buffer object, since
    // addNode: a run ends at the last index held, and one that names a vertex beyond the mesh is
    // left out.
    const uint32_t indexCount = Positions::heldValues(entry.vertexIndices);
    uint32_t k = 0;
    for (uint32_t j = 0; j < Positions::heldValues(entry.counts) && k < indexCount; ++j) {
        const uint32_t end = std::min(k + Positions::unsignedAt(entry.counts, j), indexCount);
        bool inside = k < end;
        for (uint32_t i = k; i < end; ++i) {
            inside = inside && positions.contains(Positions::unsignedAt(entry.vertexIndices, i));
        }
        if (inside) {
            visit(j, k, end);
        }
        // Advances past a run that was left out as well, or each later run would start at the
        // wrong index.
        k = end;
    }
}

void VyrnJointCluster::deformRigidly(const Entry& entry) const {
    const Positions positions(entry.mesh);
    if (positions.isEmpty()) {
        return;
    }
    entry.mesh->markDynamicValuesDirty();
    forEachRun(entry, positions, [&](uint32_t j, uint32_t first, uint32_t end) {
        // With joints 0 and 1 and weights 0 and 65535, run 0 is only translated, while run 1 is
        // rotated too.
        const uint32_t joint = Positions::unsignedAt(entry.joints, j);
        const VyrnTransform& transform = Positions::unsignedAt(entry.weights, joint) == 0
                                             ? mWorldJoints.unweighted
                                             : mWorldJoints.weighted;
        float p[3];
        // Only the first vertex of the run is read, and all of them are stored at its result.
        positions.scaledSource(Positions::unsignedAt(entry.vertexIndices, first), p);
        for (int axis = 0; axis < 3; ++axis) {
            p[axis] += mOffset[axis];
        }
        float moved[3];
        Positions::transformPoint(transform, p, moved);
        entry.mesh->addDeformedPoint(moved);
        for (uint32_t k = first; k < end; ++k) {
            positions.store(Positions::unsignedAt(entry.vertexIndices, k), moved);
        }
    });
}

// Adds this joint's share to each target. For weights of 0.25 and 0.75 and moved positions of 10
// and 20, the first joint leaves 2.5 and the second 17.5, apart from what 16-bit storage loses at
// each step. Nothing normalises the weights: a sum below 1 draws the vertex towards the origin.
void VyrnJointCluster::deformSmoothly(const Entry& entry) const {
    const Positions positions(entry.mesh);
    const VyrnTransform& world = getWorldTransform();
    forEachRun(entry, positions, [&](uint32_t j, uint32_t first, uint32_t end) {
        const float weight = Positions::weightAt(entry.weights, j);
        float p[3];
        positions.scaledSource(Positions::unsignedAt(entry.vertexIndices, first), p);
        for (int axis = 0; axis < 3; ++axis) {
            p[axis] += mOffset[axis];
        }
        float moved[3];
        Positions::transformPoint(world, p, moved);
        for (uint32_t k = first; k < end; ++k) {
            // The target is read again for each index, so a vertex listed twice in a run receives
            // the share twice.
            const uint32_t vertex = Positions::unsignedAt(entry.vertexIndices, k);
            const int16_t* stored = positions.target(vertex);
            float sum[3];
            for (int axis = 0; axis < 3; ++axis) {
                sum[axis] = stored[axis] * positions.getScale() + weight * moved[axis];
            }
            positions.store(vertex, sum);
        }
    });
}

bool VyrnJointCluster::loadMy(VyrnMyLoader* loader) {
    if (!VyrnAnchor::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    mRigid = stream.loadInt32() != 0;
    const uint32_t count = stream.loadUInt32();
    // That is 20 bytes for a rigid entry and 16 for a smooth one, tested before anything is
    // reserved.
    const uint32_t indicesPerEntry = mRigid ? 5 : 4;
    if (!stream.require(count, indicesPerEntry * sizeof(uint32_t)) || !mEntries.reserve(count)) {
        return loader->fail();
    }
    for (uint32_t i = 0; i < count && loader->ok(); ++i) {
        loadEntry(loader);
    }
    return loader->ok();
}

bool VyrnJointCluster::loadEntry(VyrnMyLoader* loader) {
    Entry entry{};
    // A smooth entry has no joints: its second array lists the vertices.
    VyrnVertexArray** second = mRigid ? &entry.joints : &entry.vertexIndices;
    if (!loader->readRequired(entry.mesh) || !loader->readRequired(entry.weights) ||
        !loader->readRequired(*second) || (mRigid && !loader->readRequired(entry.vertexIndices)) ||
        !loader->readRequired(entry.counts)) {
        return false;
    }
    // isSound refuses a mesh without a deformed buffer, so that buffer is made first.
    if (!entry.mesh->initDeformedVB() ||
        !addNode(entry.mesh, entry.weights, entry.joints, entry.vertexIndices, entry.counts)) {
        return loader->fail();
    }
    return true;
}
