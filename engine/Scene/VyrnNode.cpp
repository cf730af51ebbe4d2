/*
 * Keeps the links, transforms and render-list state of one scene node. An update multiplies the
 * parent's or leader's world matrix by the node's own composite; preRender then files the node or
 * takes it out, and draw stamps the frame and places billboards. Parents, leaders, billboards,
 * users and duplicates are linked by plain pointers, so whatever ends a link must clear both ends.
 * World updates expect the parent to be current, while alignment and getTransformTo climb the
 * parent chain and work from composites alone.
 */
#include "Scene/VyrnNode.h"

#include <algorithm>
#include <iterator>

#include "Animation/VyrnAnimatedProperty.h"
#include "Core/VyrnLog.h"
#include "Core/VyrnPrefetch.h"
#include "Effects/VyrnBillboard.h"
#include "Effects/VyrnBillboardController.h"
#include "Geometry/VyrnBoundingSphere.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnMath.h"
#include "Math/VyrnVec4.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnRenderingOrder.h"
#include "Scene/VyrnGroup.h"
#include "Scene/VyrnNodeUser.h"

namespace {

// Maps a stored byte to the range 0 to 1: 255 gives 1, and 128 gives about 0.502.
constexpr float kAlphaByteScale = 1.0f / 255.0f;

// Accepts 144 to 148. Unlike Alignment::aligns, it lets kNone through, since a file may leave an
// axis unaligned.
bool isAlignmentTarget(int32_t target) {
    return target >= VyrnNode::kNone && target <= VyrnNode::kZAxis;
}

} // namespace

VyrnNode::VyrnNode() {
    setType(Object3DType::kNode, "NODE");
}

VyrnNode::~VyrnNode() {
    leaveParent();
    // Followers hold a bare pointer to this node. Once it is cleared, their next update takes
    // their own parent instead.
    for (VyrnNode* follower : mTransformChildren) {
        follower->mTransformParent = nullptr;
    }
    if (mTransformParent) {
        mTransformParent->mTransformChildren.remove(this);
    }
    unlinkDuplicate();
    for (VyrnBillboard* billboard : mBillboards) {
        billboard->setNode(nullptr);
    }
    // A user told of the loss must find itself no longer listed.
    VyrnStl_Vector<VyrnNodeUser*> users = std::move(mUsers);
    for (VyrnNodeUser* user : users) {
        user->forgetNode(this);
    }
    leaveRenderList();
    delete mWorldVolume;
    delete mLocalVolume;
}

// Makes no cycle check and doesn't tell the former holder; adopt does both. Clearing the flag
// makes the next update compute the world transform under the new parent.
void VyrnNode::setParent(VyrnNode* parent) {
    mHolder = parent;
    mUpToDate = false;
    if (parent) {
        parent->growHeight(this);
    }
}

void VyrnNode::growHeight(const VyrnNode* child) {
    // The holders above are not told, so that an add costs the same at any depth: the node of a
    // record takes its children before anything holds it, so the count is whole where it is read.
    mHeight = std::max(mHeight, child->mHeight + 1);
}

// Takes the node off its holder's side first, in the way that kind of holder needs, and then drops
// its own link. Without a holder it does nothing.
void VyrnNode::leaveParent() {
    VyrnNode* holder = mHolder;
    if (!holder) {
        return;
    }
    if (VyrnGroup* group = holder->getGroupObject()) {
        group->removeChildFast(this);
    } else if (holder->getType() == Object3DType::kSkinnedMesh) {
        auto* mesh = static_cast<VyrnSkinnedMesh*>(holder);
        // The mesh is told only if this node really is its skeleton, so that another skeleton
        // isn't cleared by mistake.
        if (static_cast<VyrnNode*>(mesh->getSkeleton()) == this) {
            mesh->clearSkeleton();
        }
    }
    mHolder = nullptr;
    mUpToDate = false;
}

