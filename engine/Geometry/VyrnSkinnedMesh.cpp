/*
 * Skins a mesh by turning the current placement of its bones into one matrix per bone, the palette
 * in mPalette, and applying it to the vertices. deformBones fills the palette; shaders read it
 * through a bound uniform, while without a programmable pipeline deformVertices runs each vertex
 * through skinPoint into the deformed vertex buffer. mBones, mBindPoses and mPalette share one
 * numbering and one size, and the influence arrays refer to bones by that number, so a lost bone
 * leaves an empty place instead of shifting the rest. finalize has to succeed before vertices are
 * deformed; update_skin and both loading paths see to that order.
 */
#include "Geometry/VyrnSkinnedMesh.h"

#include <algorithm>

#include "Appearance/VyrnAppearance.h"
#include "Core/VyrnError.h"
#include "GL/VYRN_gl_implementation.h"
#include "Geometry/VyrnVertexArray.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnTexture2D.h"
#include "Render/VyrnVisitor.h"
#include "Scene/VyrnGroup.h"
#include "Shader/VyrnBindCode.h"
#include "Shader/VyrnShaderAppearance.h"
#include "Shader/VyrnShaderUniforms.h"

// `inverse` takes a point from mesh space into the bone's space at binding time, and `pose` is the
// way back. deformBones uses only the inverse, so the two must be changed together, as
// setBindPoseAt does.
struct VyrnSkinnedMesh::BindPose : VyrnAllocated {
    VyrnTransform pose;
    VyrnTransform inverse;
};

namespace {

// Stride of the palette: the matrix of bone i starts at kMatrixFloats * i.
constexpr uint32_t kMatrixFloats = VyrnTransform::kElementCount;
// Bound for first vertex plus vertex count in an M3G bone reference.
constexpr uint32_t kLastM3GVertex = 65535;

/// Whether the influence array holds the vertex's four values in memory, as floats when asked.
bool holdsVertex(const VyrnVertexArray* array, uint32_t vertex, bool floats) {
    return array && array->getData() && vertex < array->getVertexCount() &&
           array->getComponentCount() == VyrnVertexBuffer::kBonesPerSlot &&
           (!floats || array->getComponentType() == VyrnVertexArray::kFloat);
}

/// P x (p, 1), rows 0 to 2.
void applyPalette(const float* m, const float* p, float weight, float* out) {
    // The result is added to `out`, not assigned, so that several bones can contribute to one
    // point. A matrix that only moves by 2 along x, applied to x = 1 with weight 0.5, adds 1.5.
    for (int row = 0; row < 3; ++row) {
        const float* r = m + 4 * row;
        out[row] += weight * (r[0] * p[0] + r[1] * p[1] + r[2] * p[2] + r[3]);
    }
}

} // namespace

VyrnSkinnedMesh::VyrnSkinnedMesh() {
    setType(Object3DType::kSkinnedMesh, "SKINNED_MESH");
}

// A constructor cannot return the result of init. When init fails, the error is recorded there and
// the mesh is left without a skeleton, so callers can test getSkeleton.
VyrnSkinnedMesh::VyrnSkinnedMesh(int32_t /*unused*/, uint32_t submeshCount, VyrnGroup* skeleton)
    : VyrnSkinnedMesh() {
    init(submeshCount, submeshCount, skeleton);
}

// The skeleton is let go only if this mesh is still its parent, since it may have been given
// another one. mSkeleton is dereferenced here, so a skeleton that is destroyed first must have
// been dropped through clearSkeleton. Leaving the bones keeps them from later calling forgetNode
// on a mesh that is gone.
VyrnSkinnedMesh::~VyrnSkinnedMesh() {
    if (mSkeleton && mSkeleton->getParent() == this) {
        mSkeleton->setParent(nullptr);
    }
    leaveBones();
    delete[] mBindPoses;
    if (mOwnsFirstSet) {
        delete mBoneIndices[0];
        delete mBoneWeights[0];
    }
}

// Runs through the whole list because setBones accepts the same node in several places. The places
// are emptied but not removed: the vertices name bones by number, and closing a gap would attach
// them to the wrong bones.
void VyrnSkinnedMesh::forgetNode(const VyrnNode* node) {
    for (VyrnNode*& bone : mBones) {
        if (bone == node) {
            bone = nullptr;
        }
    }
}

// Leaves the pointers in mBones as they are, so the caller must overwrite or discard them
// afterwards; a second call on the same entries would remove the mesh twice.
void VyrnSkinnedMesh::leaveBones() {
    for (VyrnNode* bone : mBones) {
        if (bone) {
            bone->removeUser(this);
        }
    }
}

// A bone that could not list this mesh is not kept, because nothing would then call forgetNode
// when it is destroyed and the pointer would dangle. A null bone needs no listing and counts as
// success.
bool VyrnSkinnedMesh::placeBone(uint32_t place, VyrnNode* bone) {
    const bool listed = !bone || bone->addUser(this);
    mBones[place] = listed ? bone : nullptr;
    return listed;
}

