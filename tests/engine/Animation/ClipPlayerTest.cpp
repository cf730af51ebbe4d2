/*
 * Plays small animation clips on a model of two groups and compares the poses, intervals and track
 * counts with values worked out by hand. The fixture writes the model and three clips to a
 * temporary folder, loads the model through the shared loader and hands it to a player. A test
 * then starts a clip at a world time, updates the model's root at a later one and reads back the
 * mover's translation. Clip, player and model are tied together: the model remembers the current
 * clip and its objects carry the clip's tracks, so clips must be freed before the model they play
 * on.
 */
#include <climits>

#include "Animation/VyrnAnimInfo.h"
#include "Animation/VyrnAnimatedModelInfo.h"
#include "Animation/VyrnAnimationPlayer.h"
#include "Animation/VyrnAnimationTrack.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Animation/VyrnModelInfo.h"
#include "Core/VyrnNumeric.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/ModelFile.h"
#include "Scene/VyrnGroup.h"
#include "support/EngineTest.h"

namespace {

constexpr uint32_t kMoverId = 2;
constexpr uint32_t kOtherId = 3;

/// Moves the object with that id along one axis, 10 units a second for a second.
ModelFile clipAlong(int axis, uint32_t userId = kMoverId, int32_t duration = 1000) {
    KeyframeSequenceRecord sequence(KeyframeSequenceRecord::kLinear, {{0, {0, 0, 0}}});
    KeyframeSequenceRecord::Keyframe end{duration, {0, 0, 0}};
    // The end value grows with the duration, so the speed stays the same: 1000 ms ends at 10, 40
    // ms at 0.4. A clip played at speed 1 therefore stands at t / 100 after t milliseconds, which
    // is where the expected poses below come from.
    end.values[axis] = static_cast<float>(duration) / 100;
    sequence.keyframes.push_back(end);
    sequence.duration = duration;
    ModelFile clip;
    clip.addTrack(userId, AnimationTrackRecord::kTranslation, sequence);
    return clip;
}

/// Two groups under a root.
ModelFile twoMovers() {
    ModelFile model;
    GroupRecord mover;
    mover.userId = kMoverId;
    GroupRecord other;
    other.userId = kOtherId;
    GroupRecord root;
    root.userId = 1;
    // The children go in before the root because the root refers to them by the indices that add
    // returns.
    root.children = {model.add(mover), model.add(other)};
    model.add(root);
    return model;
}

// Gives each test a fresh model with no clip playing, and the clips x.clp and y.clp for the mover
// and other.clp for the second group.
class ClipPlayerTest : public EngineTest {
protected:
    ClipPlayerTest() {
        twoMovers().save(mFolder.path("model.my"));
        clipAlong(0).save(mFolder.path("x.clp"));
        clipAlong(1).save(mFolder.path("y.clp"));
        clipAlong(2, kOtherId).save(mFolder.path("other.clp"));

        // The loader is a single shared instance, so its base directory must be set anew to this
        // test's folder; the short file names in the tests are resolved against it.
        VyrnMyLoader* loader = VyrnMyLoader::Instance();
        EXPECT_TRUE(loader->setBaseDirectory(mFolder.path().c_str()));
        EXPECT_TRUE(loader->loadModel("model.my", &mModel));
        mMover = mModel.find(kMoverId);
        EXPECT_NE(mMover, nullptr);
        mPlayer.setModel(&mModel);
    }

    ~ClipPlayerTest() override {
        // Freeing clips needs the model, and the call fails once the player has none, so this
        // comes before the model is freed.
        mPlayer.freeAnimations();
        mModel.free();
    }

    /// The mover's translation after the model is animated at that time.
    Point3D<float> poseAt(int32_t worldTime) {
        // Reading the translation alone would give the pose of the last update; it is the update
        // from the root that samples the tracks.
        mModel.getRoot()->update(worldTime);
        return static_cast<VyrnTransformable*>(mMover)->getTranslation();
    }

