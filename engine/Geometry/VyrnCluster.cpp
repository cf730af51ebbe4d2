/*
 * Moves listed mesh vertices by reading 16-bit positions from each mesh's vertex buffer and
 * writing the results to its deformed vertex buffer. Results are computed from the source and not
 * from the last result, so repeated passes do not add up. The view of the positions is built anew
 * for each entry on each pass, so no pointer into a buffer is kept between passes. Loading ends in
 * addNode, which checks the arrays and lists the cluster with the mesh; the destructor takes it
 * off again.
 */
#include "Geometry/VyrnCluster.h"

#include "Core/VyrnNumeric.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnQuat.h"

namespace {

constexpr float kFullWeight = 65535;

VyrnVertexArray* positionsOf(const VyrnVertexBuffer* buffer) {
    VyrnVertexArray* positions = buffer ? buffer->getPositions() : nullptr;
    const bool usable =
        positions && positions->getData() && positions->hasLayout(3, VyrnVertexArray::kShort);
    return usable ? positions : nullptr;
}

} // namespace

VyrnDeformedPositions::VyrnDeformedPositions(VyrnMesh* mesh) {
    VyrnVertexArray* source = mesh ? positionsOf(mesh->getVertexBuffer()) : nullptr;
    VyrnVertexBuffer* deformed = mesh ? mesh->getDeformedVertexBuffer() : nullptr;
    VyrnVertexArray* target = positionsOf(deformed);
    // A target that is not null implies a deformed buffer, so its scale can be read last. A scale
    // of 0 is refused because store divides by it. Returning here leaves mTarget null, which is
    // what isEmpty tests.
    if (!source || !target || source->getVertexCount() != target->getVertexCount() ||
        deformed->getPositionScaleBias()[0] == 0) {
        return;
    }
    mSource = source->getDataAs<int16_t>();
    mTarget = target->getDataAs<int16_t>();
    mVertexCount = target->getVertexCount();
    mScale = deformed->getPositionScaleBias()[0];
}

void VyrnDeformedPositions::scaledSource(uint32_t vertex, float* out) const {
    const int16_t* position = source(vertex);
    for (int k = 0; k < 3; ++k) {
        // The scale is that of the deformed buffer, as in store, so the two undo each other: with
        // a scale of 0.5 a stored 200 becomes 100, and store turns 100 back into 200. The bias
        // enters neither.
        out[k] = position[k] * mScale;
    }
}

void VyrnDeformedPositions::store(uint32_t vertex, const float* position) const {
    int16_t* stored = target(vertex);
    for (int k = 0; k < 3; ++k) {
        // With a scale of 0.01 a position of 400 would need 40000 and is held at 32767.
        stored[k] = saturate<int16_t>(position[k] / mScale);
    }
}

uint32_t VyrnDeformedPositions::heldValues(const VyrnVertexArray* array) {
    return array && array->getData() ? array->getVertexCount() : 0;
}

uint32_t VyrnDeformedPositions::unsignedAt(const VyrnVertexArray* array, uint32_t index) {
    if (index >= heldValues(array)) {
        return 0;
    }
    if (array->getComponentType() == VyrnVertexArray::kByte) {
        return array->getDataAs<uint8_t>()[index];
    }
    // Read as unsigned, so the bits of -1 give 65535 and an index can go beyond 32767.
    return array->getDataAs<uint16_t>()[index];
}

float VyrnDeformedPositions::weightAt(const VyrnVertexArray* array, uint32_t index) {
    // A stored 32768 gives about 0.5. A null array holds no values, so its weights come out as 0.
    return static_cast<float>(unsignedAt(array, index)) / kFullWeight;
}

bool VyrnDeformedPositions::holdsValues(const VyrnVertexArray* array, uint32_t count,
                                        uint32_t size) {
    return array && array->hasLayout(1, size) && array->getVertexCount() >= count &&
           (count == 0 || array->getData());
}

bool VyrnDeformedPositions::valuesBelow(const VyrnVertexArray* array, uint32_t count,
                                        uint32_t limit) {
    // Past the held values unsignedAt gives 0, which would pass for a valid index, so holdsValues
    // has to be checked first.
    for (uint32_t i = 0; i < count; ++i) {
        if (unsignedAt(array, i) >= limit) {
            return false;
        }
    }
    return true;
}

// Each row holds three factors and then its translation: the row 1, 0, 0, 5 takes the point (2, 0,
// 0) to 7. `out` must not be `p`, since its first component is written before the second row reads
// p[0].
void VyrnDeformedPositions::transformPoint(const VyrnTransform& m, const float* p, float* out) {
    const float* e = m.elements();
    for (int row = 0; row < 3; ++row) {
        const float* r = e + row * 4;
        out[row] = r[0] * p[0] + r[1] * p[1] + r[2] * p[2] + r[3];
    }
}

VyrnCluster::VyrnCluster() {
    setType(Object3DType::kCluster, "VYRN_CLUSTER");
}

VyrnCluster::~VyrnCluster() {
    // Without this a mesh that outlives the cluster would keep it in its list of users.
    vyrnLeaveMeshes(mEntries, this);
}

