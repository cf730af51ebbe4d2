/*
 * Keeps an ordered list of children and carries each pass, such as animation, placement,
 * rendering, picking and loading, down the tree by recursion. A child that leaves through vacate
 * only has its slot nulled and counted in mVacated; children() closes the gaps and renumbers the
 * rest, so code that walks the list goes through it first. List and child must agree: each child
 * keeps its parent in mHolder and its slot in mChildSlot. Both pick overloads bring the world
 * transforms up to date and then search with re_pick.
 */
#include "Scene/VyrnGroup.h"

#include <algorithm>

#include "Geometry/VyrnBoundingVolume.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnMatrixFunctions.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnRenderingOrder.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnRayIntersection.h"

namespace {

/// Bytes that the extended M3G variant puts after the children, which mean nothing here.
constexpr uint32_t kExtendedGroupBytes = 9;

// The types that re_pick casts to VyrnGroup and descends into. Any other node, an anchor included,
// goes to pick_node as a whole.
bool recursesForPicking(Object3DType type) {
    return type == Object3DType::kGroup || type == Object3DType::kWorld;
}

// Every type accepted here must derive from VyrnGroup, since checkDescendant casts on the strength
// of it. A world is not among them.
bool isSearchedGroup(Object3DType type) {
    return type == Object3DType::kGroup || type == Object3DType::kAnchor ||
           type == Object3DType::kJointCluster;
}

bool isNestedAnchor(Object3DType type) {
    return type == Object3DType::kAnchor || type == Object3DType::kJointCluster;
}

} // namespace

VyrnGroup::VyrnGroup() {
    setType(Object3DType::kGroup, "GROUP");
}

// The children outlive the group, so they must lose their pointer to it. Going through children()
// keeps null slots out of the loop.
VyrnGroup::~VyrnGroup() {
    for (VyrnNode* child : children()) {
        child->mHolder = nullptr;
        child->mUpToDate = false;
    }
    mSlots.reset();
}

// Moves the remaining children forward in place, keeping their order: A, null, C becomes A, C, and
// C learns that its slot is now 1. As this can shift and shorten the list, a loop over the
// children must not remove one and then call anything that comes back here.
VyrnStl_Vector<VyrnNode*>& VyrnGroup::children() const {
    if (mVacated == 0) {
        return mSlots;
    }
    uint32_t kept = 0;
    for (uint32_t i = 0; i < mSlots.size(); ++i) {
        if (VyrnNode* child = mSlots[i]) {
            child->mChildSlot = kept;
            mSlots[kept++] = child;
        }
    }
    mSlots.resize(kept);
    mVacated = 0;
    return mSlots;
}

void VyrnGroup::renumberFrom(uint32_t first) {
    for (uint32_t i = first; i < mSlots.size(); ++i) {
        mSlots[i]->mChildSlot = i;
    }
}

// Tries the slot the child remembers first, which avoids a search, and falls back to one when
// another node or none is found there.
bool VyrnGroup::vacate(VyrnNode* child) {
    uint32_t slot = child->mChildSlot;
    if (slot >= mSlots.size() || mSlots[slot] != child) {
        const int32_t index = mSlots.indexOf(child);
        if (index < 0) {
            return false;
        }
        slot = static_cast<uint32_t>(index);
    }
    // Nulling the slot leaves the slot numbers of the other children true. From A, B, C, removing
    // B leaves A, null, C with mVacated at 1; removing C next drops both trailing slots and brings
    // mVacated back to 0.
    mSlots[slot] = nullptr;
    ++mVacated;
    // Gaps at the end cost nothing to drop.
    while (!mSlots.empty() && !mSlots.back()) {
        mSlots.pop_back();
        --mVacated;
    }
    return true;
}

bool VyrnGroup::addChild(VyrnNode* node, int32_t /*index*/) {
    if (!node) {
        return false;
    }
    if (holds(node)) {
        return true;
    }
    // Room is reserved before the node is adopted, so that running out of memory cannot leave it
    // with a parent whose list lacks it.
    if (!mSlots.reserve(mSlots.size() + 1) || !adopt(node)) {
        return false;
    }
    // The size counts vacated slots too, as mChildSlot is an index into the raw list until
    // children() closes the gaps.
    node->mChildSlot = mSlots.size();
    mSlots.push_back(node);
    return true;
}

