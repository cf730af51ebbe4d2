/*
 * Answers questions about single objects by id and carries out moves on them. Moves change the
 * object at once but merely mark the world transforms stale through OnObjectMoved; the next query
 * that goes through FindUpdatedNode brings them up to date. Rotations also leave a trace in the
 * object's transformation state, which is created on demand.
 */
#include <algorithm>

#include "Core/VyrnNumeric.h"
#include "Geometry/dorv_IGeometryObject.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Player/dorv_Log.h"
#include "Render/VyrnGLRenderState.h"
#include "Scene/VyrnWorld.h"
#include "Scene/dorv_SceneModel.h"
#include "Scene/dorv_TransformationState.h"
#include "Scene/dorv_VYRN_Utils.h"

namespace {

// The target must have room for kElementCount floats.
void copyElements(const VyrnTransform& transform, float* matrix) {
    std::copy_n(transform.elements(), VyrnTransform::kElementCount, matrix);
}

bool spans(vexo_int32 start, vexo_int32 length, vexo_int32 value) {
    // Both ends count: start 10 and length 5 accept 10 to 15. The sum is made in 64 bits because a
    // start near the 32-bit maximum would overflow.
    return value >= start && value <= int64_t{start} + length;
}

} // namespace

VyrnNode* dorv_SceneModel::FindUpdatedNode(int id) {
    // Many moves between two queries cost one update. Without a world the flag stays set, so the
    // update is still due once there is one.
    if (mTransformsStale && mWorld != nullptr) {
        mWorld->updateWorldTransform();
        mTransformsStale = false;
    }
    return dorv_VYRN_Utils::FindNode(mWorld, id);
}

dorv_Result dorv_SceneModel::GetObjectWorldTransform(int id, float* matrix) {
    const VyrnNode* node = FindUpdatedNode(id);
    if (node == nullptr) {
        return dorv_OBJECT_NOT_FOUND;
    }
    copyElements(node->getWorldTransform(), matrix);
    return dorv_OK;
}

dorv_Result dorv_SceneModel::GetObjectMvpMatrix(int id, float* matrix) {
    const VyrnNode* node = FindUpdatedNode(id);
    if (node == nullptr) {
        return dorv_OBJECT_NOT_FOUND;
    }
    const VyrnRenderState* state = VyrnGLRenderState::Instance();
    VyrnTransform product = state->getProjection();
    // Gives projection * view * world, so a point is taken through the world transform first. The
    // result is transposed before copying, so its element order differs from that of
    // GetObjectWorldTransform.
    product *= state->getView();
    product *= node->getWorldTransform();
    product.transpose();
    copyElements(product, matrix);
    return dorv_OK;
}

dorv_Result dorv_SceneModel::GetObjectCenter3D(int id, dorv_MathVector3D& center) {
    VyrnNode* node = FindUpdatedNode(id);
    if (node == nullptr) {
        return dorv_OBJECT_NOT_FOUND;
    }
    const Point3D<float> point =
        node->getWorldTransform().transformPoint(Point3D<float>::from(node->getCenter()));
    center = {point.x, point.y, point.z};
    return dorv_OK;
}

dorv_Result dorv_SceneModel::GetObjectBoundingBox2D(int id, vexo_Rect* rect) {
    if (rect == nullptr) {
        return dorv_NULL_ARGUMENT;
    }
    // Looked up before the geometry table is asked, so the world is current even when the geometry
    // object supplies the box. A missing node is an error just when that object gives no answer.
    VyrnNode* node = FindUpdatedNode(id);
    dorv_IGeometryObject* object = mGeometry.find(id);
    if (object != nullptr && object->GetObjectBoundingBox2D(rect)) {
        return dorv_OK;
    }
    if (node == nullptr) {
        return dorv_OBJECT_NOT_FOUND;
    }
    return dorv_VYRN_Utils::GetObjectBoundingBox2D(node, GetCamera(), rect) ? dorv_OK : dorv_ERROR;
}

dorv_Result dorv_SceneModel::SetRotationObject3D(int id, float angle,
                                                 const dorv_MathVector3D& axis) {
    // Moves use the plain lookup, since changing an object's own transform does not need current
    // world transforms.
    VyrnTransformable* object = dorv_VYRN_Utils::FindTransformable(mWorld, id);
    if (object == nullptr) {
        return dorv_OBJECT_NOT_FOUND;
    }
    object->setOrientation(angle, axis.x, axis.y, axis.z);
    // The orientation is replaced, so the recorded rotation is reset, whereas RotateObject3D adds
    // to the orientation and records the step with its time. If no record can be made, the object
    // still turns.
    if (dorv_TransformationState* state = GetTransformationState(id)) {
        state->Zero();
    }
    OnObjectMoved();
    return dorv_OK;
}

dorv_Result dorv_SceneModel::RotateObject3D(int id, float angle, const dorv_MathVector3D& axis) {
    VyrnTransformable* object = dorv_VYRN_Utils::FindTransformable(mWorld, id);
    if (object == nullptr) {
        return dorv_OBJECT_NOT_FOUND;
    }
    object->preRotate(angle, axis.x, axis.y, axis.z);
    if (dorv_TransformationState* state = GetTransformationState(id)) {
        state->SetRotation(vexo_get_uptime_ms(), angle, axis);
    }
    OnObjectMoved();
    return dorv_OK;
}

dorv_Result dorv_SceneModel::TransformObject3D(int id, const float* matrix) {
    VyrnTransformable* object = dorv_VYRN_Utils::FindTransformable(mWorld, id);
    if (object == nullptr) {
        return dorv_OBJECT_NOT_FOUND;
    }
    const VyrnTransform transform(matrix);
    object->setTransform(&transform);
    OnObjectMoved();
    return dorv_OK;
}

void dorv_SceneModel::OnObjectMoved() {
    mTransformsStale = true;
    NotifyGLChanges();
}

dorv_TransformationState* dorv_SceneModel::GetTransformationState(int id) {
    if (dorv_TransformationState* state = mTransformStates.find(id)) {
        return state;
    }
    auto* state = NativeNew<dorv_TransformationState>();
    if (state == nullptr || !mTransformStates.insert(id, state)) {
        NativeDelete(state);
        return nullptr;
    }
    state->SetGeometryId(id);
    return state;
}

bool dorv_SceneModel::IsRectOnTextureHit(unsigned long meshId, float u, float v, vexo_Rect rect) {
    // The texel is worked out once per mesh and (u, v), so testing the same point against several
    // rectangles skips the texture lookup.
    if (meshId != mLastHit.meshId || u != mLastHit.u || v != mLastHit.v) {
        if (VyrnMesh* mesh = mMeshes.find(static_cast<long>(meshId))) {
            const VyrnTexture2D* texture = dorv_VYRN_Utils::GetTexture2d(mesh, 0, 0);
            const VyrnImage2D* image = texture != nullptr ? texture->getImage() : nullptr;
            if (image == nullptr) {
                return false;
            }
            // On an image 256 wide, u = 0.5 gives x = 128, which a rectangle with x 100 and width
            // 28 still includes.
            mLastHit = {meshId, u, v, saturate(static_cast<float>(image->getWidth()) * u),
                        saturate(static_cast<float>(image->getHeight()) * v)};
        } else {
            VEXO_LOG_ERROR(kSceneLogTag, kLogScene, "MeshID not found");
        }
    }
    return spans(rect.x, rect.width, mLastHit.x) && spans(rect.y, rect.height, mLastHit.y);
}