void VyrnSkinnedMesh::takeSkeleton(VyrnGroup* skeleton) {
    mSkeleton = skeleton;
    skeleton->setParent(this);
}

// The checks and the base class come first and the skeleton is taken last, so that a failed init
// leaves the skeleton without a parent and free for another mesh.
bool VyrnSkinnedMesh::init(uint32_t submeshCount, uint32_t appearanceSlots, VyrnGroup* skeleton) {
    if (!skeleton) {
        return vyrnFail(kErrNoSkeleton);
    }
    if (skeleton->getParent() || skeleton->getType() == Object3DType::kWorld) {
        return vyrnFail(kErrSkeletonTaken);
    }
    if (!VyrnMesh::init(submeshCount, appearanceSlots)) {
        return false;
    }
    takeSkeleton(skeleton);
    return true;
}

// Everything is allocated before anything is replaced, so on failure the mesh keeps its old bones,
// poses and palette. On success every place is empty, with an identity bind pose and an identity
// matrix. A count of zero is valid and leaves mBindPoses null.
bool VyrnSkinnedMesh::allocateBones(uint32_t count) {
    VyrnBuffer<VyrnNode*> bones;
    VyrnBuffer<float> palette;
    BindPose* poses = count > 0 ? new BindPose[count] : nullptr;
    if (!bones.allocateZeroed(count) || !palette.allocateZeroed(uint64_t{count} * kMatrixFloats) ||
        (count > 0 && !poses)) {
        delete[] poses;
        return vyrnFail(kErrOutOfMemory);
    }
    // The old bones must be left while mBones still lists them; after the move they could no
    // longer be reached.
    leaveBones();
    delete[] mBindPoses;
    mBindPoses = poses;
    mBones = std::move(bones);
    mPalette = std::move(palette);
    const VyrnTransform identity;
    // deformBones skips empty places, so their matrices have to be usable from the start. Left at
    // zero, they would pull their vertices to the mesh origin; the identity leaves them where they
    // were modelled.
    for (uint32_t i = 0; i < count; ++i) {
        std::copy(identity.elements(), identity.elements() + kMatrixFloats,
                  &mPalette[kMatrixFloats * i]);
    }
    return true;
}

// Storage is replaced only when the count changes; otherwise the places are refilled. Null entries
// are allowed and get an identity pose.
bool VyrnSkinnedMesh::setBones(VyrnNode* const* bones, uint32_t count) {
    if (count != mBones.size() && !allocateBones(count)) {
        return false;
    }
    leaveBones();
    bool listed = true;
    for (uint32_t j = 0; j < count; ++j) {
        // placeBone stands first in the expression so that it still runs after an earlier failure.
        // Otherwise the remaining places would keep pointers to bones that the mesh has already
        // left.
        listed = placeBone(j, bones[j]) && listed;
        BindPose& pose = mBindPoses[j];
        pose = BindPose();
        // The transform from mesh to bone is the inverse bind pose, so the pose itself is obtained
        // by inverting it. If there is no path between the two nodes, both stay at the identity.
        if (bones[j] && getTransformTo(bones[j], &pose.inverse)) {
            pose.pose = pose.inverse;
            pose.pose.invertAffine();
        }
        std::copy(pose.pose.elements(), pose.pose.elements() + kMatrixFloats,
                  &mPalette[kMatrixFloats * j]);
    }
    // A failure here does not undo the call: the bones that could be listed stay in place, and the
    // others are empty.
    return listed || vyrnFail(kErrOutOfMemory);
}

// The inverse is computed first, so a pose that has none leaves the stored pair untouched. The
// index is not checked; callers pass one below mBones.size().
bool VyrnSkinnedMesh::setBindPoseAt(uint32_t bone, const VyrnTransform& pose) {
    VyrnTransform inverse(pose);
    if (!inverse.invert()) {
        return false;
    }
    mBindPoses[bone].pose = pose;
    mBindPoses[bone].inverse = inverse;
    return true;
}

// Null arguments end the loop before its first pass. For a node listed in several places, only the
// first one gets the pose.
bool VyrnSkinnedMesh::setBindPose(VyrnNode* bone, const VyrnTransform* pose) {
    for (uint32_t i = 0; bone && pose && i < mBones.size(); ++i) {
        if (mBones[i] == bone) {
            return setBindPoseAt(i, *pose);
        }
    }
    return false;
}

// The pointer leads to the stored pose itself. Writing through it does not refresh the inverse
// that deformBones reads, so a new pose has to go through setBindPose to take effect.
VyrnTransform* VyrnSkinnedMesh::getBindPose(uint32_t bone) const {
    return bone < mBones.size() ? &mBindPoses[bone].pose : nullptr;
}