    VyrnModelInfo mModel;
    // Borrowed from mModel, so it is valid until the model is freed.
    VyrnObject3D* mMover = nullptr;
    // Declared after mModel, so that it is destroyed before the model it points to.
    VyrnAnimationPlayer mPlayer;
};

// Damages one byte at a time in a clip with a controller, a cubic crop track and a looping squad
// orientation track. A damaged clip may load or be refused; either is accepted as long as a
// refusal leaves no error code and a loaded clip can be sampled.
TEST_F(ClipPlayerTest, NoChangedByteCrashesAClip) {
    KeyframeSequenceRecord cubic(KeyframeSequenceRecord::kCubic,
                                 {{0, {0, 1}, {0.5f, 0.5f}, {0.25f, 1}}, {1000, {3, 4}}});
    cubic.duration = 1000;
    KeyframeSequenceRecord turn(KeyframeSequenceRecord::kSquad,
                                {{0, {0, 0, 0, 1}}, {500, {0, 0, 1, 0}}, {1000, {0, 1, 0, 0}}});
    turn.repeatMode = KeyframeSequenceRecord::kLoop;
    ModelFile clip;
    AnimationControllerRecord controller;
    controller.weight = 40000;
    clip.add(controller);
    clip.addTrack(kMoverId, AnimationTrackRecord::kCrop, cubic);
    clip.addTrack(kMoverId, AnimationTrackRecord::kOrientation, turn);
    const Bytes good = clip.bytes();
    int played = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        // The three masks flip the lowest bit, the highest bit and all eight bits of the byte,
        // giving both small and large changes to whatever value it belongs to.
        for (const uint8_t change : {0x01, 0x80, 0xFF}) {
            Bytes damaged = good;
            damaged[i] ^= change;
            const std::string name = "damaged" + std::to_string(i) + "_" + std::to_string(change);
            mFolder.write(name, damaged);
            // Even offsets play looping and odd ones once, so that damaged clips are sampled in
            // both modes.
            if (!mPlayer.playAnimation(static_cast<int32_t>(i), name.c_str(), false, i % 2 == 0)) {
                // A failed load leaves no code behind.
                EXPECT_EQ(getLastError(), kErrNone) << i;
                continue;
            }
            ++played;
            // Samples once after the start time i and once at or before it, to reach times on both
            // sides of the interval.
            poseAt(static_cast<int32_t>(i * 37));
            poseAt(-static_cast<int32_t>(i));
            mPlayer.freeAnimations();
            // Sampling a sequence that is out of order records its refusal.
            setLastError(kErrNone);
        }
    }
    // Without this the test would also pass if every damaged clip were refused and none were ever
    // sampled.
    EXPECT_GT(played, 0);
    // The player must still load and play a good clip after all the refusals.
    EXPECT_TRUE(mPlayer.playAnimation(0, "x.clp"));
}

TEST_F(ClipPlayerTest, PosesAreTheSameAtAnyWorldTime) {
    // INT32_MAX - 400 makes the time wrap in the middle of the clip: 500 ms after it is INT32_MIN
    // + 99. The sums go through wrappingAdd because overflow of a signed integer is undefined in
    // C++.
    for (const int32_t start : {0, 1500000000, -123456, INT32_MAX - 400, INT32_MIN}) {
        ASSERT_TRUE(mPlayer.playAnimation(start, "x.clp")) << start;
        EXPECT_NEAR(poseAt(start).x, 0, 1e-4) << start;
        EXPECT_NEAR(poseAt(wrappingAdd(start, 500)).x, 5, 1e-4) << start;
        EXPECT_NEAR(poseAt(wrappingAdd(start, 999)).x, 9.99f, 1e-3) << start;
        EXPECT_TRUE(mPlayer.isPlayingAnimation(wrappingAdd(start, 999))) << start;
        EXPECT_FALSE(mPlayer.isPlayingAnimation(wrappingAdd(start, 1001))) << start;
        EXPECT_TRUE(mPlayer.stopAnimation());
        // Stopping takes the track off the mover, so the next start time begins with none left
        // over.
        EXPECT_EQ(mMover->getAnimationTrackCount(), 0U);
    }
    EXPECT_EQ(getLastError(), kErrNone);
}