// Makes the checks before the child leaves its old holder, so a refused child stays where it was.
// Only the link is set here; entering the child in a list is left to the caller.
bool VyrnNode::adopt(VyrnNode* child) {
    if (child == this) {
        return vyrnFail(kErrChildMakesCycle);
    }
    // The holder chain, unlike the parent chain, also passes through worlds that are children. A
    // node that has never held one is nobody's ancestor, which spares the walk up a deep chain.
    for (const VyrnNode* node = child->mHeight > 0 ? mHolder : nullptr; node;
         node = node->mHolder) {
        if (node == child) {
            return vyrnFail(kErrChildMakesCycle);
        }
    }
    // A child that is already held here stays as it is, without leaving and coming back.
    if (holds(child)) {
        return true;
    }
    child->leaveParent();
    child->mHolder = this;
    child->mUpToDate = false;
    growHeight(child);
    return true;
}

bool VyrnNode::checkNesting(VyrnRecordReader* reader) const {
    // A height of exactly 1024 still passes. The limit keeps the recursive passes over a tree from
    // running too deep.
    return mHeight > kMaxNesting ? reader->fail() : reader->ok();
}

// Stops at a world even when something holds that world, because getParent gives null for it.
VyrnNode* VyrnNode::getRoot() {
    VyrnNode* node = this;
    while (VyrnNode* parent = node->getParent()) {
        node = parent;
    }
    return node;
}

int32_t VyrnNode::getDepth() const {
    int32_t depth = 0;
    for (const VyrnNode* node = getParent(); node; node = node->getParent()) {
        ++depth;
    }
    return depth;
}

bool VyrnNode::isChildOf(const VyrnNode* ancestor) const {
    for (const VyrnNode* node = getParent(); node; node = node->getParent()) {
        if (node == ancestor) {
            return true;
        }
    }
    return false;
}

bool VyrnNode::isDescendantOfType(Object3DType type) const {
    for (const VyrnNode* node = getParent(); node; node = node->getParent()) {
        if (node->getType() == type) {
            return true;
        }
    }
    return false;
}

bool VyrnNode::addUser(VyrnNodeUser* user) {
    // A user that is already listed counts as success without a second entry; a null user gives
    // false.
    return user && (mUsers.contains(user) || mUsers.push_back(user));
}

void VyrnNode::setParentTransform(VyrnNode* leader) {
    // Leaving the old leader first keeps the node listed once, even when the same leader is set
    // again.
    if (mTransformParent) {
        mTransformParent->mTransformChildren.remove(this);
    }
    mTransformParent = leader;
    mUpToDate = false;
    // If the leader can't list this follower, the link is undone: the leader's destructor could
    // not clear a pointer it doesn't know of.
    if (leader && !leader->addChildTransform(this)) {
        mTransformParent = nullptr;
    }
}

void VyrnNode::setTransformUpToDate(bool upToDate) {
    mUpToDate = upToDate;
    // Storing the revision lets a later change of the node's own transform outdate the flag
    // without anyone clearing it.
    mUpToDateRevision = getRevision();
}

void VyrnNode::updateWorldTransform() {
    mWorldChanged = false;
    if (getType() == Object3DType::kWorld) {
        mWorldTransform.setIdentity();
        return;
    }
    // A leader takes the place of the parent altogether; the two transforms are not combined.
    VyrnNode* parent = mTransformParent ? mTransformParent : getParent();
    // Leaders that follow each other in a ring are updated once each.
    if (mTransformParent && !mUpdatingLeader) {
        // The leader may come later in the pass, so it is brought up to date first. If two nodes
        // follow each other, the second call to the first node finds this flag set and goes on
        // with the leader's matrix as it stands.
        mUpdatingLeader = true;
        mTransformParent->updateWorldTransform();
        mUpdatingLeader = false;
    }
    // The node can be skipped only if its own transform, its composite and its parent or leader
    // are all unchanged.
    const bool upToDate =
        isTransformUpToDate() && isCompositeValid() && (!parent || parent->isTransformUpToDate());
    if (upToDate) {
        return;
    }
    mWorldChanged = true;
    mWorldTransform = parent ? parent->mWorldTransform : VyrnTransform();
    getCompositeTransform(&mTemp);
    // The composite goes on the right, so a point passes through the node's own transform first
    // and the parent's after it.
    mWorldTransform.postMultiplyAffine(&mTemp);
    const Object3DType type = getType();
    // Groups and skinned meshes stay marked as out of date here. Their children test this flag to
    // learn whether the parent moved, and would skip their own update if it were set too early.
    setTransformUpToDate(mTransformParent && type != Object3DType::kGroup &&
                         type != Object3DType::kSkinnedMesh);
}