// The members are updated only after the vertex buffer has accepted the arrays, so a refused call
// leaves the earlier set in force on this side.
bool VyrnSkinnedMesh::setBoneInfluences(VyrnVertexArray* indices, VyrnVertexArray* weights,
                                        uint32_t set, bool last) {
    VyrnVertexBuffer* vertices = getVertexBuffer();
    if (set >= kInfluenceSets || !vertices ||
        !vertices->setBoneInfluences(indices, weights, set, last)) {
        return false;
    }
    mBoneIndices[set] = indices;
    mBoneWeights[set] = weights;
    return true;
}

VyrnVertexArray* VyrnSkinnedMesh::getVerticesBoneWeights(uint32_t set) const {
    return set < kInfluenceSets ? mBoneWeights[set] : nullptr;
}

VyrnVertexArray* VyrnSkinnedMesh::getVerticesBoneIndices(uint32_t set) const {
    return set < kInfluenceSets ? mBoneIndices[set] : nullptr;
}

// The return value tells whether the mesh is valid, not whether it can be skinned; mFinalized says
// the latter, and only once a deformed vertex buffer exists. While it stays false, as for a mesh
// without positions, update_skin and applyAnimation come back here.
bool VyrnSkinnedMesh::finalize() {
    mValid = isValid();
    VyrnVertexBuffer* vertices = getVertexBuffer();
    if (!mValid || !vertices) {
        return mValid;
    }
    // Must precede convertVertsToFixed, which uses this count as the range of normals and texture
    // coordinates to convert.
    mVertexCount = vertices->getVertexCount();
    if (!vertices->getPositions()) {
        return mValid;
    }
    convertVertsToFixed();
    copyDeformedVertexBuffer();
    mDeformationPending = true;
    mFinalized = getDeformedVertexBuffer() != nullptr;
    return mValid;
}

// Makes only those copies that do not exist yet, for positions, normals and the first texture
// coordinate set. deformVertices reads the position and normal copies as floats, whatever
// component type the original arrays have. The count comes from finalize and is zero before that
// has run.
void VyrnSkinnedMesh::convertVertsToFixed() {
    VyrnVertexBuffer* vertices = getVertexBuffer();
    if (!vertices) {
        return;
    }
    if (vertices->getPositions() && !vertices->getFixedPositions()) {
        vertices->updateFixedPositions(true);
    }
    if (vertices->getNormals() && !vertices->getFixedNormals()) {
        vertices->updateFixedNormals(0, mVertexCount);
    }
    if (vertices->getTexCoords(0) && !vertices->getFixedTexCoords(0)) {
        vertices->updateFixedTexCoords(0, 0, mVertexCount);
    }
}

void VyrnSkinnedMesh::update_skin() {
    if (!mFinalized) {
        finalize();
    }
    if (mValid && mFinalized) {
        deformVertices();
    }
}

// Each matrix is inverse(mesh world) x bone world x inverse bind pose: it carries a vertex from
// mesh space into the bone as it was bound, out to where the bone is now, and back into the mesh.
// With the mesh at the origin and a bone bound at x = 2 that now stands at x = 5, the result moves
// by 5 - 2 = 3, so a vertex at x = 2 follows to x = 5.
void VyrnSkinnedMesh::deformBones() {
    VyrnTransform toMesh(getWorldTransform());
    // A mesh whose world transform has no inverse, for instance one scaled to zero, keeps the
    // previous palette.
    if (!toMesh.invert()) {
        return;
    }
    for (uint32_t i = 0; i < mBones.size(); ++i) {
        // An empty place keeps the matrix last written to it.
        if (!mBones[i]) {
            continue;
        }
        VyrnTransform palette(mBones[i]->getWorldTransform());
        palette.postMultiply(&mBindPoses[i].inverse);
        palette.preMultiply(&toMesh);
        std::copy(palette.elements(), palette.elements() + kMatrixFloats,
                  &mPalette[kMatrixFloats * i]);
    }
}