// Clears the child's side of the link only; taking it out of mSlots is up to the caller.
void VyrnGroup::dropChild(VyrnNode* child) {
    child->mHolder = nullptr;
    child->mUpToDate = false;
}

void VyrnGroup::removeChild(VyrnNode* node) {
    if (!node) {
        return;
    }
    // This test precedes the one for membership, so a bone held by some other group records the
    // error too.
    if (node->isDescendantOfType(Object3DType::kSkinnedMesh)) {
        setLastError(kErrChildIsBone);
        return;
    }
    if (!holds(node) || !vacate(node)) {
        return;
    }
    dropChild(node);
    node->leaveRenderList();
}

void VyrnGroup::removeChildFast(VyrnNode* node) {
    if (node && holds(node) && vacate(node)) {
        dropChild(node);
    }
}

// The range counts children, not slots, hence the call to children() first. A negative `last`
// needs no test of its own, as it is either below `first` or comes with a negative `first`.
void VyrnGroup::removeChildrens(int32_t first, int32_t last) {
    VyrnStl_Vector<VyrnNode*>& list = children();
    if (first < 0 || first > last || static_cast<uint32_t>(last) >= list.size()) {
        return;
    }
    // Going backwards keeps the indices still to be removed valid. For 1 to 2 of A, B, C, D, first
    // C goes, then B, and D is renumbered from 3 to 1.
    for (int32_t i = last; i >= first; --i) {
        VyrnNode* child = list[static_cast<uint32_t>(i)];
        list.removeAt(static_cast<uint32_t>(i));
        dropChild(child);
    }
    renumberFrom(static_cast<uint32_t>(first));
}

// Sorts the children into two lists before changing anything, so a failed allocation leaves the
// group as it was. A negative count is taken as no types, which removes nothing.
void VyrnGroup::removeByType(const Object3DType* types, int32_t count, bool destroy) {
    const Object3DType* typesEnd = types + std::max(count, 0);
    VyrnStl_Vector<VyrnNode*> kept;
    if (!kept.reserve(children().size())) {
        return;
    }
    VyrnStl_Vector<VyrnNode*> removed;
    // The call to children() above has closed the gaps, so mSlots holds no null here.
    for (VyrnNode* child : mSlots) {
        const bool matches = std::find(types, typesEnd, child->getType()) != typesEnd;
        if (!(matches ? removed : kept).push_back(child)) {
            return;
        }
    }
    mSlots.swap(kept);
    renumberFrom(0);
    // By now the list no longer holds these children, and each loses its parent pointer before it
    // is deleted, so its destructor finds no way back to this group.
    for (VyrnNode* child : removed) {
        dropChild(child);
        if (destroy) {
            delete child;
        }
    }
    // Give back storage that the remaining children no longer need.
    const uint32_t slots = (mSlots.size() / VyrnStl_Vector<VyrnNode*>::kBlockSlots + 1) *
                           VyrnStl_Vector<VyrnNode*>::kBlockSlots;
    VyrnStl_Vector<VyrnNode*> smaller;
    // If the smaller block cannot be had, the group just keeps its larger one. The reserve also
    // covers every push_back below.
    if (slots < mSlots.capacity() && smaller.reserve(mSlots.size())) {
        for (VyrnNode* child : mSlots) {
            smaller.push_back(child);
        }
        mSlots.swap(smaller);
    }
}

// A direct child of any type is found, but nothing beneath a child whose type isSearchedGroup
// turns down.
bool VyrnGroup::checkDescendant(const VyrnNode* node) const {
    for (VyrnNode* child : children()) {
        if (child == node) {
            return true;
        }
        if (isSearchedGroup(child->getType()) &&
            static_cast<const VyrnGroup*>(child)->checkDescendant(node)) {
            return true;
        }
    }
    return false;
}

bool VyrnGroup::checkAncestor(const VyrnNode* node) const {
    if (!getParent()) {
        return false;
    }
    return node == this || isChildOf(node);
}

// The order matters: animation may change the transforms that the second pass combines, and
// deformation follows once the nodes are placed.
void VyrnGroup::update(int32_t worldTime) {
    applyAnimation(worldTime);
    updateWorldTransform();
    applyDeformation();
}

