/*
 * Drives the animation, event, search and copy functions of `VyrnObject3D` through a subclass that
 * logs the updates it receives instead of acting on them. The tests attach weighted one-value
 * tracks built by the fixture, run the animation at a world time and then read the log, the track
 * list or the last error. The fixture owns the tracks it builds, with their sequences and
 * controllers, and deletes them in its destructor. That runs after the test body, so objects local
 * to a test are gone before the tracks they refer to.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "Animation/VyrnAnimatedProperty.h"
#include "Animation/VyrnAnimationController.h"
#include "Animation/VyrnAnimationTrack.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Geometry/VyrnAnchor.h"
#include "Geometry/VyrnJointCluster.h"
#include "Scene/VyrnGroup.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;

/// Writes down what it is given to animate.
class Recorder : public VyrnObject3D {
public:
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void updateProperty(int32_t property, const float* values, int32_t count, bool) override {
        calls.push_back({property, values[0], count});
    }

    struct Call {
        int32_t property;
        float first;
        int32_t count;
        // Floats are compared exactly, so expected values must be reproducible in float
        // arithmetic.
        bool operator==(const Call& other) const {
            return property == other.property && first == other.first && count == other.count;
        }
    };
    std::vector<Call> calls;
};

class Object3DTest : public EngineTest {
protected:
    ~Object3DTest() override {
        for (VyrnObject3D* object : mOwned) {
            delete object;
        }
    }

    /// A track that holds one value for a second, weighted.
    VyrnAnimationTrack* track(int32_t property, float value, float weight) {
        // One keyframe of one component leaves nothing to interpolate, so the expected result is
        // simply value times weight.
        auto* sequence = own(new VyrnKeyframeSequence(1, 1, kInterpolateLinear));
        sequence->setKeyframe(0, 0, &value);
        sequence->setDuration(1000);
        auto* controller = own(new VyrnAnimationController);
        controller->setWeight(weight);
        auto* made = own(new VyrnAnimationTrack(sequence, property));
        made->setController(controller);
        return made;
    }

    template <typename T>
    T* own(T* object) {
        mOwned.push_back(object);
        return object;
    }

    // Deleted from front to back when the fixture is destroyed. A track that an object deletes
    // itself must be taken out first, or it would be deleted twice.
    std::vector<VyrnObject3D*> mOwned;
};

TEST_F(Object3DTest, OnlyTheThreeEventKindsAreStored) {
    Recorder object;
    // The lambda captures nothing, so it converts to a plain function pointer; the flag reaches it
    // through the user pointer.
    const auto callback = [](VyrnObject3D*, void* called) { *static_cast<bool*>(called) = true; };
    bool called = false;
    for (const int kind : {0, 4}) {
        EXPECT_FALSE(object.setEventFunctionCall(static_cast<VYRN_EVENT_FUNCTION_TYPES>(kind),
                                                 callback, &called));
    }
    EXPECT_TRUE(object.setEventFunctionCall(kEventBeforeDraw, callback, &called));
    object.raiseEvent(kEventAfterDraw);
    EXPECT_FALSE(called);
    object.raiseEvent(kEventBeforeDraw);
    EXPECT_TRUE(called);
}

// The index follows the property, not the order of adding: alpha is added after the other two yet
// comes out at index 0.
TEST_F(Object3DTest, TracksAreCountedPropertyByPropertyAndRefusedTwice) {
    Recorder object;
    VyrnAnimationTrack* visibility = track(kAnimVisibility, 1, 1);
    VyrnAnimationTrack* alpha = track(kAnimAlpha, 1, 1);
    VyrnAnimationTrack* last = track(kAnimActiveAppearance, 1, 1);
    object.addAnimationTrack(visibility);
    object.addAnimationTrack(last);
    object.addAnimationTrack(alpha);
    object.addAnimationTrack(alpha);
    EXPECT_EQ(takeError(), kErrDuplicateTrack);
    EXPECT_EQ(object.getAnimationTrackCount(), 3U);
    EXPECT_EQ(object.getAnimationTrack(0), alpha);
    EXPECT_EQ(object.getAnimationTrack(1), visibility);
    EXPECT_EQ(object.getAnimationTrack(2), last);
    EXPECT_EQ(object.getAnimationTrack(3), nullptr);
    // A null array asks for the number of references alone, here the three tracks.
    EXPECT_EQ(object.getReferences(nullptr), 3);

    object.removeAnimationTrack(visibility);
    // Removing a track that is no longer attached changes nothing, so the count goes from 3 to 2,
    // not to 1.
    object.removeAnimationTrack(visibility);
    EXPECT_EQ(object.getAnimationTrackCount(), 2U);
    object.removeAnimationTracks();
    EXPECT_EQ(object.getAnimationTrack(0), nullptr);
    EXPECT_EQ(object.applyAnimation(0), VyrnObject3D::kValidForever);
    EXPECT_TRUE(object.calls.empty());
}

// Tracks for one property build up a running sum, and the property is updated after each of them:
// 0.8 x 0.5 = 0.4 first, then 0.4 + 0.4 x 0.5 = 0.6. The log therefore holds one call per track,
// and the last one carries the full sum.
TEST_F(Object3DTest, WeightedTracksAreSummedAndAppliedAfterEachOne) {
    Recorder object;
    object.addAnimationTrack(track(kAnimAlpha, 0.8f, 0.5f));
    object.addAnimationTrack(track(kAnimAlpha, 0.4f, 0.5f));
    object.applyAnimation(0);
    EXPECT_THAT(object.calls, ElementsAre(Recorder::Call{kAnimAlpha, 0.4f, 1},
                                          Recorder::Call{kAnimAlpha, 0.6f, 1}));

    object.calls.clear();
    object.setActive(false);
    EXPECT_EQ(object.applyAnimation(0), VyrnObject3D::kValidForever);
    EXPECT_TRUE(object.calls.empty());
}

TEST_F(Object3DTest, TheFirstTracksInvalidSequenceStopsTheAnimation) {
    // The sequence of the first track of a property is tested; a later one is sampled as it is.
    for (const bool faultyFirst : {true, false}) {
        Recorder object;
        VyrnAnimationTrack* faulty = track(kAnimIntensity, 1, 1);
        // Sampled, but a sequence without duration is not valid.
        const_cast<VyrnKeyframeSequence*>(faulty->getKeyframeSequence())->setDuration(0);
        object.addAnimationTrack(track(kAnimAlpha, 0.5f, 1));
        if (faultyFirst) {
            object.addAnimationTrack(faulty);
            object.addAnimationTrack(track(kAnimIntensity, 1, 1));
        } else {
            object.addAnimationTrack(track(kAnimIntensity, 1, 1));
            object.addAnimationTrack(faulty);
        }
        // A return of 0 marks the stopped run. Alpha comes before intensity, so its update has
        // already been made: 1 call when the faulty track is first, against 3 when every track is
        // applied.
        EXPECT_EQ(object.applyAnimation(0) == 0, faultyFirst);
        EXPECT_EQ(takeError(), faultyFirst ? kErrInvalidSequence : kErrNone);
        EXPECT_EQ(object.calls.size(), faultyFirst ? 1U : 3U);
    }
}

TEST_F(Object3DTest, PlayedOutTracksAreRemovedUnlessTheyLoop) {
    Recorder object;
    VyrnAnimationTrack* once = track(kAnimAlpha, 1, 1);
    VyrnAnimationTrack* looping = track(kAnimAlpha, 1, 1);
    const_cast<VyrnKeyframeSequence*>(looping->getKeyframeSequence())->setRepeatMode(kRepeatLoop);
    VyrnAnimationTrack* blending = track(kAnimIntensity, 1, 1);
    blending->setDeleteOnRemoval(true);
    // The object deletes this track on removal, so the fixture must give it up. `track` registered
    // it, so `find` cannot return the end, which `erase` does not accept.
    mOwned.erase(std::find(mOwned.begin(), mOwned.end(), blending));
    for (VyrnAnimationTrack* added : {once, looping, blending}) {
        EXPECT_EQ(object.addAnimationTrackWorldTime(added, 100), 100);
    }
    object.removeOldBlendingAnimationTracks(50);
    EXPECT_EQ(object.getAnimationTrackCount(), 3U);
    once->getController()->setActiveInterval(100, 200);
    blending->getController()->setActiveInterval(100, 200);
    looping->getController()->setActiveInterval(100, 200);
    // At 200 the interval from 100 to 200 is over. This call takes only the track marked for
    // deletion on removal; `once` is equally played out but stays until
    // `removeOldAnimationTracks`.
    object.removeOldBlendingAnimationTracks(200);
    EXPECT_EQ(object.getAnimationTrackCount(), 2U);
    object.removeOldAnimationTracks(200);
    EXPECT_EQ(object.getAnimationTrackCount(), 1U);
    EXPECT_EQ(object.getAnimationTrack(0), looping);
}

TEST_F(Object3DTest, ATreeLosesTheTracksOfItsAnchorsAndJointClustersOnly) {
    VyrnGroup root;
    VyrnAnchor anchor;
    VyrnJointCluster cluster;
    VyrnGroup plain;
    VyrnAnchor anchorInPlain;
    root.addChild(&anchor);
    anchor.addChild(&cluster);
    root.addChild(&plain);
    plain.addChild(&anchorInPlain);
    VyrnGroup* const groups[] = {&root, &anchor, &cluster, &plain, &anchorInPlain};
    for (VyrnGroup* group : groups) {
        group->addAnimationTrack(track(kAnimAlpha, 1, 1));
    }
    // Clears the root and goes down through the anchor to the cluster. The plain group is not
    // entered, so even the anchor below it keeps its track.
    root.removeTreeAnimationTracks();
    std::vector<uint32_t> counts;
    for (const VyrnGroup* group : groups) {
        counts.push_back(group->getAnimationTrackCount());
    }
    EXPECT_THAT(counts, ElementsAre(0U, 0U, 0U, 1U, 1U));
}

TEST_F(Object3DTest, FindAllListsAnObjectReachedTwiceOnlyOnceWhenTheHitsAreAdjacent) {
    VyrnGroup group;
    VyrnGroup child;
    group.addChild(&child);
    EXPECT_TRUE(group.findAll(Object3DType::kWorld).empty());
    EXPECT_EQ(group.findAll(Object3DType::kGroup).size(), 2U);

    // Two tracks on one sequence reach it one after the other.
    Recorder object;
    VyrnAnimationTrack* first = track(kAnimAlpha, 1, 1);
    auto* sequence = const_cast<VyrnKeyframeSequence*>(first->getKeyframeSequence());
    VyrnAnimationTrack* second = own(new VyrnAnimationTrack(sequence, kAnimIntensity));
    object.addAnimationTrack(first);
    object.addAnimationTrack(second);
    const VyrnObjectList found = object.findAll(Object3DType::kKeyframeSequence);
    EXPECT_THAT(std::vector<VyrnObject3D*>(found.begin(), found.end()), ElementsAre(sequence));
    EXPECT_EQ(object.findAll(Object3DType::kAnimationTrack).size(), 2U);
}

TEST_F(Object3DTest, ACopySharesTracksAndTheUserParameters) {
    Recorder object;
    object.setUserID(42);
    VyrnAnimationTrack* shared = track(kAnimAlpha, 1, 1);
    object.addAnimationTrack(shared);
    auto* copy = static_cast<Recorder*>(object.duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getUserID(), 42);
    EXPECT_EQ(copy->getAnimationTrack(0), shared);
    EXPECT_EQ(copy->getUserParametersLength(), 0U);
    // The search starts at the object itself, so the copy finds itself by the ID it took over.
    EXPECT_EQ(copy->find(42), copy);
    delete copy;
}

} // namespace