// Sums the weighted result of every influence set into `out`, which the caller must have zeroed.
// The weights are used as they stand; nothing here scales them to a sum of 1. With weight 0.25 on
// an unmoved bone and 0.75 on one moved by 4, a point at x = 1 ends at 0.25 * 1 + 0.75 * 5 = 4.
void VyrnSkinnedMesh::skinPoint(uint32_t vertex, const float* point, float* out) const {
    const VyrnVertexBuffer* vertices = getVertexBuffer();
    for (uint32_t set = 0; set < kInfluenceSets; ++set) {
        const VyrnVertexArray* indexArray = vertices->getBoneIndices(set);
        const VyrnVertexArray* weightArray = vertices->getBoneWeights(set);
        // A set whose values went to a buffer object, or that was made shorter, has none here.
        if (!holdsVertex(indexArray, vertex, false) || !holdsVertex(weightArray, vertex, true)) {
            continue;
        }
        // Weights are read straight from memory, which is why holdsVertex insists on floats for
        // them. Indices go through getValue and may have another component type.
        const float* weights = weightArray->getDataAs<float>() + 4 * size_t{vertex};
        float bones[VyrnVertexBuffer::kBonesPerSlot];
        indexArray->getValue(vertex, bones);
        // A negative first weight marks the vertex as not skinned by this set: the point is copied
        // unchanged, over anything that earlier sets have summed.
        if (weights[0] < 0.0f) {
            std::copy(point, point + 3, out);
            continue;
        }
        for (uint32_t k = 0; k < VyrnVertexBuffer::kBonesPerSlot; ++k) {
            // A bone number outside the palette adds nothing.
            const float bone = bones[k];
            // The negated comparison also rejects NaN. The range is tested on the float, before
            // the cast, because converting a value that does not fit an unsigned integer is
            // undefined. With three bones, 2.0 is used and 3.0 is skipped.
            if (weights[k] == 0.0f || !(bone >= 0.0f) ||
                bone >= static_cast<float>(mBones.size())) {
                continue;
            }
            applyPalette(&mPalette[kMatrixFloats * static_cast<uint32_t>(bone)], point, weights[k],
                         out);
        }
    }
}

// Brings the palette up to date and, without a programmable pipeline, the deformed vertex buffer
// too. It reads the float copies that finalize prepares and returns early when they or the target
// are absent.
void VyrnSkinnedMesh::deformVertices() {
    deformBones();
    mDeformationPending = false;
    // Shaders do the vertex work from the palette, so the deformed buffer is left alone. The
    // pending mark is already cleared, since the palette is all they need.
    if (pGL_impl->isProgrammable()) {
        return;
    }
    VyrnVertexBuffer* vertices = getVertexBuffer();
    VyrnVertexBuffer* deformed = getDeformedVertexBuffer();
    const float* positions = vertices ? vertices->getFixedPositions() : nullptr;
    VyrnVertexArray* targetArray = deformed ? deformed->getPositions() : nullptr;
    if (!positions || !targetArray) {
        return;
    }
    // Float positions in the deformed buffer are written directly, and its float copy is refreshed
    // from them at the end. For any other component type the result goes into the float copy only.
    const bool floatPositions = targetArray->getComponentType() == VyrnVertexArray::kFloat;
    VyrnVertexArray* targetFloats =
        floatPositions ? targetArray : deformed->getFixedPositionsArray();
    float* target = targetFloats ? targetFloats->getDataAs<float>() : nullptr;
    // The source copy, the drawable range and the target may differ in length; the smallest of the
    // three keeps every read and write below inside its array.
    uint32_t count = std::min(vertices->getFixedPositionsArray()->getVertexCount(),
                              vertices->getDrawableVertexCount());
    if (!target) {
        return;
    }
    count = std::min(count, targetFloats->getVertexCount());
    // skinPoint adds to its output, so results of the previous frame must be cleared first.
    std::fill(target, target + 3 * size_t{count}, 0.0f);
    for (uint32_t v = 0; v < count; ++v) {
        skinPoint(v, positions + 3 * v, target + 3 * v);
    }
    const float* normals = vertices->getFixedNormals();
    VyrnVertexArray* normalArray = deformed->getNormals();
    const bool floatNormals =
        normalArray && normalArray->getComponentType() == VyrnVertexArray::kFloat;
    VyrnVertexArray* normalFloats = floatNormals ? normalArray : deformed->getFixedNormalsArray();
    float* targetNormals = normalFloats ? normalFloats->getDataAs<float>() : nullptr;
    if (normals && targetNormals && normalArray) {
        // The count is also held to that of the positions, because each normal needs the skinned
        // position of its own vertex, which the loop above has to have written already.
        const uint32_t normalCount = std::min({count, normalFloats->getVertexCount(),
                                               vertices->getFixedNormalsArray()->getVertexCount()});
        std::fill(targetNormals, targetNormals + 3 * size_t{normalCount}, 0.0f);
        for (uint32_t v = 0; v < normalCount; ++v) {
            // A normal is skinned as the tip of an arrow standing on the vertex, and the skinned
            // position is then subtracted, which cancels the translation. Take position (1,0,0),
            // normal (0,1,0) and a bone turned 90 degrees about z and moved by 5 along x: the
            // position goes to (5,1,0), the tip (1,1,0) to (4,1,0), and the difference is the
            // turned normal (-1,0,0). The length is not restored to 1, so a scaling bone scales
            // the normal.
            const float tip[3] = {positions[3 * v] + normals[3 * v],
                                  positions[3 * v + 1] + normals[3 * v + 1],
                                  positions[3 * v + 2] + normals[3 * v + 2]};
            float* out = targetNormals + 3 * v;
            skinPoint(v, tip, out);
            for (int axis = 0; axis < 3; ++axis) {
                out[axis] -= target[3 * v + axis];
            }
        }
        if (floatNormals) {
            deformed->updateFixedNormals(0, normalCount);
        }
    }
    // With the float copy as target there is nothing to convert back, and only the bounding box
    // has to follow the new positions.
    if (floatPositions) {
        deformed->updateFixedPositions(true);
    } else {
        deformed->updateBoundingBox();
    }
}