TEST_F(ClipPlayerTest, SpeedStretchesTheIntervalByWholeMilliseconds) {
    // At speed 2 the 1000 ms clip takes 500 ms of world time, from 1000 to 1500. At 1250, 250 ms
    // have passed, which is 500 ms into the clip and so x = 5.
    mPlayer.setSpeed(2);
    ASSERT_TRUE(mPlayer.playAnimation(1000, "x.clp"));
    const VyrnAnimationController* controller = mPlayer.getCache().getCurrentAnimationController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getActiveIntervalStart(), 1000);
    EXPECT_EQ(controller->getActiveIntervalEnd(), 1500);
    EXPECT_NEAR(poseAt(1250).x, 5, 1e-4);

    // 40 ms at speed 1 must not come out as -1, nor 1000 as 1023, at a large world time.
    mPlayer.setSpeed(1);
    // Near 1500000000 a 32-bit float can only step by 128, so an end 40 ms after the start is lost
    // if the sum is made in floats.
    clipAlong(0, kMoverId, 40).save(mFolder.path("short.clp"));
    ASSERT_TRUE(mPlayer.playAnimation(1500000000, "short.clp"));
    controller = mPlayer.getCache().getCurrentAnimationController();
    EXPECT_EQ(controller->getActiveIntervalEnd(), 1500000040);
}

TEST_F(ClipPlayerTest, ALoopingPlayNeverEnds) {
    ASSERT_TRUE(mPlayer.playAnimation(0, "x.clp", false, true));
    // The times include one before the start and the largest that an int32_t holds; a looping clip
    // counts as playing at both.
    for (const int32_t time : {0, 2500, INT32_MAX, -5}) {
        EXPECT_TRUE(mPlayer.isPlayingAnimation(time)) << time;
    }
    // 2500 ms is two full rounds and 500 ms of the third, hence 5.
    EXPECT_NEAR(poseAt(2500).x, 5, 1e-4);
}

TEST_F(ClipPlayerTest, PlayingAgainReusesTheClip) {
    ASSERT_TRUE(mPlayer.playAnimation(0, "x.clp"));
    const VyrnAnimInfo* first = mPlayer.getCache().getAnimInfo("x.clp");
    ASSERT_TRUE(mPlayer.playAnimation(7000, "x.clp"));
    // The same record at the same address shows that the second play did not load the file again.
    EXPECT_EQ(mPlayer.getCache().getAnimInfo("x.clp"), first);
    EXPECT_NEAR(poseAt(7300).x, 3, 1e-4);
    // A second play replaces the track of the first; a count of 2 would mean that tracks pile up
    // with each play.
    EXPECT_EQ(mMover->getAnimationTrackCount(), 1U);
}

TEST_F(ClipPlayerTest, MissingAndDamagedClipsFailWithoutTrace) {
    EXPECT_FALSE(mPlayer.playAnimation(0, "absent.clp"));
    // A failed load must leave no entry in the cache, or a later play of that name would find a
    // record without a usable clip.
    EXPECT_FALSE(mPlayer.getCache().checkExists("absent.clp"));

    Bytes damaged = clipAlong(0).bytes();
    // Cutting seven bytes off the end leaves a file that starts well and breaks off.
    damaged.resize(damaged.size() - 7);
    mFolder.write("damaged.clp", damaged);
    EXPECT_FALSE(mPlayer.playAnimation(0, "damaged.clp"));
    EXPECT_FALSE(mPlayer.getCache().checkExists("damaged.clp"));
    // A code left behind would stop all drawing and fail the next load.
    EXPECT_EQ(getLastError(), kErrNone);
    EXPECT_TRUE(mPlayer.playAnimation(0, "x.clp"));

    // Sequences that sampling could not use are refused as they load.
    const auto refusedClip = [](auto change) {
        // A sound sequence of two keyframes with four values each, which each caller then spoils
        // in one field, so that the refusal can come from that field alone.
        KeyframeSequenceRecord sequence(KeyframeSequenceRecord::kSlerp,
                                        {{0, {0, 0, 0, 1}}, {1000, {0, 0, 1, 0}}});
        change(sequence);
        ModelFile clip;
        clip.addTrack(kMoverId, AnimationTrackRecord::kOrientation, sequence);
        return clip;
    };
    // The two keyframes have indices 0 and 1, so 2 lies past the last and -1 before the first.
    // Three components are too few for an orientation, which needs four.
    refusedClip([](auto& s) { s.validLast = 2; }).save(mFolder.path("range.clp"));
    refusedClip([](auto& s) { s.validFirst = -1; }).save(mFolder.path("first.clp"));
    refusedClip([](auto& s) { s.componentCount = 3; }).save(mFolder.path("narrow.clp"));
    for (const char* name : {"range.clp", "first.clp", "narrow.clp"}) {
        EXPECT_FALSE(mPlayer.playAnimation(0, name)) << name;
        EXPECT_EQ(getLastError(), kErrNone);
    }
}

