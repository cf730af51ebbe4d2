/*
 * Checks what a node does by itself and relative to others: defaults, animated values, frame
 * stamps, transforms between nodes, alignment, duplication and billboards. Two fixtures build the
 * trees for the transform and alignment tests. Nodes point at each other as leaders, alignment
 * references and duplicates without owning one another, so many tests delete one end and check
 * that the other forgets it. World transforms are current only after an update, while transforms
 * between nodes and alignment work from the nodes' own settings.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Animation/VyrnAnimatedProperty.h"
#include "Effects/VyrnBillboard.h"
#include "Math/VyrnVec4.h"
#include "Scene/VyrnGroup.h"
#include "Scene/VyrnWorld.h"
#include "support/EngineTest.h"

namespace {

using testing::FloatNear;
using testing::Pointwise;

// Copies the 16 elements, stored row by row, so that whole matrices can be compared at once.
// Elements 3, 7 and 11 hold the translation.
std::vector<float> elementsOf(const VyrnTransform& transform) {
    return {transform.elements(), transform.elements() + 16};
}

std::vector<float> compositeOf(VyrnNode& node) {
    VyrnTransform composite;
    node.getCompositeTransform(&composite);
    return elementsOf(composite);
}

class NodeTest : public EngineTest {};

TEST_F(NodeTest, ANewNodeHasTheDefaults) {
    VyrnNode node;
    EXPECT_EQ(node.getType(), Object3DType::kNode);
    EXPECT_STREQ(node.getTypeName(), "NODE");
    EXPECT_EQ(node.getScope(), -1);
    EXPECT_FLOAT_EQ(node.getAlphaFactor(), 1);
    EXPECT_TRUE(node.isRenderingEnabled());
    EXPECT_TRUE(node.isPickingEnabled());
    EXPECT_EQ(node.getAlignmentTarget(VyrnNode::kZAxis), VyrnNode::kNone);
    EXPECT_EQ(node.getAlignmentTarget(VyrnNode::kYAxis), VyrnNode::kNone);
    EXPECT_EQ(node.getLastRenderedFrame(), -1);
    // A plain node has no copy of its own to give; the duplication tests below use groups for that
    // reason.
    EXPECT_EQ(node.duplicate(), nullptr);

    // The x axis cannot be aligned. The answer is 0, not kNone, and the error tells it from a real
    // target.
    EXPECT_EQ(node.getAlignmentTarget(VyrnNode::kXAxis), 0);
    EXPECT_EQ(takeError(), kErrBadAlignmentTarget);
}

TEST_F(NodeTest, AnimatedAlphaIsClampedAndOtherSwitchesFollowTheirSign) {
    // Values outside 0 to 1 go to the nearer end, and 0.25 passes unchanged. A NaN fails every
    // ordered comparison, so it needs a defined result, which is 1.
    const struct {
        float value;
        float alpha;
    } cases[] = {{1.5f, 1}, {-0.2f, 0}, {0.25f, 0.25f}, {std::nanf(""), 1}};
    for (const auto& c : cases) {
        VyrnNode node;
        node.updateProperty(kAnimAlpha, &c.value, 1, true);
        EXPECT_FLOAT_EQ(node.getAlphaFactor(), c.alpha) << c.value;
    }
    VyrnNode node;
    // Zero counts as off for both switches.
    const float off = 0;
    node.updateProperty(kAnimPickability, &off, 1, true);
    node.updateProperty(kAnimVisibility, &off, 1, true);
    EXPECT_FALSE(node.isPickingEnabled());
    EXPECT_FALSE(node.isRenderingEnabled());
}

TEST_F(NodeTest, AFrameStampClimbsUntilAnAncestorHasIt) {
    VyrnGroup grandparent;
    VyrnGroup parent;
    VyrnNode node;
    grandparent.addChild(&parent);
    parent.addChild(&node);
    // The group's stamp does not go down to its children. The later stamp of 3 stops at once,
    // because 9 is already above it.
    grandparent.setFrameRendering(9);
    parent.setFrameRendering(3);
    // The stamp 7 climbs to the parent, which had 3, and stops at the grandparent, whose 9 is
    // newer. A stamp is thus never lowered on the way up.
    node.setFrameRendering(7);
    EXPECT_EQ(node.getLastRenderedFrame(), 7);
    EXPECT_EQ(parent.getLastRenderedFrame(), 7);
    EXPECT_EQ(grandparent.getLastRenderedFrame(), 9);
}

TEST_F(NodeTest, AWorldNeverHasAParent) {
    VyrnWorld world;
    VyrnGroup group;
    // The call is accepted but leaves no parent, so the world remains its own root.
    world.setParent(&group);
    EXPECT_EQ(world.getParent(), nullptr);
    EXPECT_EQ(world.getRoot(), &world);
    world.setParent(nullptr);
}

TEST_F(NodeTest, ANodeFollowsItsLeaderAndForgetsItWhenEitherGoes) {
    VyrnGroup group;
    VyrnNode follower;
    auto* leader = new VyrnNode;
    group.addChild(&follower);
    leader->setTranslation(0, 4, 0);
    follower.setTranslation(1, 0, 0);
    follower.setParentTransform(leader);
    // The leader is not in the group and is never updated directly. Updating the follower must
    // bring the leader up to date first, so that its y of 4 joins the follower's own x of 1.
    follower.updateWorldTransform();
    EXPECT_FLOAT_EQ(follower.getWorldTransform()[3], 1);
    EXPECT_FLOAT_EQ(follower.getWorldTransform()[7], 4);

    // Leaders that follow each other are each updated once.
    leader->setParentTransform(&follower);
    // Each node now leads to the other, and without a stop this update would recurse without end.
    follower.updateWorldTransform();
    leader->setParentTransform(nullptr);
    delete leader;
    EXPECT_EQ(follower.getParentTransform(), nullptr);

    // This time the follower goes first. The leader must drop it, or the update below would reach
    // a deleted node.
    auto* gone = new VyrnNode;
    VyrnNode other;
    gone->setParentTransform(&other);
    delete gone;
    other.updateWorldTransform();
}

// The parent is moved to (1, 2, 3) and turned 90 degrees about z. Its child lies 4 along -z at
// double size, and a sibling of the parent stands at x 5.
class TransformToTest : public NodeTest {
protected:
    TransformToTest() {
        mRoot.addChild(&mParent);
        mParent.addChild(&mChild);
        mRoot.addChild(&mSibling);
        mParent.setTranslation(1, 2, 3);
        mParent.setOrientation(90, 0, 0, 1);
        mChild.setTranslation(0, 0, -4);
        mChild.setScale(2, 2, 2);
        mSibling.setTranslation(5, 0, 0);
    }

    // The groups are declared before the leaf nodes, so on destruction the leaves go first and
    // take themselves out of groups that still exist.
    VyrnGroup mRoot;
    VyrnGroup mParent;
    VyrnNode mChild;
    VyrnNode mSibling;
};

TEST_F(TransformToTest, RelatesNodesWithoutWorldTransforms) {
    VyrnTransform out;
    ASSERT_TRUE(mChild.getTransformTo(&mChild, &out));
    EXPECT_TRUE(out.isIdentity());

    ASSERT_TRUE(mChild.getTransformTo(&mParent, &out));
    // One step up the tree needs nothing but the child's own composite, so the elements must match
    // exactly.
    EXPECT_EQ(elementsOf(out), compositeOf(mChild));

    // Going down takes the inverse: scale 2 becomes 0.5, and the translation of -4 along z becomes
    // 4 * 0.5 = 2 in element 11.
    ASSERT_TRUE(mParent.getTransformTo(&mChild, &out));
    EXPECT_THAT(elementsOf(out),
                Pointwise(FloatNear(1e-6f), std::vector<float>{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0,
                                                               0.5f, 2, 0, 0, 0, 1}));

    // Across the tree: the child's origin lies at (-1, 2, -1) from the sibling.
    ASSERT_TRUE(mChild.getTransformTo(&mSibling, &out));
    // The turn about z leaves (0, 0, -4) as it is, so the child's origin is (1, 2, 3 - 4) = (1, 2,
    // -1) in the root. Less the sibling's (5, 0, 0), this gives (-4, 2, -1).
    const Point3D<float> origin = out.transformPoint({0, 0, 0});
    EXPECT_NEAR(origin.x, -4, 1e-5);
    EXPECT_NEAR(origin.y, 2, 1e-5);
    EXPECT_NEAR(origin.z, -1, 1e-5);
}

TEST_F(TransformToTest, FailsBetweenTreesAndForASingularTarget) {
    VyrnNode stranger;
    VyrnTransform out;
    // The 7 is a marker: both failures below must leave the caller's matrix as it was.
    out.postTranslate(7, 7, 7);
    EXPECT_FALSE(mChild.getTransformTo(&stranger, &out));
    EXPECT_FLOAT_EQ(out[3], 7);

    // With x scaled by 0 the sibling's matrix has no inverse, so the path down to it fails. Nodes
    // in different trees fail without a singular matrix being involved.
    mSibling.setScale(0, 1, 1);
    EXPECT_FALSE(mChild.getTransformTo(&mSibling, &out));
    EXPECT_EQ(takeError(), kErrSingularMatrix);
    EXPECT_FLOAT_EQ(out[3], 7);

    // A singular matrix left in the register fails nothing later.
    setLastError(kErrSingularMatrix);
    mSibling.setScale(1, 1, 1);
    EXPECT_TRUE(mChild.getTransformTo(&mSibling, &out));
}

TEST_F(TransformToTest, WorldTransformsFollowMovesAndReparenting) {
    mRoot.updateWorldTransform();
    EXPECT_FLOAT_EQ(mChild.getWorldTransform()[3], 1);
    // Just the parent moves, so the child has to take its new place from the changed parent. Its
    // own offset is along z and leaves x at 10.
    mParent.setTranslation(10, 0, 0);
    mRoot.updateWorldTransform();
    EXPECT_FLOAT_EQ(mChild.getWorldTransform()[3], 10);
    EXPECT_TRUE(mChild.isWorldChanged());

    // An up-to-date group notices a general transform set directly.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 20, 0, 0, 1, 0, 0, 0, 0, 1};
    // Element 7 is the y translation, so this matrix lifts by 20.
    const VyrnTransform lift(m);
    mParent.setTransform(&lift, true);
    mRoot.updateWorldTransform();
    EXPECT_FLOAT_EQ(mChild.getWorldTransform()[7], 20);

    // And being moved to another group.
    VyrnGroup other;
    other.setTranslation(0, 0, 100);
    mRoot.addChild(&other);
    // This brings the new group up to date before anything joins it. The next update must then
    // notice the arrival itself, as no transform is set in between.
    mRoot.updateWorldTransform();
    other.addChild(&mParent);
    mRoot.updateWorldTransform();
    EXPECT_FLOAT_EQ(mParent.getWorldTransform()[11], 100);
    // The child keeps its offset of -4 along z from the parent, now at 100.
    EXPECT_FLOAT_EQ(mChild.getWorldTransform()[11], 96);
}

class AlignmentTest : public NodeTest {
protected:
    AlignmentTest() {
        mParent.addChild(&mNode);
        mParent.addChild(&mReference);
        mReference.setTranslation(0, 0, -5);
    }

    // Transforms the axis as a point and takes away the transformed origin, which cancels the
    // translation and leaves the turned, scaled axis.
    static Point3D<float> direction(VyrnNode& node, Point3D<float> axis) {
        VyrnTransform composite;
        node.getCompositeTransform(&composite);
        return composite.transformPoint(axis) - composite.transformPoint({0, 0, 0});
    }

    VyrnGroup mParent;
    VyrnNode mNode;
    VyrnNode mReference;
};

TEST_F(AlignmentTest, TurnsZTowardsTheReferenceOrigin) {
    // The reference lies at (0, 0, -5) from the node, so z must turn right round to point along
    // -z.
    mNode.setAlignment(&mReference, VyrnNode::kOrigin, nullptr, VyrnNode::kNone);
    ASSERT_TRUE(mNode.align(nullptr));
    const Point3D<float> z = direction(mNode, {0, 0, 1});
    EXPECT_NEAR(z.x, 0, 1e-5);
    EXPECT_NEAR(z.y, 0, 1e-5);
    EXPECT_NEAR(z.z, -1, 1e-5);
}

TEST_F(AlignmentTest, TurnsYAboutTheAlignedZ) {
    // An axis target is a direction, so this offset must not affect the result; an origin target
    // would point z along +x.
    mReference.setTranslation(3, 0, 0);
    mReference.setOrientation(90, 0, 0, 1);
    // z towards the reference's x axis (+y of the parent), y towards its z axis (+z).
    mNode.setAlignment(&mReference, VyrnNode::kXAxis, &mReference, VyrnNode::kZAxis);
    ASSERT_TRUE(mNode.align(nullptr));
    const Point3D<float> z = direction(mNode, {0, 0, 1});
    const Point3D<float> y = direction(mNode, {0, 1, 0});
    EXPECT_NEAR(z.y, 1, 1e-5);
    EXPECT_NEAR(y.z, 1, 1e-5);
}

// A deleted reference is forgotten by the node and by its copy, which then align as without one.
TEST_F(AlignmentTest, AReferenceThatIsDeletedIsForgotten) {
    auto* reference = new VyrnNode;
    mParent.addChild(reference);
    mNode.setAlignment(reference, VyrnNode::kOrigin, reference, VyrnNode::kNone);
    VyrnNode copy;
    // The copy takes over the references while they are still alive, so the deletion has to reach
    // it as well as the node.
    copy.copy(&mNode);
    mParent.addChild(&copy);
    delete reference;

    for (VyrnNode* node : {&mNode, &copy}) {
        EXPECT_EQ(node->getAlignmentReference(VyrnNode::kZAxis), nullptr);
        EXPECT_EQ(node->getAlignmentReference(VyrnNode::kYAxis), nullptr);
        EXPECT_EQ(node->getAlignmentTarget(VyrnNode::kZAxis), VyrnNode::kOrigin);
        // The target stays kOrigin after its reference has gone, and the node passed here stands
        // in for it. Nothing is passed for y, whose target is kNone.
        EXPECT_TRUE(node->align(&mReference));
        const Point3D<float> z = direction(*node, {0, 0, 1});
        EXPECT_NEAR(z.x, 0, 1e-5);
        EXPECT_NEAR(z.y, 0, 1e-5);
        EXPECT_NEAR(z.z, -1, 1e-5);
    }
}

TEST_F(AlignmentTest, RefusesWhatItCannotAlignAndKeepsTheOrientation) {
    mNode.setOrientation(30, 1, 0, 0);
    const VyrnQuat before = mNode.getOrientationQuat();
    VyrnGroup otherTree;
    VyrnNode stranger;
    otherTree.addChild(&stranger);
    const struct {
        VyrnNode* node;
        VyrnNode* zReference;
        VyrnNode* alignTo;
        int32_t code;
    } cases[] = {
        {&mNode, &stranger, nullptr, kErrBadAlignmentReference},
        {&mNode, nullptr, nullptr, kErrBadAlignmentReference},
        {&mNode, &mReference, &stranger, kErrAlignmentInOtherTree},
        {&mParent, &mReference, nullptr, kErrBadAlignmentReference},
    };
    for (const auto& c : cases) {
        c.node->setAlignment(c.zReference, VyrnNode::kOrigin, nullptr, VyrnNode::kNone);
        EXPECT_FALSE(c.node->computeAlignment(c.alignTo));
        EXPECT_EQ(takeError(), c.code);
        // Clears the alignment so that a row for the same node starts without the last row's
        // reference.
        c.node->setAlignment(nullptr, VyrnNode::kNone, nullptr, VyrnNode::kNone);
    }
    VyrnNode lone;
    // A node that has no parent has no space to turn in. This is reported before the fact that it
    // refers to itself.
    lone.setAlignment(&lone, VyrnNode::kOrigin, nullptr, VyrnNode::kNone);
    EXPECT_FALSE(lone.computeAlignment(&lone));
    EXPECT_EQ(takeError(), kErrAlignmentWithoutParent);
    EXPECT_FLOAT_EQ(mNode.getOrientationQuat().x, before.x);

    // With no targets there is nothing to align, so the call succeeds and leaves the orientation
    // alone.
    mNode.setAlignment(nullptr, VyrnNode::kNone, nullptr, VyrnNode::kNone);
    EXPECT_TRUE(mNode.align(nullptr));
    EXPECT_FLOAT_EQ(mNode.getOrientationQuat().w, before.w);
}

TEST_F(AlignmentTest, ATargetWithNoMeaningAlignsNothing) {
    // Turned 30 degrees about x, the z axis points to (0, -sin 30, cos 30) = (0, -0.5, 0.866). The
    // rows that expect this are those where nothing is aligned; the last one has a valid z target
    // and expects -z.
    const struct {
        int32_t zTarget;
        int32_t yTarget;
        Point3D<float> z;
    } cases[] = {
        {999, VyrnNode::kNone, {0, -0.5f, 0.8660254f}},
        {VyrnNode::kNone, 0, {0, -0.5f, 0.8660254f}},
        {-1, 143, {0, -0.5f, 0.8660254f}},
        // The z alignment still applies alone.
        {VyrnNode::kOrigin, 149, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        // Turns the node back each time, because an earlier row may have aligned it.
        mNode.setOrientation(30, 1, 0, 0);
        mNode.setAlignment(&mReference, c.zTarget, &mReference, c.yTarget);
        // An unknown target counts as success, unlike a bad reference, which fails.
        EXPECT_TRUE(mNode.align(nullptr)) << c.zTarget << " " << c.yTarget;
        const Point3D<float> z = direction(mNode, {0, 0, 1});
        EXPECT_NEAR(z.x, c.z.x, 1e-5) << c.zTarget << " " << c.yTarget;
        EXPECT_NEAR(z.y, c.z.y, 1e-5) << c.zTarget << " " << c.yTarget;
        EXPECT_NEAR(z.z, c.z.z, 1e-5) << c.zTarget << " " << c.yTarget;
    }
}

TEST_F(NodeTest, ADuplicateAlignsToTheCopiesWithinItsTree) {
    VyrnGroup root;
    VyrnGroup parent;
    VyrnGroup aligned;
    VyrnGroup inside;
    VyrnGroup outside;
    root.addChild(&parent);
    root.addChild(&outside);
    parent.addChild(&aligned);
    parent.addChild(&inside);
    // One reference lies inside the subtree to be copied and the other outside it, so the copy has
    // to treat them differently.
    aligned.setAlignment(&inside, VyrnNode::kOrigin, &outside, VyrnNode::kYAxis);

    auto* copy = static_cast<VyrnGroup*>(parent.duplicate());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getChildCount(), 2U);
    EXPECT_EQ(copy->getParent(), nullptr);
    auto* alignedCopy = static_cast<VyrnGroup*>(copy->getChild(0));
    // The inner reference is led over to the copy of the same node, while the outer one has no
    // copy here and stays as it was.
    EXPECT_EQ(alignedCopy->getAlignmentReference(VyrnNode::kZAxis), copy->getChild(1));
    EXPECT_EQ(alignedCopy->getAlignmentReference(VyrnNode::kYAxis), &outside);
    // The copies go in any order.
    delete copy;
    delete alignedCopy;
    // Its group has gone by now, so this last copy is found through the link from its source.
    delete static_cast<VyrnGroup*>(parent.getChild(1))->getDuplicatedInstance();
}

TEST_F(NodeTest, DuplicateLinksStayMutualOverAnyCopiesAndDeletions) {
    enum Op { kCopy, kDelete, kAlignTo };
    struct Step {
        Op op;
        int slot;
        // The slot a copy goes into, or the slot of the node to align to. A deletion does not use
        // it.
        int other;
    };
    // Copying a node again moves its link to the newest copy, so the older partner must lose its
    // own. In the first row slot 0 ends up linked with 2, and 1 is left without a link. In the
    // second row 1 is linked with 2, and 0 loses its link. In the third row the copying looks at a
    // reference whose source was deleted.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"two copies, then the source and the first copy go",
         {{kCopy, 0, 1}, {kCopy, 0, 2}, {kDelete, 0, 0}, {kDelete, 1, 0}}},
        {"a copy of a copy, then the middle one and the source go",
         {{kCopy, 0, 1}, {kCopy, 1, 2}, {kDelete, 1, 0}, {kDelete, 0, 0}}},
        {"a node aligned to a copy whose source has gone is copied",
         {{kCopy, 0, 1}, {kCopy, 0, 2}, {kDelete, 0, 0}, {kAlignTo, 3, 1}, {kCopy, 3, 0}}},
    };
    for (const auto& c : cases) {
        std::array<VyrnNode*, 4> nodes = {new VyrnGroup, nullptr, nullptr, new VyrnGroup};
        // Compares addresses alone, so it can be asked about a node that has been deleted.
        const auto isLive = [&nodes](const VyrnNode* node) {
            return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
        };
        for (const Step& step : c.steps) {
            switch (step.op) {
                case kCopy:
                    nodes[step.other] = static_cast<VyrnNode*>(nodes[step.slot]->duplicate());
                    ASSERT_NE(nodes[step.other], nullptr) << c.name;
                    EXPECT_EQ(nodes[step.slot]->getDuplicatedInstance(), nodes[step.other]);
                    break;
                case kDelete:
                    delete nodes[step.slot];
                    nodes[step.slot] = nullptr;
                    break;
                case kAlignTo:
                    nodes[step.slot]->setAlignment(nodes[step.other], VyrnNode::kOrigin, nullptr,
                                                   VyrnNode::kNone);
                    break;
            }
            for (const VyrnNode* node : nodes) {
                const VyrnNode* link = node ? node->getDuplicatedInstance() : nullptr;
                // Either there is no link or it leads to a live node that links back. Liveness is
                // tested first so that a stale link is never followed.
                EXPECT_TRUE(!link || (isLive(link) && link->getDuplicatedInstance() == node))
                    << c.name;
            }
        }
        for (VyrnNode* node : nodes) {
            delete node;
        }
    }
}

TEST_F(NodeTest, ABillboardBelongsToOneNodeOnly) {
    VyrnNode first;
    VyrnNode second;
    auto* billboard = new VyrnBillboard;
    first.AddBillboard(billboard, false);
    // The billboard already has a node, so this add is refused and second stays empty. The owner
    // must first let it go.
    second.AddBillboard(billboard, true);
    EXPECT_EQ(billboard->getNode(), &first);
    EXPECT_TRUE(second.getBillboards().empty());
    EXPECT_FALSE(second.isRenderable());
    // A deleted billboard takes itself off its node, so the node keeps no pointer to it.
    delete billboard;
    EXPECT_TRUE(first.getBillboards().empty());

    // Once taken off its node, it may move to another.
    billboard = new VyrnBillboard;
    first.AddBillboard(billboard, false);
    first.RemoveBillboard(billboard);
    second.AddBillboard(billboard, false);
    EXPECT_EQ(billboard->getNode(), &second);
    delete billboard;
    EXPECT_TRUE(second.getBillboards().empty());
}

} // namespace