// Declares the first influence set only, so a shader fed by this sees at most four bones per
// vertex. The positions are the float copies, which convertVertsToFixed must have made.
void VyrnSkinnedMesh::addSkinned4Attributes(VyrnVertexBuffer* vertices) {
    if (!vertices) {
        return;
    }
    vertices->setAttribute("a_position", vertices->getFixedPositionsArray(), 0, 0);
    if (VyrnVertexArray* texCoords = vertices->getFixedTexCoordsArray(0)) {
        vertices->setAttribute("a_texcoord0", texCoords, 0, 0);
    }
    vertices->setAttribute(VyrnVertexBuffer::bIdStr[0], vertices->getBoneIndices(0), 0, 0);
    vertices->setAttribute(VyrnVertexBuffer::bWStr[0], vertices->getBoneWeights(0), 0, 0);
}

// The uniforms are bound to this mesh, so that matrices change with it without being set again.
// With a null target or source nothing is added, and the new set is deleted.
VyrnShaderUniforms* VyrnSkinnedMesh::addSkinnedUniforms(VyrnShaderAppearance* target,
                                                        VyrnAppearance* source) {
    auto* uniforms = new VyrnShaderUniforms;
    if (!uniforms || !target || !source) {
        delete uniforms;
        return nullptr;
    }
    const int32_t mvp = uniforms->addUniform("mvp_matrix", VyrnShaderVariable::kMat4, 0);
    uniforms->bindUniformValue(mvp, this, kBindModelViewProjection);
    const bool textured = source->getTextureCount() > 0;
    // The switch is declared even without a texture, so the shader can test it; the sampler is
    // declared only when there is a texture to give it.
    const int32_t enable = uniforms->addUniform("enable_tex[0]", VyrnShaderVariable::kBool, 0);
    uniforms->setUniformValue(enable, textured ? 1 : 0);
    if (textured) {
        const int32_t sampler = uniforms->addUniform("tex_0", VyrnShaderVariable::kSampler2D, 0);
        uniforms->setUniformValue(sampler, static_cast<VyrnTexture*>(source->getTexture(0)));
    }
    // The array is sized by the bones present now, so the bones should be set before this is
    // called.
    const auto boneCount = static_cast<int32_t>(mBones.size());
    const int32_t bones = uniforms->addUniform("bones", VyrnShaderVariable::kMat4, boneCount);
    // The first palette goes in before the binding, which a value set after it would end.
    uniforms->setUniformValueArray(bones, mPalette.data(), boneCount);
    uniforms->bindUniformValue(bones, this, kBindBones);
    target->addShaderUniforms(uniforms);
    target->setPolygonMode(source->getPolygonMode());
    return uniforms;
}

// Skinning runs before the visitor sees the mesh, so that it finds the current palette or deformed
// vertices. A valid mesh that could not be finalized is still handed over.
void VyrnSkinnedMesh::draw(VyrnVisitor* visitor, const VyrnTransform* transform) {
    update_skin();
    if (!mValid || !getVertexBuffer()) {
        return;
    }
    visitor->drawSkinnedMesh(this);
    updateBillboardsPosition(getWorldTransform().elements(), visitor, transform);
}

// The skeleton is held through mSkeleton, so the mesh passes the traversal on to it after its own
// part. Switching off rendering for the mesh hides whatever hangs on the skeleton as well.
void VyrnSkinnedMesh::preRender(bool visible, const VyrnTransform* transform, float alpha) {
    visible = visible && isRenderingEnabled();
    VyrnMesh::preRender(visible, transform, alpha);
    if (!mSkeleton) {
        return;
    }
    if (!transform) {
        mSkeleton->preRender(visible, nullptr, alpha);
        return;
    }
    // The skeleton's own transform applies first and the one handed down after it, which is why
    // `transform` is multiplied from the left.
    VyrnTransform filed;
    mSkeleton->getCompositeTransform(&filed);
    filed.preMultiply(transform);
    mSkeleton->preRender(visible, &filed, alpha);
}

// The mesh goes first because it is the skeleton's parent, and world transforms build on those of
// the parent.
void VyrnSkinnedMesh::updateWorldTransform() {
    VyrnMesh::updateWorldTransform();
    if (mSkeleton) {
        mSkeleton->updateWorldTransform();
    }
    setTransformUpToDate(true);
}