TEST_F(ClipPlayerTest, StopTakesTheModelsCurrentClipWhoeverStartedIt) {
    // Both players work on one model, and the current clip is kept in the model, not in the
    // player. Since y.clp started last, the first player's stop removes y.clp and leaves its own
    // x.clp connected.
    VyrnAnimationPlayer second;
    second.setModel(&mModel);
    ASSERT_TRUE(mPlayer.playAnimation(0, "x.clp"));
    ASSERT_TRUE(second.playAnimation(100, "y.clp"));
    EXPECT_EQ(mMover->getAnimationTrackCount(), 2U);
    EXPECT_TRUE(mPlayer.stopAnimation());
    ASSERT_EQ(mMover->getAnimationTrackCount(), 1U);
    EXPECT_EQ(mModel.getCurrentClip(), nullptr);
    // What is left is the first player's clip.
    EXPECT_EQ(mMover->getAnimationTrack(0)->getController(),
              &mPlayer.getCache().getAnimInfo("x.clp")->getPlayController());
    // The fixture frees only mPlayer's clips, so the second player's must be freed here while the
    // model is still there.
    second.freeAnimations();
}

TEST_F(ClipPlayerTest, BlendingHoldsTheOpeningPoseAndLeavesNoError) {
    // With INT32_MAX - 3000 the first two plays start before the wrap and the third, 4000 ms on,
    // starts after it.
    for (const int32_t base : {0, 1500000000, -123456, INT32_MAX - 3000}) {
        const auto at = [base](int32_t offset) { return wrappingAdd(base, offset); };
        ASSERT_TRUE(mPlayer.playAnimation(at(0), "x.clp"));
        EXPECT_NEAR(poseAt(at(999)).x, 9.99f, 1e-3);
        // y starts from where it stands at 2 ms and holds that for 200 ms.
        ASSERT_TRUE(mPlayer.playAnimation(at(2000), "y.clp", false, false, false, 200));
        EXPECT_EQ(getLastError(), kErrNone);
        EXPECT_NEAR(poseAt(at(2100)).y, 0.02f, 1e-4) << base;
        // The clip proper begins when the 200 ms blend ends, at 2200, so 2700 is 500 ms into it.
        EXPECT_NEAR(poseAt(at(2700)).y, 5, 1e-4) << base;
        ASSERT_TRUE(mPlayer.playAnimation(at(4000), "x.clp", false, false, false, 200));
        EXPECT_EQ(getLastError(), kErrNone);
        EXPECT_NEAR(poseAt(at(4100)).x, 0.02f, 1e-4) << base;
        EXPECT_NEAR(poseAt(at(4500)).x, 3, 1e-4) << base;
        // The blend lengthens the play: 4000 + 200 + 1000 puts the end at 5200, and 5199 is just
        // inside.
        EXPECT_TRUE(mPlayer.isPlayingAnimation(at(5199)));
        // Stopping also takes the blend tracks away.
        EXPECT_TRUE(mPlayer.stopAnimation());
        EXPECT_EQ(mMover->getAnimationTrackCount(), 0U);
    }

    // A single keyframe has no opening to blend from.
    KeyframeSequenceRecord still(KeyframeSequenceRecord::kLinear, {{0, {1, 2, 3}}});
    still.duration = 1000;
    ModelFile clip;
    clip.addTrack(kMoverId, AnimationTrackRecord::kTranslation, still);
    clip.save(mFolder.path("still.clp"));
    ASSERT_TRUE(mPlayer.playAnimation(6000, "y.clp"));
    ASSERT_TRUE(mPlayer.playAnimation(8000, "still.clp", false, false, false, 200));
    // Just the clip's own track is there and no blend track beside it, although a blend of 200 ms
    // was asked for.
    EXPECT_EQ(mMover->getAnimationTrackCount(), 1U);
    EXPECT_NEAR(poseAt(8300).z, 3, 1e-4);
}