bool VyrnNode::getTransformTo(VyrnNode* target, VyrnTransform* out) {
    if (target == this) {
        out->setIdentity();
        return true;
    }
    // A common root is what lets the climbs below end: at equal depth, both sides must meet at the
    // root at the latest.
    if (!target || getRoot() != target->getRoot()) {
        return false;
    }
    // Each side gathers the matrix from its node up to the common ancestor. The result is the
    // inverse of the target's side times this node's side.
    VyrnTransform fromThis;
    VyrnTransform fromTarget;
    VyrnNode* currentNode = this;
    VyrnNode* targetNode = target;
    int32_t curr_depth = getDepth();
    int32_t tar_depth = target->getDepth();
    const auto climb = [](VyrnNode*& node, VyrnTransform& side) {
        node->getCompositeTransform(&mTemp);
        // An ancestor acts after the nodes below it, so each composite met on the way up is
        // multiplied in from the left.
        side.preMultiply(&mTemp);
        node = node->getParent();
    };
    // Brings both sides to the same depth. With this node at depth 3 and the target at 1, this
    // loop climbs twice and the next one not at all.
    while (curr_depth > tar_depth) {
        VYRN_ASSERT("VyrnNode", currentNode->getDepth() == curr_depth);
        climb(currentNode, fromThis);
        --curr_depth;
    }
    while (tar_depth > curr_depth) {
        VYRN_ASSERT("VyrnNode", tar_depth == targetNode->getDepth());
        climb(targetNode, fromTarget);
        --tar_depth;
    }
    while (currentNode != targetNode) {
        climb(currentNode, fromThis);
        climb(targetNode, fromTarget);
    }
    // The inversion's own result decides: the register may hold an older singular matrix.
    if (!fromTarget.invertAffine()) {
        return false;
    }
    fromTarget.postMultiply(&fromThis);
    *out = fromTarget;
    return true;
}

void VyrnNode::setAlignment(VyrnNode* zRef, int32_t zTarget, VyrnNode* yRef, int32_t yTarget) {
    mZAlignment.reference.set(zRef);
    mZAlignment.target = zTarget;
    mYAlignment.reference.set(yRef);
    mYAlignment.target = yTarget;
}

const VyrnNode::Alignment* VyrnNode::findAlignment(int32_t axis) const {
    if (axis == kZAxis) {
        return &mZAlignment;
    }
    if (axis == kYAxis) {
        return &mYAlignment;
    }
    setLastError(kErrBadAlignmentTarget);
    return nullptr;
}

// An unknown axis gives 0, which is no AlignmentTarget, as those start at 144; so it can be told
// from kNone.
int32_t VyrnNode::getAlignmentTarget(int32_t axis) const {
    const Alignment* alignment = findAlignment(axis);
    return alignment ? alignment->target : 0;
}

VyrnNode* VyrnNode::getAlignmentReference(int32_t axis) const {
    const Alignment* alignment = findAlignment(axis);
    return alignment ? alignment->reference.get() : nullptr;
}

void VyrnNode::transformTarget(int32_t target, const VyrnTransform* transform, VyrnVec4* out) {
    VyrnVec4 vector;
    switch (target) {
        // The origin has w = 1 and so picks up the translation; the axes have w = 0 and are only
        // turned and scaled.
        case kOrigin: vector = {0, 0, 0, 1}; break;
        case kXAxis: vector = {1, 0, 0, 0}; break;
        case kYAxis: vector = {0, 1, 0, 0}; break;
        case kZAxis: vector = {0, 0, 1, 0}; break;
        default: return;
    }
    transform->transform(&vector);
    *out = vector;
}