bool VyrnGroup::isSyncronized() const {
    if (!isTransformUpToDate() || !isCompositeValid()) {
        return false;
    }
    for (const VyrnNode* child : children()) {
        const Object3DType type = child->getType();
        // Only groups and worlds are asked about their subtrees; any other child, an anchor
        // included, answers with its own two flags.
        const bool synchronised = type == Object3DType::kGroup || type == Object3DType::kWorld
                                      ? static_cast<const VyrnGroup*>(child)->isSyncronized()
                                      : child->isCompositeValid() && child->isTransformUpToDate();
        if (!synchronised) {
            return false;
        }
    }
    return true;
}

void VyrnGroup::removeTreeAnimationTracks() {
    for (VyrnNode* child : children()) {
        if (isNestedAnchor(child->getType())) {
            static_cast<VyrnGroup*>(child)->removeTreeAnimationTracks();
        }
    }
    removeAnimationTracks();
}

// The result is the shortest validity in the subtree: 500 for the group with 200 and 800 for its
// children gives 200. An inactive group answers kValidForever so as not to shorten that of its
// parent.
int32_t VyrnGroup::applyAnimation(int32_t worldTime) {
    if (!isActive()) {
        return kValidForever;
    }
    int32_t validity = VyrnObject3D::applyAnimation(worldTime);
    for (VyrnNode* child : children()) {
        validity = std::min(validity, child->applyAnimation(worldTime));
    }
    return validity;
}

void VyrnGroup::updateWorldTransform() {
    if (!isActive()) {
        return;
    }
    // The group goes first because its children are placed relative to it, and is marked up to
    // date only after they have been visited.
    VyrnNode::updateWorldTransform();
    for (VyrnNode* child : children()) {
        child->updateWorldTransform();
    }
    setTransformUpToDate(true);
}

// With a transform, each child receives the product of the group's transform and its own
// composite. Without one, null is passed on down and each group stores just its own composite as
// the render transform.
void VyrnGroup::preRender(bool visible, const VyrnTransform* transform, float alpha) {
    if (!isRenderingEnabled() || !visible) {
        return;
    }
    VyrnNode::preRender(true, transform, alpha);
    if (transform) {
        renderTransform() = *transform;
    } else {
        getCompositeTransform(&renderTransform());
    }
    // Read after the base call, which is the one given the alpha from above.
    const float childAlpha = getEffectiveAlpha();
    for (VyrnNode* child : children()) {
        if (!child->isRenderingEnabled()) {
            continue;
        }
        if (!transform) {
            child->preRender(true, nullptr, childAlpha);
            continue;
        }
        child->getCompositeTransform(&mTemp);
        mTemp.preMultiply(&renderTransform());
        child->preRender(true, &mTemp, childAlpha);
    }
}

// Unlike animation and placement, this pass does not stop at an inactive group.
void VyrnGroup::applyDeformation() {
    for (VyrnNode* child : children()) {
        child->applyDeformation();
    }
}

void VyrnGroup::updateWorldBoundingVolume() {
    if (!ensureBoundingVolumes()) {
        return;
    }
    VyrnBoundingVolume* world = mWorldVolume;
    VyrnBoundingVolume* local = mLocalVolume;
    world->clear();
    local->clear();
    for (VyrnNode* child : children()) {
        // The child's volumes must be current before they are merged into those of the group.
        child->updateWorldBoundingVolume();
        world->merge(child->getWorldBoundingVolume());
        VyrnBoundingVolume* childLocal = child->getLocalBoundingVolume();
        // Such a child adds nothing to the local volume, though its world volume has already been
        // merged.
        if (!childLocal || !childLocal->isActive()) {
            continue;
        }
        child->getCompositeTransform(&mTemp);
        for (const float* corner : {childLocal->getMax(), childLocal->getMin()}) {
            float point[4] = {corner[0], corner[1], corner[2], 1.0f};
            mTemp.multiplyVec(point);
            local->add(point);
        }
    }
    local->finalize();
    getCompositeTransform(&mTemp);
    world->update(&mTemp);
}

// Stops at the first failure; nodes aligned before it stay aligned.
bool VyrnGroup::doAlign(VyrnNode* reference) {
    if (!VyrnNode::doAlign(reference)) {
        return false;
    }
    for (VyrnNode* child : children()) {
        if (!child->doAlign(reference)) {
            return false;
        }
    }
    return true;
}