// The smaller validity wins, so that the caller comes back when the first of the two expires: 100
// for the mesh and 40 for the skeleton give 40. A mesh without vertices returns before its
// skeleton is animated.
int32_t VyrnSkinnedMesh::applyAnimation(int32_t worldTime) {
    int32_t validity = VyrnMesh::applyAnimation(worldTime);
    const VyrnVertexBuffer* vertices = getVertexBuffer();
    if (!vertices || vertices->getVertexCount() == 0) {
        return validity;
    }
    if (!mFinalized) {
        finalize();
    }
    if (mSkeleton) {
        validity = std::min(validity, mSkeleton->applyAnimation(worldTime));
    }
    return validity;
}

VyrnObject3D* VyrnSkinnedMesh::doFind(int32_t userID) {
    VyrnObject3D* found = VyrnMesh::doFind(userID);
    return found ? found : findIn(mSkeleton, userID);
}

void VyrnSkinnedMesh::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnMesh::doFindAll(type, found);
    findAllIn(mSkeleton, type, found);
}

// The match rests on the user ID alone, looked up in this mesh's own skeleton. Without a skeleton
// or a match the result is null, and copy leaves that place empty.
VyrnNode* VyrnSkinnedMesh::findCounterpart(VyrnNode* bone) const {
    VyrnObject3D* found = bone && mSkeleton ? mSkeleton->find(bone->getUserID()) : nullptr;
    return found ? found->getNodeObject() : nullptr;
}

// The source must be a skinned mesh, and this mesh must already have its own skeleton, since the
// source's bones are replaced by their counterparts in it. Each bone keeps its number, because the
// influence arrays are shared, not renumbered.
void VyrnSkinnedMesh::copy(VyrnObject3D* source) {
    VyrnMesh::copy(source);
    auto* mesh = static_cast<VyrnSkinnedMesh*>(source);
    const uint32_t count = mesh->mBones.size();
    VyrnBuffer<VyrnNode*> bones;
    if (!bones.allocateZeroed(count)) {
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        bones[i] = findCounterpart(mesh->mBones[i]);
    }
    if (!setBones(bones.data(), count)) {
        return;
    }
    // setBones has just taken the present pose as bind pose. The source may be in the middle of an
    // animation, so its real bind poses are put in place of that.
    for (uint32_t i = 0; i < count; ++i) {
        if (mBones[i]) {
            setBindPoseAt(i, mesh->mBindPoses[i].pose);
        }
    }
    // Only the pointers are taken over. mOwnsFirstSet stays false on this side, so the destructor
    // of a duplicate does not delete the arrays.
    for (uint32_t set = 0; set < kInfluenceSets; ++set) {
        mBoneIndices[set] = mesh->mBoneIndices[set];
        mBoneWeights[set] = mesh->mBoneWeights[set];
    }
}

// The skeleton is duplicated first, because copy looks for the new bones in it. If the mesh itself
// cannot be allocated, nothing else refers to the new skeleton and it is deleted here.
VyrnObject3D* VyrnSkinnedMesh::createDuplicate() {
    VyrnObject3D* skeletonCopy = mSkeleton ? mSkeleton->createDuplicate() : nullptr;
    auto* skeleton = static_cast<VyrnGroup*>(skeletonCopy);
    auto* duplicate = skeleton ? new VyrnSkinnedMesh(0, 0, skeleton) : new VyrnSkinnedMesh;
    if (!duplicate) {
        delete skeleton;
        return nullptr;
    }
    duplicate->copy(this);
    // Forces finalize to run for the duplicate, so that it prepares its own deformed vertex
    // buffer.
    duplicate->mFinalized = false;
    duplicate->update_skin();
    return duplicate;
}

void VyrnSkinnedMesh::updateDuplicateReferences() {
    VyrnMesh::updateDuplicateReferences();
    if (mSkeleton) {
        mSkeleton->updateDuplicateReferences();
    }
}

void VyrnSkinnedMesh::clearDuplicateReferences() {
    VyrnMesh::clearDuplicateReferences();
    if (mSkeleton) {
        mSkeleton->clearDuplicateReferences();
    }
}

// Adds to the counter without resetting it, so the caller chooses the start. A child of another
// type is not entered, and groups below it are not counted: a group holding one group and one
// plain mesh adds 2.
void findNumGroups(VyrnGroup* group, uint32_t* counter, Object3DType type) {
    ++*counter;
    for (VyrnNode* child : group->getChildren()) {
        const Object3DType childType = child->getType();
        const bool counted = childType == Object3DType::kAnchor ||
                             childType == Object3DType::kGroup || childType == type;
        if (VyrnGroup* nested = counted ? child->getGroupObject() : nullptr) {
            findNumGroups(nested, counter, type);
        }
    }
}

// Records

bool VyrnSkinnedMesh::readSkeleton(VyrnRecordReader& reader, bool required) {
    VyrnGroup* skeleton = nullptr;
    // The M3G record must name a skeleton, while the other format may leave it out; the mesh then
    // loads without one.
    if (required ? !reader.readRequired(skeleton) : !reader.readOptional(skeleton)) {
        return false;
    }
    if (!skeleton) {
        return true;
    }
    // A skeleton that holds this mesh would make the tree a cycle.
    if (skeleton->getParent() || skeleton->getType() == Object3DType::kWorld ||
        isChildOf(skeleton)) {
        return reader.fail(kErrSkeletonTaken);
    }
    takeSkeleton(skeleton);
    return true;
}