bool VyrnNode::findAlignmentDirection(const Alignment& alignment, VyrnNode* reference,
                                      const VyrnQuat& turned, VyrnVec4& direction) {
    // Without a reference of its own, the axis would be aligned to the node itself, which gives no
    // direction.
    if (reference == this && !alignment.reference.get()) {
        return vyrnFail(kErrBadAlignmentReference);
    }
    VyrnNode* parent = getParent();
    if (!parent) {
        return vyrnFail(kErrAlignmentWithoutParent);
    }
    VyrnNode* from = alignment.reference.get() ? alignment.reference.get() : reference;
    VyrnTransform toParent;
    if (!from->getTransformTo(parent, &toParent)) {
        return vyrnFail(kErrSingularMatrix);
    }
    const Point3D<float>& position = getTranslation();
    // Moves the origin to this node. A reference at (5, 0, 0) in the parent's space, seen from a
    // node at (2, 0, 0), then lies in direction (3, 0, 0).
    toParent.preTranslate(-position.x, -position.y, -position.z);
    // Undoes the turn already found for the z axis, so that the direction is seen from the turned
    // node. A zero vector part means no turn, and the step is skipped.
    if (!turned.vectorPart().isZero()) {
        VyrnQuat inverse;
        inverse.conjugate(turned);
        VyrnTransform rotation;
        rotation.postRotate(inverse);
        toParent.preMultiply(&rotation);
    }
    transformTarget(alignment.target, &toParent, &direction);
    // A transformed origin still carries its point component; from here on it is used as a
    // direction.
    direction.w = 0;
    return true;
}

bool VyrnNode::computeAlignment(VyrnNode* reference) {
    if (!reference) {
        reference = this;
    }
    VyrnNode* root = getRoot();
    if (root != reference->getRoot()) {
        return vyrnFail(kErrAlignmentInOtherTree);
    }
    for (const Alignment* alignment : {&mZAlignment, &mYAlignment}) {
        const VyrnNode* node = alignment->reference.get();
        // A reference below this node would move along with the turn, so it is refused, as is one
        // in another tree.
        if (node && (const_cast<VyrnNode*>(node)->getRoot() != root || node->isChildOf(this))) {
            return vyrnFail(kErrBadAlignmentReference);
        }
    }
    // The result is gathered here and set only at the end, which is why a failure leaves the
    // node's orientation alone.
    VyrnQuat orientation;
    VyrnVec4 direction;
    VyrnVec4 noAxis;
    if (mZAlignment.aligns()) {
        if (!findAlignmentDirection(mZAlignment, reference, VyrnQuat(), direction)) {
            return false;
        }
        orientation.setRotation({0, 0, 1, 0}, direction, noAxis);
    }
    if (mYAlignment.aligns()) {
        VyrnQuat turned;
        if (mZAlignment.aligns()) {
            turned = orientation;
            // The conjugate used to undo this turn equals the inverse only for a unit quaternion.
            turned.normalize();
        }
        if (!findAlignmentDirection(mYAlignment, reference, turned, direction)) {
            return false;
        }
        if (!mZAlignment.aligns()) {
            orientation.setRotation({0, 1, 0, 0}, direction, noAxis);
        } else {
            VyrnQuat roll;
            VyrnVec4 zAxis = {0, 0, 1, 0};
            // With z already aligned, y may only roll about that axis. A free rotation towards the
            // direction would tilt z away from its target again.
            roll.setRotation({0, 1, 0, 0}, direction, zAxis);
            orientation.mul(roll);
        }
    }
    if (mZAlignment.aligns() || mYAlignment.aligns()) {
        setOrientation(&orientation);
    }
    return true;
}

VyrnRenderingOrder& VyrnNode::renderingOrder() {
    return VyrnGraphics3D::Instance()->getRenderingOrder();
}

void VyrnNode::resetRenderList() {
    // Works on a context that exists and does nothing without one, so it can be called during
    // shut-down.
    if (VyrnGraphics3D* context = VyrnGraphics3D::existing()) {
        context->getRenderingOrder().resetRenderList();
    }
}

void VyrnNode::leaveRenderList() {
    if (!mInRenderList) {
        return;
    }
    if (VyrnGraphics3D* context = VyrnGraphics3D::existing()) {
        context->getRenderingOrder().removeRenderObject(this);
    }
    // Cleared even when the context is gone, since its list is gone as well.
    mInRenderList = false;
}

void VyrnNode::setRenderingEnable(bool enable) {
    // Lights sit in a table of their own, so switching one doesn't call for filing the scene anew.
    if (enable != mRenderingEnabled && getType() != Object3DType::kLight) {
        resetRenderList();
    }
    mRenderingEnabled = enable;
}