// Searches depth first, so where several objects share an ID the group comes before its children,
// and an earlier child's subtree before a later child.
VyrnObject3D* VyrnGroup::doFind(int32_t userID) {
    if (getUserID() == userID) {
        return this;
    }
    for (VyrnNode* child : children()) {
        if (VyrnObject3D* found = child->doFind(userID)) {
            return found;
        }
    }
    return nullptr;
}

void VyrnGroup::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnObject3D::doFindAll(type, found);
    for (VyrnNode* child : children()) {
        child->doFindAll(type, found);
    }
}

int32_t VyrnGroup::doGetReferences(VyrnObject3D** references) {
    int32_t count = VyrnObject3D::doGetReferences(references);
    for (VyrnNode* child : children()) {
        listReference(child, references, count);
    }
    return count;
}

// re_pick writes through its result even when nothing is hit, so a local one takes the place of
// null.
bool VyrnGroup::pick(int32_t scope, float ox, float oy, float oz, float dx, float dy, float dz,
                     VyrnRayIntersection* result) {
    updateWorldTransform();
    VyrnRayIntersection local;
    const float origin[3] = {ox, oy, oz};
    const float direction[3] = {dx, dy, dz};
    return re_pick(this, scope, origin, direction, result ? result : &local, false);
}

bool VyrnGroup::pick(int32_t scope, float x, float y, VyrnCamera* camera,
                     VyrnRayIntersection* result) {
    if (!camera || camera->getRoot() != getRoot()) {
        return vyrnFail(kErrCameraInOtherTree);
    }
    updateWorldTransform();
    // The camera may hang outside this group, where the update above does not reach, so its parent
    // is updated as well.
    if (VyrnNode* parent = camera->getParent()) {
        parent->updateWorldTransform();
    }
    if (!isPickingEnabled()) {
        return false;
    }
    if (camera->getProjectionKind() != VyrnCamera::kGeneric &&
        camera->getNear() == camera->getFar()) {
        setLastError(kErrUndefinedProjection);
    }
    float inverse[VyrnTransform::kElementCount];
    if (!invert4x4float(camera->getProjectionTransform().elements(), inverse)) {
        return false;
    }
    VyrnTransform toGroup;
    if (!camera->getTransformTo(this, &toGroup)) {
        return false;
    }
    // Viewport coordinates run from 0 to 1 with y down, the projection's from -1 to 1 with y up:
    // (0.25, 0.25) becomes (-0.5, 0.5). The same x and y at depths -1 and 1 give the two ends of
    // the ray.
    const float ndcX = 2 * x - 1;
    const float ndcY = 1 - 2 * y;
    Point3D<float> nearPoint = {ndcX, ndcY, -1};
    Point3D<float> farPoint = {ndcX, ndcY, 1};
    for (Point3D<float>* point : {&nearPoint, &farPoint}) {
        mult_meR(inverse, *point);
        mult_meVRN(toGroup.elements(), *point);
    }
    // The direction spans the whole way from the near point to the far one and is not of unit
    // length.
    const Point3D<float> direction = farPoint - nearPoint;
    const float origin[3] = {nearPoint.x, nearPoint.y, nearPoint.z};
    const float ray[3] = {direction.x, direction.y, direction.z};
    VyrnRayIntersection local;
    VyrnRayIntersection* hit = result ? result : &local;
    if (!re_pick(this, scope, origin, ray, hit, true)) {
        return false;
    }
    hit->normalizeModerateHit();
    return true;
}

// `result` must not be null: each child in turn writes its hit there, and the best so far is kept
// in `nearest`. A node with picking disabled hides its whole subtree and leaves `result`
// untouched.
bool VyrnGroup::re_pick(VyrnNode* node, int32_t scope, const float* origin, const float* direction,
                        VyrnRayIntersection* result, bool sprites) {
    if (!node->isPickingEnabled()) {
        return false;
    }
    if (!recursesForPicking(node->getType())) {
        return result->pick_node(node, scope, origin, direction, sprites);
    }
    VyrnRayIntersection nearest;
    float nearestDistance = VyrnRayIntersection::kFarthest;
    bool hit = false;
    for (VyrnNode* child : static_cast<VyrnGroup*>(node)->children()) {
        if (!re_pick(child, scope, origin, direction, result, sprites)) {
            continue;
        }
        const float distance = result->getDistance();
        // Hits at distance 0 or behind the origin do not count. Of 5, 0 and 2 the last wins, and
        // of two equal distances the earlier child's.
        if (distance > 0 && distance < nearestDistance) {
            nearest.copy_from(*result);
            nearestDistance = distance;
            hit = true;
        }
    }
    // Without a hit this overwrites what a rejected child left behind with an empty intersection.
    result->copy_from(nearest);
    return hit;
}