bool VyrnSkinnedMesh::readInfluenceSets(VyrnRecordReader& reader) {
    for (uint32_t set = 0; set < kInfluenceSets; ++set) {
        VyrnVertexArray* weights = nullptr;
        VyrnVertexArray* indices = nullptr;
        // Weights precede indices in the record. Both references are read for every set, even an
        // absent one, to keep the stream in step.
        if (!reader.readOptional(weights) || !reader.readOptional(indices)) {
            return false;
        }
        if (!weights && !indices) {
            continue;
        }
        // Without a vertex buffer the mesh keeps the arrays, and there is nothing to skin; nor is
        // there with only one of the set's arrays.
        if (!getVertexBuffer() || !weights || !indices) {
            mBoneIndices[set] = indices;
            mBoneWeights[set] = weights;
        } else if (!setBoneInfluences(indices, weights, set, set == kInfluenceSets - 1)) {
            return reader.fail();
        }
    }
    return reader.ok();
}

bool VyrnSkinnedMesh::readBones(VyrnRecordReader& reader) {
    VyrnStreamIterator& stream = reader.stream();
    const uint32_t count = stream.loadUInt32();
    // Each bone takes a 4-byte reference and its matrix. Asking for the whole amount first keeps a
    // corrupt count from causing a huge allocation.
    if (!reader.ok() || !stream.require(count, 4 + kMatrixFloats * 4)) {
        return false;
    }
    if (!allocateBones(count)) {
        return reader.fail(kErrOutOfMemory);
    }
    for (uint32_t i = 0; i < count; ++i) {
        VyrnNode* bone = nullptr;
        reader.readOptional(bone);
        float matrix[kMatrixFloats];
        stream.loadMatrix(matrix);
        // One test covers both the reference and the matrix. The matrix is read even for an absent
        // bone, so that the next entry starts at the right byte.
        if (!reader.ok()) {
            return false;
        }
        if (!placeBone(i, bone)) {
            return reader.fail(kErrOutOfMemory);
        }
        // A matrix without an inverse is not treated as a loading error; the bone keeps the
        // identity pose from allocateBones.
        if (bone) {
            setBindPoseAt(i, VyrnTransform(matrix));
        }
    }
    return reader.ok();
}

void VyrnSkinnedMesh::bindBoneAttributes() {
    VyrnVertexBuffer* vertices = getVertexBuffer();
    for (uint32_t set = 0; vertices && set < kInfluenceSets; ++set) {
        // An absent set stays unbound: a constant weight would pull every vertex to bone 0.
        if (mBoneIndices[set] && mBoneWeights[set]) {
            vertices->setAttribute(VyrnVertexBuffer::bIdStr[set], mBoneIndices[set], 0, 0);
            vertices->setAttribute(VyrnVertexBuffer::bWStr[set], mBoneWeights[set], 0, 0);
        }
    }
}

// Connects shaders that came with the loaded appearances to this mesh's palette. In each shader
// appearance the first uniform set that declares `bones` is used. As in addSkinnedUniforms, the
// value goes in before the binding.
void VyrnSkinnedMesh::bindBoneUniforms() {
    for (uint32_t slot = 0; slot < getAppearanceCount(); ++slot) {
        VyrnAppearanceBase* appearance = getAppearance(slot);
        if (!appearance || appearance->getType() != Object3DType::kShaderAppearance) {
            continue;
        }
        auto* shaderAppearance = static_cast<VyrnShaderAppearance*>(appearance);
        for (VyrnShaderUniforms* uniforms : shaderAppearance->getShaderUniforms()) {
            const int32_t id = uniforms->getUniformID("bones");
            if (id >= 0) {
                uniforms->setUniformValueArray(id, mPalette.data(),
                                               static_cast<int32_t>(mBones.size()));
                uniforms->bindUniformValue(id, this, kBindBones);
                break;
            }
        }
    }
}

// The reads are chained in the order of the record, and the first failure stops them. The uniforms
// are bound after readBones because they take the palette and its size from it.
bool VyrnSkinnedMesh::loadMy(VyrnMyLoader* loader) {
    if (!VyrnMesh::loadMy(loader) || !readSkeleton(*loader, false) || !readInfluenceSets(*loader) ||
        !readBones(*loader)) {
        return false;
    }
    bindBoneAttributes();
    bindBoneUniforms();
    finalize();
    if (mFinalized) {
        deformVertices();
    }
    return loader->ok();
}