bool VyrnCluster::addNode(VyrnMesh* mesh, VyrnVertexArray* weights,
                          VyrnVertexArray* vertexIndices) {
    const VyrnDeformedPositions positions(mesh);
    // A null mesh also gives empty positions, so this covers `mesh` as well.
    if (positions.isEmpty() || !vertexIndices) {
        return false;
    }
    const uint32_t count = vertexIndices->getVertexCount();
    // The order matters: valuesBelow relies on the first test having shown that all `count`
    // indices are held as 16-bit values.
    if (!VyrnDeformedPositions::holdsValues(vertexIndices, count, VyrnVertexArray::kShort) ||
        (weights && !VyrnDeformedPositions::holdsValues(weights, count, VyrnVertexArray::kShort)) ||
        !VyrnDeformedPositions::valuesBelow(vertexIndices, count, positions.getVertexCount())) {
        return false;
    }
    // Comes before the mesh lists the cluster as a user, so a failure here has nothing to undo.
    if (mEntries.capacity() <= 3 && !mEntries.reserve(8)) {
        return false;
    }
    return vyrnAddMeshEntry(mEntries, {mesh, weights, vertexIndices}, this);
}

void VyrnCluster::applyDeformation() {
    const VyrnTransform& world = getWorldTransform();
    for (const Entry& entry : mEntries) {
        const VyrnDeformedPositions positions(entry.mesh);
        if (positions.isEmpty()) {
            continue;
        }
        entry.mesh->markDynamicValuesDirty();
        for (uint32_t i = 0; i < VyrnDeformedPositions::heldValues(entry.vertexIndices); ++i) {
            const uint32_t vertex = VyrnDeformedPositions::unsignedAt(entry.vertexIndices, i);
            if (!positions.contains(vertex)) {
                continue;
            }
            float p[3];
            float moved[3];
            positions.scaledSource(vertex, p);
            VyrnDeformedPositions::transformPoint(world, p, moved);
            positions.store(vertex, moved);
        }
    }
}

void VyrnCluster::updateTranslationCluster(const float* translation) {
    for (const Entry& entry : mEntries) {
        const VyrnDeformedPositions positions(entry.mesh);
        if (positions.isEmpty()) {
            continue;
        }
        for (uint32_t i = 0; i < VyrnDeformedPositions::heldValues(entry.vertexIndices); ++i) {
            const uint32_t vertex = VyrnDeformedPositions::unsignedAt(entry.vertexIndices, i);
            if (!positions.contains(vertex)) {
                continue;
            }
            const float weight = VyrnDeformedPositions::weightAt(entry.weights, i);
            const int16_t* source = positions.source(vertex);
            int16_t* target = positions.target(vertex);
            for (int k = 0; k < 3; ++k) {
                // A source of 100, a weight of about 0.5 and a translation of 10 give about 105.
                // With a weight of 0 the target goes back to its source position.
                target[k] = saturate<int16_t>(source[k] + weight * translation[k]);
            }
        }
    }
}

void VyrnCluster::updateOrientationCluster(const float* quaternion) {
    float pivot[3];
    getRotatePivot(pivot);
    const Point3D<float>& translation = getTranslation();
    // Each step multiplies from the right, so a vertex is rotated about the origin of the stored
    // positions first and moved by translation plus pivot afterwards. A half turn about z takes
    // (10, 0, 0) to (-10, 0, 0), and a sum of (5, 0, 0) then gives (-5, 0, 0).
    VyrnTransform& transform = composite();
    transform.setIdentity();
    transform.postTranslate(translation.x + pivot[0], translation.y + pivot[1],
                            translation.z + pivot[2]);
    transform.postRotate(VyrnQuat(quaternion));
    for (const Entry& entry : mEntries) {
        const VyrnDeformedPositions positions(entry.mesh);
        if (positions.isEmpty()) {
            continue;
        }
        for (uint32_t i = 0; i < VyrnDeformedPositions::heldValues(entry.vertexIndices); ++i) {
            const uint32_t vertex = VyrnDeformedPositions::unsignedAt(entry.vertexIndices, i);
            if (!positions.contains(vertex)) {
                continue;
            }
            const int16_t* source = positions.source(vertex);
            const float p[3] = {float(source[0]), float(source[1]), float(source[2])};
            float moved[3];
            VyrnDeformedPositions::transformPoint(transform, p, moved);
            int16_t* target = positions.target(vertex);
            for (int k = 0; k < 3; ++k) {
                target[k] = saturate<int16_t>(moved[k]);
            }
        }
    }
}

bool VyrnCluster::loadMy(VyrnMyLoader* loader) {
    if (!VyrnGroup::loadMy(loader)) {
        return false;
    }
    const uint32_t count = loader->stream().loadUInt32();
    // Three references of four bytes make an entry, so 10 entries need 120 bytes. Testing this
    // before reserving keeps a damaged count from asking for a huge allocation.
    if (!loader->stream().require(count, 3 * sizeof(uint32_t)) || !mEntries.reserve(count)) {
        return loader->fail();
    }
    // The result of loadEntry is not looked at: the loader's own state ends the loop and decides
    // the return value.
    for (uint32_t i = 0; i < count && loader->ok(); ++i) {
        loadEntry(loader);
    }
    return loader->ok();
}

bool VyrnCluster::loadEntry(VyrnMyLoader* loader) {
    VyrnMesh* mesh = nullptr;
    VyrnVertexArray* weights = nullptr;
    VyrnVertexArray* vertexIndices = nullptr;
    if (!loader->readRequired(mesh) || !loader->readOptional(weights) ||
        !loader->readRequired(vertexIndices)) {
        return false;
    }
    // The deformed buffer has to exist before addNode, which refuses a mesh without one.
    if (!mesh->initDeformedVB() || !addNode(mesh, weights, vertexIndices)) {
        return loader->fail();
    }
    return true;
}