void VyrnNode::setScope(int32_t scope) {
    // The rendering order finds the node by the scope it was filed under.
    leaveRenderList();
    // The node is now unlisted, so its next preRender files it under the new mask if it is still
    // to be shown.
    mScope = scope;
}

void VyrnNode::setScopeOfScene(int32_t scope) {
    if (scope != mScope) {
        resetRenderList();
    }
    mScope = scope;
}

void VyrnNode::preRender(bool visible, const VyrnTransform* transform, float alpha) {
    if (transform) {
        mRenderTransform = *transform;
    }
    mEffectiveAlpha = mAlphaFactor * alpha;
    // The rendering order gets the node's own copy, not the caller's transform, which may not
    // outlive this call. Null stands for the world transform.
    const VyrnTransform* filedTransform = transform ? &mRenderTransform : nullptr;
    if (mInRenderList) {
        if (!mRenderingEnabled || !visible) {
            leaveRenderList();
        } else if (mWorldChanged) {
            renderingOrder().updateRenderObject(this, filedTransform);
        }
        return;
    }
    if (visible && mRenderingEnabled && isRenderable()) {
        // The flag takes the result of the add, so a node that could not be filed is tried again
        // at the next preRender.
        mInRenderList = renderingOrder().addRenderObject(this, filedTransform);
    }
}

void VyrnNode::draw(VyrnVisitor* visitor, const VyrnTransform* transform) {
    if (VyrnGraphics3D* context = VyrnGraphics3D::existing()) {
        setFrameRendering(context->getFrameNumber());
    }
    updateBillboardsPosition(mWorldTransform.elements(), visitor, transform);
}

void VyrnNode::prefetchForDrawing() const {
    vyrnPrefetch(this);
    const auto* transform = reinterpret_cast<const uint8_t*>(&mWorldTransform);
    vyrnPrefetch(transform);
    // Asking for the last byte too covers a matrix that lies across a cache line boundary.
    vyrnPrefetch(transform + sizeof mWorldTransform - 1);
    vyrnPrefetch(&mLastRenderedFrame);
}

void VyrnNode::setFrameRendering(int32_t frame) {
    mLastRenderedFrame = std::max(mLastRenderedFrame, frame);
    // Stops at the first ancestor that already bears this frame, because the walk that stamped it
    // went on to the top. A second sibling drawn in the same frame thus ends at the shared parent.
    for (VyrnNode* node = getParent(); node && node->mLastRenderedFrame < frame;
         node = node->getParent()) {
        node->mLastRenderedFrame = frame;
    }
}

void VyrnNode::AddBillboard(VyrnBillboard* billboard, bool billboardsOnly) {
    // Takes effect even if the billboard is null or refused below.
    mBillboardsOnly = billboardsOnly;
    // A billboard names one node, the only one that it leaves when it is destroyed.
    const bool elsewhere = billboard && billboard->getNode() && billboard->getNode() != this;
    if (!billboard || elsewhere || mBillboards.contains(billboard) ||
        !mBillboards.push_back(billboard)) {
        return;
    }
    billboard->setNode(this);
}

void VyrnNode::RemoveBillboard(VyrnBillboard* billboard) {
    if (billboard && mBillboards.remove(billboard)) {
        billboard->setNode(nullptr);
    }
}

void VyrnNode::updateBillboardsPosition(const float* world, VyrnVisitor* /*visitor*/,
                                        const VyrnTransform* /*transform*/) {
    if (mBillboards.empty()) {
        return;
    }
    const Point3D<float> scale = getScale();
    // The draw call passes a pointer into mWorldTransform as `world`, so the update below shows
    // through it, and the billboards are placed without this node's own scale. The scale is put
    // back after the loop.
    setScale(1.0f, 1.0f, 1.0f);
    updateWorldTransform();
    VyrnBillboardController* controller = VyrnBillboardController::Instance();
    for (VyrnBillboard* billboard : mBillboards) {
        billboard->updatePosition(world);
        if (controller) {
            controller->addBillBoard(billboard);
        }
    }
    setScale(scale.x, scale.y, scale.z);
}