TEST_F(ClipPlayerTest, PauseAndResume) {
    ASSERT_TRUE(mPlayer.playAnimation(0, "x.clp"));
    // This pause disconnects the clip from the model and keeps its position of 400 ms. Resumed at
    // 5000, it is at 500 ms by 5100 and has 600 ms left to run, so it ends at 5600.
    EXPECT_TRUE(mPlayer.pauseAnimation(400));
    EXPECT_EQ(mMover->getAnimationTrackCount(), 0U);
    ASSERT_TRUE(mPlayer.resumeAnimation(5000));
    EXPECT_NEAR(poseAt(5100).x, 5, 1e-4);
    EXPECT_TRUE(mPlayer.isPlayingAnimation(5599));

    // Unlike pauseAnimation above, this holds the pose: the clip stays at 600 ms, so 5300 still
    // gives 6. Resumed at 9000, it reaches 900 ms at 9300.
    mPlayer.pauseCurrentAnimation(5200);
    EXPECT_NEAR(poseAt(5300).x, 6, 1e-4);
    mPlayer.resumeCurrentAnimation(9000);
    EXPECT_NEAR(poseAt(9300).x, 9, 1e-4);
}

// Kept from before: a second pause would store the paused speed of 0, and a resume without a
// pause the empty pause, each of which would freeze the clip; both change nothing.
TEST_F(ClipPlayerTest, ASecondPauseOrAResumeWithoutAPauseChangesNothing) {
    ASSERT_TRUE(mPlayer.playAnimation(0, "x.clp"));
    mPlayer.resumeCurrentAnimation(100);
    EXPECT_NEAR(poseAt(300).x, 3, 1e-4);
    mPlayer.pauseCurrentAnimation(400);
    // The position stays that of the first pause, 400 ms, and not 700. After the resume at 2000,
    // 100 ms more gives 500 ms and x = 5.
    mPlayer.pauseCurrentAnimation(700);
    EXPECT_NEAR(poseAt(900).x, 4, 1e-4);
    mPlayer.resumeCurrentAnimation(2000);
    EXPECT_NEAR(poseAt(2100).x, 5, 1e-4);
}

TEST_F(ClipPlayerTest, PlayClipRunsBackwards) {
    ASSERT_TRUE(mPlayer.playAnimation(0, "x.clp"));
    // Plays from clip time 500 back to 100, starting at world time 3000. The 400 ms between them
    // set the end at 3400; at 3100 the clip is at 400 ms, and at 3399 at 101 ms.
    mPlayer.playClip(3000, 500, 100);
    const VyrnAnimationController* controller = mPlayer.getCache().getCurrentAnimationController();
    EXPECT_EQ(controller->getSpeed(), -1);
    EXPECT_EQ(controller->getActiveIntervalStart(), 3000);
    EXPECT_EQ(controller->getActiveIntervalEnd(), 3400);
    EXPECT_NEAR(poseAt(3100).x, 4, 1e-4);
    EXPECT_NEAR(poseAt(3399).x, 1.01f, 1e-3);
}

TEST_F(ClipPlayerTest, FreeingWithoutModelKeepsTheClips) {
    ASSERT_TRUE(mPlayer.playAnimation(0, "x.clp"));
    ASSERT_TRUE(mPlayer.stopAnimation());
    ASSERT_TRUE(mPlayer.clearModel());
    EXPECT_FALSE(mPlayer.freeAnimations());
    EXPECT_TRUE(mPlayer.getCache().checkExists("x.clp"));
    // Gives the model back so that the fixture's destructor can free the clip that is still
    // cached.
    mPlayer.setModel(&mModel);
}

TEST_F(ClipPlayerTest, DuplicatesPlayOnTheirOwn) {
    ASSERT_TRUE(mPlayer.playAnimation(0, "x.clp"));
    std::unique_ptr<VyrnModelInfo> copy(mModel.createDuplicate());
    ASSERT_NE(copy, nullptr);
    VyrnObject3D* copiedMover = copy->find(kMoverId);
    ASSERT_NE(copiedMover, nullptr);
    EXPECT_NE(copiedMover, mMover);
    // Copying the model does not copy the tracks of the clip playing on it; the player's
    // duplicate, made for the copy below, connects its own.
    EXPECT_EQ(copiedMover->getAnimationTrackCount(), 0U);

    std::unique_ptr<VyrnAnimationPlayer> players(mPlayer.createDuplicate(copy.get()));
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(copiedMover->getAnimationTrackCount(), 1U);
    copy->getRoot()->update(500);
    EXPECT_NEAR(static_cast<VyrnTransformable*>(copiedMover)->getTranslation().x, 5, 1e-4);
    // The players go before their model.
    players.reset();
    copy.reset();
}

