/*
 * Keeps one loaded model as a list of objects, a look-up by user id and a root group, and makes
 * duplicates of it. Duplicating copies the node tree first; the new nodes are then listed, put in
 * the source's order and indexed. That second step reads the duplicated instance held by the
 * source nodes, so it has to follow the tree copy directly. Freeing leaves an empty name and a
 * null root, which is how the record shows that it holds no model.
 */
#include "Animation/VyrnModelInfo.h"

#include <algorithm>
#include <cmath>

#include "Geometry/VyrnSkinnedMesh.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnGroup.h"

namespace {

bool countsTowardsHeight(Object3DType type) {
    return type == Object3DType::kMesh || type == Object3DType::kSkinnedMesh ||
           type == Object3DType::kMySkinnedMesh;
}

/// Appends the nodes that duplicating `node` made along with it.
bool listDescendants(VyrnNode& node, VyrnObjectList& found) {
    // A null child counts as success, so false comes from a failed push_back and ends the whole
    // walk. A child is listed before its own descendants; the starting node itself is not listed.
    const auto list = [&found](VyrnNode* child) {
        return !child || (found.push_back(child) && listDescendants(*child, found));
    };
    if (const VyrnGroup* group = node.getGroupObject()) {
        return std::all_of(group->getChildren().begin(), group->getChildren().end(), list);
    }
    const auto* skinned = dynamic_cast<VyrnSkinnedMesh*>(&node);
    return !skinned || list(skinned->getSkeleton());
}

} // namespace

void VyrnModelInfo::free() {
    setRoot(nullptr, false);
    mObjectsByID.clear();
    deleteObjects(mObjects);
    mCurrentClip = nullptr;
    mName.clear();
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::existing()) {
        graphics->getRenderingOrder().resetRenderList();
    }
}

void VyrnModelInfo::setRoot(VyrnGroup* root, bool owned) {
    // Setting the same root again deletes nothing, so ownership alone can be switched.
    if (mOwnsRoot && mRoot != root) {
        delete mRoot;
    }
    mRoot = root;
    mOwnsRoot = owned;
}

bool VyrnModelInfo::disconnectAllClipsFromModel() {
    if (isEmpty()) {
        return false;
    }
    for (VyrnObject3D* object : mObjects) {
        object->removeAnimationTracks();
    }
    return true;
}

float VyrnModelInfo::getHeight() const {
    // Both start at 0, so the span takes in height 0 even if no mesh reaches it. A single mesh
    // with centre 1 and radius 2 gives top 3 and bottom -1, so 4; without meshes the result is 0.
    float top = 0;
    float bottom = 0;
    for (VyrnObject3D* object : mObjects) {
        if (countsTowardsHeight(object->getType())) {
            VyrnNode* node = object->getNodeObject();
            float center[3] = {};
            node->getCenter(center);
            top = std::max(top, std::fabs(center[1]) + node->getRadius());
            bottom = std::min(bottom, std::fabs(center[1]) - node->getRadius());
        }
    }
    return top - bottom;
}

VyrnModelInfo* VyrnModelInfo::createDuplicate() {
    markCurrentMesh();
    VyrnModelInfo* duplicate = mRoot ? new VyrnModelInfo : nullptr;
    if (!duplicate) {
        return nullptr;
    }
    // The name has to be set before the tracks are taken off below, since
    // disconnectAllClipsFromModel does nothing on a record with an empty name.
    duplicate->mName = mName;
    duplicate->mFolder = mFolder;
    duplicate->setRoot(static_cast<VyrnGroup*>(mRoot->duplicate()), true);
    if (!duplicate->mRoot || !duplicate->adoptCopiesOf(mObjects)) {
        delete duplicate;
        return nullptr;
    }
    duplicate->disconnectAllClipsFromModel();
    return duplicate;
}

bool VyrnModelInfo::adoptCopiesOf(const VyrnObjectList& sources) {
    if (!listDescendants(*mRoot, mObjects)) {
        return false;
    }
    // Into file order, which decides who answers to an id that several have.
    VyrnObject3D** unsorted = mObjects.begin();
    // Copies before `unsorted` are in place, and the search starts after them. With sources A, B,
    // C and copies listed as C, A, B, the swaps give A, C, B and then A, B, C. A source that is no
    // node, or whose copy is not in the list, moves nothing.
    for (VyrnObject3D* source : sources) {
        if (const VyrnNode* node = source->getNodeObject()) {
            VyrnObject3D** copy =
                std::find(unsorted, mObjects.end(), node->getDuplicatedInstance());
            if (copy != mObjects.end()) {
                std::iter_swap(unsorted++, copy);
            }
        }
    }
    return indexObjects();
}

void VyrnModelInfo::markCurrentMesh() {
    if (!mObjects.empty() && mObjects[0]->getType() == Object3DType::kCurrentMesh) {
        mObjects[0]->setUserID(static_cast<int32_t>(kCurrentMeshUserID));
    }
}

bool VyrnModelInfo::indexObjects() {
    return std::all_of(mObjects.begin(), mObjects.end(), [this](VyrnObject3D* object) {
        const auto userID = static_cast<uint32_t>(object->getUserID());
        // An id that is already taken keeps its first object and is no failure; the result is
        // false only if the id cannot be found after the insertion either.
        return mObjectsByID.insert(userID, object) || find(userID);
    });
}