// Turns the bone references of an M3G record, each a bone, a vertex range and a weight, into
// per-vertex indices and weights. load must have created both arrays of the first set. Bones are
// numbered by first appearance, so references to A, B and A use the numbers 0, 1 and 0.
bool VyrnSkinnedMesh::readTransformReferences(VyrnRecordReader& reader) {
    VyrnStreamIterator& stream = reader.stream();
    const int32_t count = stream.loadInt32();
    // Each reference takes 16 bytes: bone, first vertex, vertex count and weight, 4 bytes each.
    if (!reader.ok() || count < 0 || !stream.require(uint32_t(count), 16)) {
        return reader.fail();
    }
    const uint32_t vertexCount = mBoneWeights[0]->getVertexCount();
    auto* weights = mBoneWeights[0]->getDataAs<float>();
    auto* indices = mBoneIndices[0]->getDataAs<float>();
    VyrnStl_Vector<VyrnNode*> bones;
    for (int32_t i = 0; i < count; ++i) {
        VyrnNode* bone = nullptr;
        if (!reader.readRequired(bone, kErrUnresolvedBone)) {
            return false;
        }
        const uint32_t first = stream.loadUInt32();
        const uint32_t vertices = stream.loadUInt32();
        const int32_t weight = stream.loadInt32();
        if (!reader.ok()) {
            return false;
        }
        // A weight of zero would look like a free place in the search below, and a negative one
        // would make skinPoint treat the vertex as not skinned.
        if (weight <= 0) {
            return reader.fail(kErrBadBoneWeight);
        }
        if (vertices < 1 || vertices == UINT32_MAX) {
            return reader.fail(kErrBadBoneVertexCount);
        }
        if (first == UINT32_MAX) {
            return reader.fail(kErrBadBoneFirstVertex);
        }
        // The sum is formed in 64 bits, since two large 32-bit values could wrap and pass. A first
        // vertex of 65530 passes with 5 vertices and fails with 6. After this test the 32-bit sum
        // below cannot wrap.
        if (uint64_t{first} + vertices > kLastM3GVertex) {
            return reader.fail(kErrBoneVerticesBeyondLimit);
        }
        int32_t number = bones.indexOf(bone);
        if (number < 0) {
            if (!bones.push_back(bone)) {
                return reader.fail(kErrOutOfMemory);
            }
            number = static_cast<int32_t>(bones.size() - 1);
        }
        // Vertices beyond the buffer have no place to take the influence.
        const uint32_t end = std::min(first + vertices, vertexCount);
        for (uint32_t v = first; v < end; ++v) {
            float* w = weights + 4 * v;
            float* b = indices + 4 * v;
            // A zero weight marks a free place, so the arrays must start out as zeros. A bone that
            // the vertex already has gets its weight replaced, and a fifth different bone finds no
            // place and is left out.
            for (uint32_t k = 0; k < VyrnVertexBuffer::kBonesPerSlot; ++k) {
                if (w[k] == 0.0f || b[k] == static_cast<float>(number)) {
                    w[k] = static_cast<float>(weight);
                    b[k] = static_cast<float>(number);
                    break;
                }
            }
        }
    }
    // Every bone keeps its number; one that no transform reaches stays at the identity.
    return setBones(bones.data(), bones.size()) || reader.fail(kErrOutOfMemory);
}

// The influence arrays are sized by the vertex count, so the base class has to load the vertex
// buffer first. They belong to the mesh while the record is being read and pass to the vertex
// buffer once it has accepted them.
bool VyrnSkinnedMesh::load(VyrnLoader* loader) {
    if (!VyrnMesh::load(loader)) {
        return false;
    }
    const uint32_t vertexCount = getVertexBuffer()->getVertexCount();
    mBoneWeights[0] = VyrnVertexArray::create(vertexCount, 4, VyrnVertexArray::kFloat);
    mBoneIndices[0] = VyrnVertexArray::create(vertexCount, 4, VyrnVertexArray::kFloat);
    // Set before the allocations are checked, so that after any failure from here on the
    // destructor frees whichever array was made.
    mOwnsFirstSet = true;
    if (!mBoneWeights[0] || !mBoneIndices[0]) {
        return loader->fail(kErrOutOfMemory);
    }
    if (!readSkeleton(*loader, true) || !readTransformReferences(*loader)) {
        return false;
    }
    VyrnVertexBuffer* vertices = getVertexBuffer();
    if (!vertices->setBoneInfluences(mBoneIndices[0], mBoneWeights[0], 0, true)) {
        return loader->fail();
    }
    // They describe the buffer's vertices, and go with it rather than with one of its meshes.
    vertices->adopt(mBoneIndices[0]);
    vertices->adopt(mBoneWeights[0]);
    // From here the vertex buffer deletes the arrays; with the flag still set, the destructor
    // would delete them a second time.
    mOwnsFirstSet = false;
    mDeformationPending = true;
    finalize();
    if (mFinalized) {
        deformVertices();
    }
    return loader->ok();
}
