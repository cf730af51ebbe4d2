/*
 * Checks how a group keeps its children while they are added, moved, removed, deleted, searched,
 * copied and updated. The tests build small trees, change them and compare the child list with the
 * parent links. A group does not own its children: a deleted node takes itself out of its group,
 * while a deleted group leaves its children alive, so copies are deleted piece by piece. A world
 * is the special case, as it can be listed in a group while its own parent stays null.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "Geometry/VyrnAnchor.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnRayIntersection.h"
#include "Scene/VyrnWorld.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;

// Copies the list, so that a later change to the group cannot alter what is being compared.
std::vector<VyrnNode*> childrenOf(const VyrnGroup& group) {
    return {group.getChildren().begin(), group.getChildren().end()};
}

class GroupTest : public EngineTest {};

TEST_F(GroupTest, AddingKeepsAChildInPlaceAndMovesOneFromAnotherGroup) {
    VyrnGroup group;
    VyrnGroup other;
    VyrnNode first;
    VyrnNode second;
    group.addChild(&first);
    other.addChild(&second);
    // Adding a node that has another parent moves it: it must leave the old list as it enters the
    // new one. Adding a node again to its own group, as below, neither repeats it nor sends it to
    // the end.
    group.addChild(&second);
    group.addChild(&first);
    EXPECT_THAT(childrenOf(group), ElementsAre(&first, &second));
    EXPECT_EQ(other.getChildCount(), 0U);
    EXPECT_EQ(second.getParent(), &group);

    group.removeChild(&second);
    // The node belongs to a different group, so this call must change neither list nor the parent
    // link.
    other.removeChild(&first);
    EXPECT_THAT(childrenOf(group), ElementsAre(&first));
    EXPECT_EQ(second.getParent(), nullptr);
    EXPECT_EQ(first.getParent(), &group);
}

// Children that leave, one by one in any order, by deletion or removal, leave the others in
// their order, with the group's look-ups, ranges and adds right between the leavings.
TEST_F(GroupTest, ChildrenThatLeaveInAnyOrderLeaveTheRestInOrder) {
    // The numbers are positions in the first list of six, and the last order leaves four children
    // behind. The others empty the group.
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {2, 3, 0, 5, 1, 4}, {1, 4}};
    for (const std::vector<int>& order : orders) {
        // Without looks in between, the leavings pile up before the list is next read; with them,
        // the list is read after each one. Both ways must end in the same order.
        for (const bool lookBetween : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << order.size() << " from " << order[0] << ", looking " << lookBetween);
            VyrnGroup group;
            std::vector<VyrnNode*> nodes;
            for (int i = 0; i < 6; ++i) {
                nodes.push_back(new VyrnNode);
                group.addChild(nodes.back());
            }
            std::vector<VyrnNode*> left = nodes;
            for (size_t k = 0; k < order.size(); ++k) {
                // Nodes is never shortened, so an index from the order keeps meaning the same
                // child after others have gone.
                VyrnNode* leaving = nodes[order[k]];
                left.erase(std::find(left.begin(), left.end(), leaving));
                // Leavings at odd k are removed first and then deleted without a parent. Those at
                // even k are deleted while still listed, so the destructor has to take them out.
                if (k % 2 == 1) {
                    group.removeChild(leaving);
                    EXPECT_EQ(leaving->getParent(), nullptr);
                }
                delete leaving;
                if (lookBetween) {
                    EXPECT_EQ(childrenOf(group), left);
                }
            }
            EXPECT_EQ(childrenOf(group), left);
            for (size_t i = 0; i < left.size(); ++i) {
                // The index must be the place among the remaining children: after 1 and 4 leave,
                // the child first at 5 is found at 3.
                EXPECT_EQ(group.findChildIndex(left[i]), static_cast<int32_t>(i));
            }
            auto* added = new VyrnNode;
            group.addChild(added);
            left.push_back(added);
            EXPECT_EQ(childrenOf(group), left);
            // Just the order {1, 4} gets here, with four children left and one added. The others
            // hold the added child alone.
            if (left.size() > 2) {
                // Both ends of the range are included, so 0 to 0 takes out one child. It is
                // detached but not deleted, which leaves the deletion to the test.
                group.removeChildrens(0, 0);
                EXPECT_EQ(left.front()->getParent(), nullptr);
                delete left.front();
                left.erase(left.begin());
                group.removeChild(left.back());
                delete left.back();
                left.pop_back();
                EXPECT_EQ(childrenOf(group), left);
            }
            for (VyrnNode* node : left) {
                delete node;
            }
            EXPECT_EQ(group.getChildCount(), 0U);
        }
    }
}

TEST_F(GroupTest, RefusesChildrenThatWouldMakeACycle) {
    VyrnGroup top;
    VyrnGroup middle;
    VyrnWorld world;
    top.addChild(&middle);
    middle.addChild(&world);
    // The world's own parent is null although it sits below both groups, so climbing parent links
    // from it would not find these ancestors.
    for (VyrnGroup* ancestor : {static_cast<VyrnGroup*>(&top), &middle}) {
        EXPECT_FALSE(world.addChild(ancestor));
        EXPECT_EQ(takeError(), kErrChildMakesCycle);
    }
    // A group counts as its own ancestor here, so adding it to itself is the shortest cycle and
    // gives the same error.
    EXPECT_FALSE(top.addChild(&top));
    EXPECT_EQ(takeError(), kErrChildMakesCycle);
    EXPECT_EQ(world.getChildCount(), 0U);
}

TEST_F(GroupTest, AWorldThatIsAChildIsListedOnceAndLeavesWhenDestroyed) {
    VyrnGroup group;
    auto* world = new VyrnWorld;
    group.addChild(world);
    group.addChild(world);
    EXPECT_EQ(group.getChildCount(), 1U);
    // The parent link stays null even while the world is listed. It can therefore not serve to
    // notice the second add, nor to find the group when the world is deleted.
    EXPECT_EQ(world->getParent(), nullptr);
    delete world;
    EXPECT_EQ(group.getChildCount(), 0U);
}

TEST_F(GroupTest, RemovingRangesAndTypesDetachesTheNodes) {
    VyrnGroup group;
    VyrnNode plain;
    auto* nested = new VyrnGroup;
    VyrnGroup kept;
    auto* doomed = new VyrnWorld;
    for (VyrnNode* node : {static_cast<VyrnNode*>(nested), static_cast<VyrnNode*>(&kept),
                           static_cast<VyrnNode*>(doomed)}) {
        group.addChild(node);
    }
    const Object3DType types[] = {Object3DType::kWorld};
    // With true the removed nodes are deleted too, which is why this world is on the heap and the
    // test never deletes it.
    group.removeByType(types, 1, true);
    EXPECT_THAT(childrenOf(group), ElementsAre(nested, &kept));
    // Removing a child does not shrink the storage: two children remain and the capacity is still
    // 8.
    EXPECT_EQ(group.getChildren().capacity(), 8U);

    const Object3DType groups[] = {Object3DType::kGroup};
    group.addChild(&plain);
    // With false the nodes are only detached. That matters for kept, which lives on the stack, and
    // nested is still there to be deleted below.
    group.removeByType(groups, 1, false);
    EXPECT_THAT(childrenOf(group), ElementsAre(&plain));
    EXPECT_EQ(kept.getParent(), nullptr);
    delete nested;

    // One child is left, so index 1 is out of range and the whole call is refused: not even index
    // 0 is removed.
    group.removeChildrens(0, 1);
    EXPECT_EQ(group.getChildCount(), 1U);
    group.removeChildrens(0, 0);
    EXPECT_EQ(group.getChildCount(), 0U);
    EXPECT_EQ(plain.getParent(), nullptr);
}

TEST_F(GroupTest, LooksUpThroughTheTreeAndTheWorldsCameraAndBackground) {
    VyrnWorld world;
    VyrnGroup group;
    VyrnGroup inner;
    auto* camera = new VyrnCamera;
    VyrnBackground background;
    world.addChild(&group);
    group.addChild(&inner);
    inner.setUserID(5);
    background.setUserID(9);
    camera->setUserID(12);
    world.setActiveCamera(camera);
    world.setBackground(&background);

    EXPECT_EQ(world.find(5), &inner);
    EXPECT_EQ(world.find(9), &background);
    // The camera was never added as a child, so it is reached through the world's active camera
    // link.
    EXPECT_EQ(world.find(12), camera);
    EXPECT_EQ(world.find(77), nullptr);
    // A null array asks for the count alone. The three are the child group, the camera and the
    // background; inner is the group's reference, not the world's.
    EXPECT_EQ(world.getReferences(nullptr), 3);
    EXPECT_EQ(world.findAll(Object3DType::kGroup).size(), 2U);
    EXPECT_TRUE(world.checkDescendant(&inner));
    EXPECT_TRUE(inner.checkAncestor(&world));
    // A node is not its own ancestor in this query, unlike in the check made when adding a child.
    EXPECT_FALSE(world.checkAncestor(&world));

    // The camera is both a child and the active camera. Removing it as a child also clears the
    // active link, so no pointer is left when it is deleted.
    world.addChild(camera);
    world.removeChild(camera);
    EXPECT_EQ(world.getActiveCamera(), nullptr);
    delete camera;
}

// However the camera leaves, in the world's tree or outside it, nothing of the world names it.
TEST_F(GroupTest, AWorldForgetsItsActiveCameraWhenTheCameraIsDeleted) {
    enum class Place { kChild, kInAGroup, kOutside };
    for (const Place place : {Place::kChild, Place::kInAGroup, Place::kOutside}) {
        SCOPED_TRACE(static_cast<int>(place));
        VyrnWorld world;
        VyrnGroup group;
        world.addChild(&group);
        auto* camera = new VyrnCamera;
        camera->setUserID(12);
        if (place == Place::kChild) {
            world.addChild(camera);
        } else if (place == Place::kInAGroup) {
            group.addChild(camera);
        }
        world.setActiveCamera(camera);
        delete camera;

        EXPECT_EQ(world.getActiveCamera(), nullptr);
        EXPECT_EQ(world.find(12), nullptr);
        EXPECT_TRUE(world.findAll(Object3DType::kCamera).empty());
        // Just the child group is left; a count of 2 would mean that the camera is still held in
        // some place.
        EXPECT_EQ(world.getReferences(nullptr), 1);
        // Copying reads the world's links, so a pointer to the deleted camera would be followed
        // here.
        VyrnObject3D* copy = world.duplicate();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(static_cast<VyrnWorld*>(copy)->getActiveCamera(), nullptr);
        // The copied group is collected before the copied world goes, as deleting the world would
        // not delete it.
        VyrnObjectList copies = copy->findAll(Object3DType::kGroup);
        deleteObjects(copies);
        delete copy;
    }
}

TEST_F(GroupTest, ADuplicatedWorldTakesItsCameraOnlyFromItsTree) {
    VyrnWorld world;
    VyrnCamera inside;
    VyrnCamera outside;
    VyrnBackground background;
    world.addChild(&inside);
    world.setBackground(&background);

    // This camera is not below the world, so it has no copy in the new tree. The copy gets no
    // camera rather than sharing this one, whereas the background is shared.
    world.setActiveCamera(&outside);
    auto* copy = static_cast<VyrnWorld*>(world.duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getActiveCamera(), nullptr);
    EXPECT_EQ(copy->getBackground(), &background);
    ASSERT_EQ(copy->getChildCount(), 1U);
    delete copy->getChild(0);
    delete copy;

    world.setActiveCamera(&inside);
    copy = static_cast<VyrnWorld*>(world.duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getActiveCamera(), copy->getChild(0));
    EXPECT_NE(copy->getActiveCamera(), &inside);
    delete copy;
    // The copied camera outlives the copied world and is reached through the link from its source.
    delete inside.getDuplicatedInstance();
}

TEST_F(GroupTest, DescendantsAreSoughtThroughGroupsAndAnchorsOnly) {
    VyrnGroup top;
    VyrnAnchor anchor;
    VyrnGroup inner;
    VyrnWorld world;
    VyrnNode deep;
    VyrnNode hidden;
    top.addChild(&anchor);
    anchor.addChild(&inner);
    inner.addChild(&deep);
    // A world among the children is found itself, but the search does not go into it, so hidden
    // stays unfound. The anchor is searched, which is how deep is reached.
    top.addChild(&world);
    world.addChild(&hidden);
    EXPECT_TRUE(top.checkDescendant(&deep));
    EXPECT_TRUE(top.checkDescendant(&world));
    EXPECT_FALSE(top.checkDescendant(&hidden));
    EXPECT_FALSE(inner.checkDescendant(&top));
}

TEST_F(GroupTest, AnInactiveGroupKeepsItsSubtreeStill) {
    VyrnGroup group;
    VyrnNode child;
    group.addChild(&child);
    group.setActive(false);
    child.setTranslation(3, 0, 0);
    group.updateWorldTransform();
    // Matrices are stored row by row, so element 3 is the x translation. The child has moved to 3,
    // but the inactive group does not pass the update on.
    EXPECT_FLOAT_EQ(child.getWorldTransform()[3], 0);
    EXPECT_EQ(group.applyAnimation(0), VyrnObject3D::kValidForever);
    group.setActive(true);
    // The move made while the group was inactive is not lost: the first update after activation
    // picks it up.
    group.updateWorldTransform();
    EXPECT_FLOAT_EQ(child.getWorldTransform()[3], 3);
}

TEST_F(GroupTest, AnUpdatedTreeOfGroupsIsSynchronisedUntilSomethingInItMoves) {
    VyrnGroup root;
    VyrnGroup group;
    VyrnGroup inner;
    root.addChild(&group);
    group.addChild(&inner);
    // A tree that was never updated counts as out of step, even though nothing in it has moved.
    EXPECT_FALSE(root.isSyncronized());
    root.update(0);
    EXPECT_TRUE(root.isSyncronized());
    inner.setTranslation(0, 1, 0);
    // The move is two levels down, so it has to be noticed from the root.
    EXPECT_FALSE(root.isSyncronized());
    root.update(0);
    EXPECT_TRUE(root.isSyncronized());
    EXPECT_FLOAT_EQ(inner.getWorldTransform()[7], 1);

    // A node without children is placed anew in every pass.
    VyrnNode leaf;
    inner.addChild(&leaf);
    root.update(0);
    // The update has just run, yet the leaf keeps the tree out of step.
    EXPECT_FALSE(root.isSyncronized());
}

TEST_F(GroupTest, APickThatMissesEverythingLeavesTheResultEmpty) {
    VyrnGroup group;
    VyrnGroup inner;
    VyrnNode plain;
    group.addChild(&inner);
    inner.addChild(&plain);
    VyrnRayIntersection result;
    // The ray runs from (0, 0, 5) along -z through the origin, where these nodes stand, but none
    // has any surface to hit.
    EXPECT_FALSE(group.pick(-1, 0, 0, 5, 0, 0, -1, &result));
    EXPECT_EQ(result.getIntersected(), nullptr);
}

} // namespace