void VyrnGroup::copy(VyrnObject3D* source) {
    VyrnNode::copy(source);
    auto* other = static_cast<VyrnGroup*>(source);
    // Calling children() also sets mVacated to 0, which has to happen before mSlots is emptied, or
    // the count would outlive its gaps.
    for (VyrnNode* child : children()) {
        dropChild(child);
    }
    mSlots.reset();
    mSlots.reserve(other->children().size());
    for (VyrnNode* child : other->children()) {
        VyrnObject3D* copied = child->duplicate();
        VyrnNode* node = copied ? copied->getNodeObject() : nullptr;
        // A copy that is no node or cannot be added has no other owner, so it is deleted here.
        if (copied && (!node || !addChild(node))) {
            delete copied;
        }
    }
}

void VyrnGroup::updateDuplicateReferences() {
    VyrnNode::updateDuplicateReferences();
    for (VyrnNode* child : children()) {
        child->updateDuplicateReferences();
    }
}

void VyrnGroup::clearDuplicateReferences() {
    VyrnNode::clearDuplicateReferences();
    for (VyrnNode* child : children()) {
        child->clearDuplicateReferences();
    }
}

// addChild fails either with an error on record, such as a cycle, which is passed on, or with
// none, which is taken as lack of memory. A child listed twice is added once, since addChild
// accepts one it already holds. The nesting is checked once the child is linked in.
bool VyrnGroup::addLoadedChild(VyrnRecordReader* reader, VyrnNode* child) {
    if (!addChild(child)) {
        return reader->fail(isErrorPending() ? static_cast<VyrnErrorCode>(getLastError())
                                             : kErrOutOfMemory);
    }
    return checkNesting(reader);
}

bool VyrnGroup::loadChildren(VyrnRecordReader* reader) {
    VyrnStreamIterator& stream = reader->stream();
    const uint32_t count = stream.loadUInt32();
    // The count is held against the stream before memory is reserved, so an absurd one fails
    // without a huge allocation.
    if (!stream.require(count, sizeof(uint32_t)) || !mSlots.reserve(count)) {
        return reader->fail();
    }
    for (uint32_t i = 0; i < count; ++i) {
        VyrnNode* child = nullptr;
        if (!reader->readOptional(child)) {
            return false;
        }
        if (child && !addLoadedChild(reader, child)) {
            return false;
        }
    }
    return reader->ok();
}

bool VyrnGroup::loadMy(VyrnMyLoader* loader) {
    return VyrnNode::loadMy(loader) && loadChildren(loader);
}

bool VyrnGroup::load(VyrnLoader* loader) {
    if (!VyrnNode::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t count = stream.loadUInt32();
    // A group cannot be its own child, so the count must stay below the number of objects: of 5
    // objects, it may list at most 4.
    if (count >= loader->getObjectCount() || !stream.require(count, sizeof(uint32_t)) ||
        !mSlots.reserve(count)) {
        return loader->fail();
    }
    for (uint32_t i = 0; i < count; ++i) {
        VyrnNode* child = nullptr;
        // Here a reference that names nothing fails the load, while loadChildren skips it.
        if (!loader->readRequired(child) || !addLoadedChild(loader, child)) {
            return false;
        }
    }
    if (loader->isVersion2()) {
        stream.skip(kExtendedGroupBytes);
    }
    return loader->ok();
}

// The arguments point at slots, not at nodes. Two non-null slots compare equal whatever they hold,
// so a sort that is not stable may change the order of the nodes.
int VyrnGroup_compareNULL(const void* first, const void* second) {
    const bool firstNull = *static_cast<VyrnNode* const*>(first) == nullptr;
    const bool secondNull = *static_cast<VyrnNode* const*>(second) == nullptr;
    if (firstNull == secondNull) {
        return 0;
    }
    return firstNull ? 1 : -1;
}

void swap(VyrnNode*& first, VyrnNode*& second) {
    VyrnNode* const kept = first;
    first = second;
    second = kept;
}