TEST_F(ClipPlayerTest, ADuplicateHasNoCurrentClipToOutliveItsSource) {
    ASSERT_TRUE(mPlayer.playAnimation(0, "x.clp"));
    std::unique_ptr<VyrnModelInfo> copy(mModel.createDuplicate());
    ASSERT_NE(copy, nullptr);
    // If the copy took over the source's current clip, it would still point to it after the
    // source's player has freed it, and the stop at the end would touch a dead record.
    EXPECT_EQ(copy->getCurrentClip(), nullptr);
    VyrnAnimationPlayer copyPlayer;
    ASSERT_TRUE(copyPlayer.setModel(copy.get()));
    ASSERT_TRUE(mPlayer.stopAnimation());
    ASSERT_TRUE(mPlayer.freeAnimation("x.clp"));
    EXPECT_FALSE(copyPlayer.stopAnimation());
}

TEST_F(ClipPlayerTest, RecordOperations) {
    EXPECT_EQ(mModel.getHeight(), 0);
    ASSERT_TRUE(mPlayer.playAnimation(0, "x.clp"));
    VyrnAnimInfo* clip = mPlayer.getCache().getAnimInfo("x.clp");
    // The cast relies on the clip's first object being its keyframe sequence.
    const auto* sequence = static_cast<const VyrnKeyframeSequence*>(clip->getObjects()[0]);
    clip->setLoopMode(2);
    EXPECT_EQ(sequence->getRepeatMode(), kRepeatConstant);
    clip->setLoopMode(1);
    EXPECT_EQ(sequence->getRepeatMode(), kRepeatLoop);

    // Played at speed 0 and not looping, a clip never becomes active.
    clip->play(100, 0, false, false);
    EXPECT_FALSE(clip->getPlayController().isActiveAt(100));
    EXPECT_FALSE(clip->getPlayController().isActiveAt(5000));
    clip->play(100, 2, false, false);
    // 1000 ms at speed 2 take 500 ms, so a start at 100 ends at 600.
    EXPECT_EQ(clip->getPlayController().getActiveIntervalEnd(), 600);

    // The record pauses and resumes on its own.
    clip->pauseAnimation(350);
    // At the pause 250 ms have run at speed 2, so the clip holds 500 ms and x = 5. After the
    // resume, 100 ms more add 200 ms of clip time, which gives 7, and the end moves by the 9650 ms
    // spent paused.
    EXPECT_NEAR(poseAt(550).x, 5, 1e-4);
    clip->resumeAnimation(10000);
    EXPECT_NEAR(poseAt(10100).x, 7, 1e-4);
    EXPECT_EQ(clip->getPlayController().getActiveIntervalEnd(), 600 + 10000 - 350);

    // A root group that the record did not make outlives it.
    VyrnModelInfo borrowed;
    VyrnGroup root;
    // The false says that the model does not own the root. It lives on the stack here, so deleting
    // it in free would be an error.
    borrowed.setRoot(&root, false);
    borrowed.free();
    EXPECT_EQ(borrowed.getRoot(), nullptr);
    EXPECT_EQ(root.getChildCount(), 0U);
}

TEST_F(ClipPlayerTest, ADuplicateOwnsEachCopyOnceWhenIdsRepeat) {
    ModelFile file;
    GroupRecord first;
    first.userId = 5;
    first.translation = {1, 0, 0};
    GroupRecord second = first;
    second.translation = {2, 0, 0};
    GroupRecord root;
    root.userId = 5;
    // All three groups share the id 5, and the children come before the root in the file, so the
    // first child, at x = 1, is the one to be found.
    root.children = {file.add(first), file.add(second)};
    file.add(root);
    file.save(mFolder.path("twins.my"));
    VyrnModelInfo twins;
    ASSERT_TRUE(VyrnMyLoader::Instance()->loadModel("twins.my", &twins));
    std::unique_ptr<VyrnModelInfo> copy(twins.createDuplicate());
    ASSERT_NE(copy, nullptr);
    // Equal counts show that no object is dropped or listed twice, as could happen if copies were
    // matched by id; a copy listed twice would be deleted twice.
    EXPECT_EQ(copy->getObjects().size(), twins.getObjects().size());
    // The first in file order answers, as in the source.
    EXPECT_EQ(static_cast<VyrnTransformable*>(copy->find(5))->getTranslation().x, 1);
    copy.reset();
    twins.free();
    EXPECT_EQ(twins.find(5), nullptr);
}