bool VyrnNode::intersectsBoundingVolumeWithWorldMesh(VyrnBoundingVolume* volume) const {
    if (!volume || !mWorldVolume) {
        return false;
    }
    const Point3D<float> theirs = Point3D<float>::from(volume->getCenter());
    const Point3D<float> ours = Point3D<float>::from(mWorldVolume->getCenter());
    const float reach = volume->getRadius() + mWorldVolume->getRadius();
    // Compares squares to save the root. Radii of 2 and 3 with centres 4 apart give 16 < 25, an
    // overlap; at 5 apart the spheres only touch, which doesn't count. The last test is needed
    // because squaring would hide a negative reach.
    return (theirs - ours).squaredLength() < reach * reach && reach > 0;
}

void VyrnNode::getCenter(float (&center)[3]) const {
    std::copy_n(mCenter, std::size(mCenter), center);
}

void VyrnNode::setCenter(const float* center) {
    std::copy_n(center, std::size(mCenter), mCenter);
}

bool VyrnNode::ensureBoundingVolumes() {
    if (!mWorldVolume) {
        mWorldVolume = new VyrnBoundingSphere;
    }
    if (!mLocalVolume) {
        mLocalVolume = new VyrnBoundingSphere;
    }
    return mWorldVolume && mLocalVolume;
}

bool VyrnNode::doSetTransform(const float* m) {
    return VyrnTransform::isAffine(m) || vyrnFail(kErrTransformNotAffine);
}

void VyrnNode::animateVisibility(bool visible) {
    if (visible == mRenderingEnabled) {
        return;
    }
    mRenderingEnabled = visible;
    // A node that is shown again needs no step here if it is renderable: its next preRender files
    // it.
    if (!visible) {
        leaveRenderList();
    }
    if (!isRenderable()) {
        // A group or a plain node: its subtree must be filed anew, or taken out.
        resetRenderList();
    }
}

void VyrnNode::updateProperty(int32_t property, const float* values, int32_t count, bool flag) {
    const bool hasValue = count >= 1;
    switch (property) {
        case kAnimAlpha:
            if (hasValue) {
                const float alpha = values[0];
                // Clamps to 0 to 1: 1.5 becomes 1 and -0.2 becomes 0. The negated comparison also
                // sends NaN to 1.
                mAlphaFactor = !(alpha < 1.0f) ? 1.0f : alpha < 0.0f ? 0.0f : alpha;
            }
            break;
        case kAnimPickability:
            if (hasValue) {
                mPickingEnabled = values[0] > 0;
            }
            break;
        case kAnimVisibility:
            if (hasValue) {
                animateVisibility(values[0] > 0);
            }
            break;
        default: VyrnTransformable::updateProperty(property, values, count, flag);
    }
    // A property handled by the base class may have changed the composite, and the world transform
    // is then stale too.
    if (!isCompositeValid()) {
        mUpToDate = false;
    }
}

VyrnNode* VyrnNode::duplicateBelow(const VyrnNode* node, const VyrnNode* root) {
    VyrnNode* duplicate = node ? node->mDuplicate : nullptr;
    // The partner may belong to some other copy, so it counts only if its root is that of the tree
    // in question.
    return duplicate && duplicate->getRoot() == root ? duplicate : nullptr;
}

void VyrnNode::copy(VyrnObject3D* source) {
    VyrnTransformable::copy(source);
    auto* other = static_cast<VyrnNode*>(source);
    mAlphaFactor = other->mAlphaFactor;
    mEffectiveAlpha = other->mEffectiveAlpha;
    mRenderingEnabled = other->mRenderingEnabled;
    mPickingEnabled = other->mPickingEnabled;
    mHasAlignment = other->mHasAlignment;
    // The references still name the source's nodes; updateDuplicateReferences later points them at
    // the copies.
    copyAlignment(other->mZAlignment, mZAlignment);
    copyAlignment(other->mYAlignment, mYAlignment);
    mScope = other->mScope;
    mWorldTransform = other->mWorldTransform;
    mUpToDate = false;
    mReserved = other->mReserved;
    mRenderTransform = other->mRenderTransform;
    // The copy stands alone, without the source's holder or leader. Billboards and users aren't
    // taken over either.
    leaveParent();
    setParentTransform(nullptr);
    linkDuplicate(other);
}