TEST_F(ClipPlayerTest, ConnectingAClipWithAMissingObjectStopsButKeepsItCurrent) {
    ModelFile clip = clipAlong(0, 99);
    clip.save(mFolder.path("lost.clp"));
    VyrnAnimInfo lost;
    ASSERT_TRUE(VyrnMyLoader::Instance()->loadClip("lost.clp", &lost));
    EXPECT_FALSE(lost.connectClipToModel(&mModel, 0, false, false, 1, false));
    EXPECT_EQ(mModel.getCurrentClip(), &lost);
    // The clip is a local and goes at the end of this test, before the fixture frees the model, so
    // the model must not keep pointing to it.
    mModel.setCurrentClip(nullptr);
}

TEST_F(ClipPlayerTest, AnimatedModelPlaysItsOwnClips) {
    clipAlong(0).save(mFolder.path("ball_roll.clp"));
    // Files are found by name: the model \"ball\" is ball.my, and its clip \"roll\" is
    // ball_roll.clp. No ball_walk.clp is written, so \"walk\" cannot be played.
    twoMovers().save(mFolder.path("ball.my"));
    VyrnAnimatedModelInfo animated;
    ASSERT_TRUE(animated.loadModel(mFolder.path().c_str(), "ball"));
    ASSERT_TRUE(animated.playAnimation(100, "roll"));
    EXPECT_TRUE(animated.isPlayingAnimation(600, "roll"));
    // Started at 100, the clip ends at 1100, which is 500 ms after 600.
    EXPECT_EQ(animated.getTimeToEnd(600, "roll"), 500);
    animated.getRoot()->update(600);
    auto* mover = static_cast<VyrnGroup*>(animated.getRoot())->doFind(kMoverId);
    ASSERT_NE(mover, nullptr);
    EXPECT_NEAR(static_cast<VyrnTransformable*>(mover)->getTranslation().x, 5, 1e-4);
    EXPECT_FALSE(animated.isLoadedAnimation("walk"));
    EXPECT_FALSE(animated.playAnimation(0, "walk"));
}

TEST_F(ClipPlayerTest, ABatchPlaysItsClipsInTurn) {
    clipAlong(0).save(mFolder.path("ball_roll.clp"));
    clipAlong(1).save(mFolder.path("ball_lift.clp"));
    twoMovers().save(mFolder.path("ball.my"));
    VyrnAnimatedModelInfo animated;
    ASSERT_TRUE(animated.loadModel(mFolder.path().c_str(), "ball"));
    ASSERT_TRUE(animated.addBatchClip("roll", 1, false, false));
    ASSERT_TRUE(animated.addBatchClip("lift", 1, false, false));
    auto* mover = static_cast<VyrnTransformable*>(animated.getRoot()->doFind(kMoverId));
    // Hides the fixture's poseAt on purpose of the other model: each tick first advances the
    // batch, which may start or end a clip, and then updates the model, so the pose already shows
    // that change.
    const auto poseAt = [&](int32_t time) {
        EXPECT_TRUE(animated.runBatchSequence(time)) << time;
        animated.getRoot()->update(time);
        return mover->getTranslation();
    };
    EXPECT_NEAR(poseAt(0).x, 0, 1e-4);
    EXPECT_NEAR(poseAt(500).x, 5, 1e-4);
    // The tick at which the first ends moves on, and the next tick starts the second.
    poseAt(1000);
    // The second clip counts from the tick that starts it, 1500, and not from the end of the
    // first, so it is at 0 here and at 5 by 2000.
    EXPECT_NEAR(poseAt(1500).y, 0, 1e-4);
    const Point3D<float> lifted = poseAt(2000);
    EXPECT_NEAR(lifted.x, 0, 1e-4);
    EXPECT_NEAR(lifted.y, 5, 1e-4);
    poseAt(2500);
    // The tick at 2500 ended the last clip, so nothing is left to run until the reset, after which
    // the first clip starts again at 3500.
    EXPECT_FALSE(animated.runBatchSequence(2501));
    animated.resetBatchSequence();
    poseAt(3500);
    EXPECT_NEAR(poseAt(4000).x, 5, 1e-4);
    EXPECT_TRUE(animated.removeAnimation("roll"));
    EXPECT_FALSE(animated.isLoadedAnimation("roll"));
}

} // namespace