void VyrnNode::copyAlignment(const Alignment& source, Alignment& copy) {
    copy.reference.set(source.reference.get());
    copy.target = source.target;
}

void VyrnNode::linkDuplicate(VyrnNode* other) {
    // An older partner of either node would keep a one-way link, which outlives what it names.
    unlinkDuplicate();
    other->unlinkDuplicate();
    mDuplicate = other;
    other->mDuplicate = this;
}

void VyrnNode::unlinkDuplicate() {
    if (mDuplicate) {
        mDuplicate->mDuplicate = nullptr;
        mDuplicate = nullptr;
    }
}

void VyrnNode::updateDuplicateReferences() {
    // Every level of a copied tree runs this over its subtree, so the root is looked for only
    // where there is something to redirect.
    if (!mDuplicate || (mZAlignment.target == kNone && mYAlignment.target == kNone)) {
        return;
    }
    VyrnNode* root = mDuplicate->getRoot();
    const auto redirect = [root](const Alignment& original, Alignment& copied) {
        if (original.target == kNone) {
            return;
        }
        // A reference to a node outside the copied tree has no duplicate there, so the copy goes
        // on using the original.
        if (VyrnNode* duplicate = duplicateBelow(original.reference.get(), root)) {
            copied.reference.set(duplicate);
        }
    };
    redirect(mZAlignment, mDuplicate->mZAlignment);
    redirect(mYAlignment, mDuplicate->mYAlignment);
}

void VyrnNode::clearDuplicateReferences() {
    unlinkDuplicate();
}

bool VyrnNode::loadMy(VyrnMyLoader* loader) {
    if (!VyrnTransformable::loadMy(loader)) {
        return false;
    }
    // The bytes are kept as read and are passed on by copy.
    loader->stream().loadBuffer4NoMalloc(sizeof mReserved.bytes, mReserved.bytes,
                                         sizeof mReserved.bytes);
    return loader->ok();
}

bool VyrnNode::load(VyrnLoader* loader) {
    if (!VyrnTransformable::load(loader)) {
        return false;
    }
    VyrnTransform general;
    getTransform(&general);
    if (!VyrnTransform::isAffine(general.elements())) {
        return loader->fail(kErrLoadedTransformNotAffine);
    }
    const bool rendered = loader->readBoolean();
    const bool pickable = loader->readBoolean();
    const uint8_t alpha = loader->stream().loadUInt8();
    const auto scope = static_cast<int32_t>(loader->stream().loadUInt32());
    mHasAlignment = loader->readBoolean();
    // Rendering, picking, alpha and scope wait in locals until this check, so a failed read leaves
    // them as they were. The alignment record is read only when its flag is set.
    if (!loader->ok() || (mHasAlignment && !loadAlignment(loader)) || isErrorPending()) {
        return false;
    }
    setRenderingEnable(rendered);
    mPickingEnabled = pickable;
    mAlphaFactor = alpha * kAlphaByteScale;
    setScope(scope);
    return loader->ok();
}

bool VyrnNode::loadAlignment(VyrnLoader* loader) {
    VyrnStreamIterator& stream = loader->stream();
    const int32_t zTarget = stream.loadUInt8();
    const int32_t yTarget = stream.loadUInt8();
    if (!isAlignmentTarget(zTarget) || !isAlignmentTarget(yTarget)) {
        return loader->fail(kErrBadAlignmentTarget);
    }
    VyrnNode* zReference = nullptr;
    VyrnNode* yReference = nullptr;
    if (!loader->readOptional(zReference) || !loader->readOptional(yReference)) {
        return false;
    }
    if (zReference == this || yReference == this) {
        return loader->fail(kErrAlignedToItself);
    }
    // Two axes can't both point the same way. Two null references count as equal, since both stand
    // for the node given to align; two axes without a target are allowed.
    if (zReference == yReference && zTarget == yTarget && zTarget != kNone) {
        return loader->fail(kErrEqualAlignments);
    }
    setAlignment(zReference, zTarget, yReference, yTarget);
    return loader->ok();
}
