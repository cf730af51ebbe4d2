#include <gtest/gtest.h>

#include <functional>

#include "Animation/VyrnAnimInfo.h"
#include "Animation/VyrnModelInfo.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/ModelFile.h"
#include "ModelWriter/Shapes.h"
#include "Scene/VyrnGroup.h"
#include "support/EngineTest.h"

namespace {

constexpr uint32_t kMoverId = 2;

/// An untextured ball under a group that a clip moves, in a packed version-2 file, so that the
/// load inflates, reads shaders and uniforms, and builds geometry.
ModelFile smallModel() {
    ModelFile model;
    MeshRecord ball =
        addGeometry(model, sphereShape(1, 6, 3), addFlatShader(model, {1, 0.5f, 0, 1}));
    ball.userId = 7;
    GroupRecord mover;
    mover.userId = kMoverId;
    mover.children = {model.add(ball)};
    GroupRecord root;
    root.userId = 1;
    root.children = {model.add(mover)};
    model.add(root);
    return model;
}

ModelFile smallClip() {
    KeyframeSequenceRecord move(KeyframeSequenceRecord::kSpline,
                                {{0, {0, 0, 0}}, {500, {1, 2, 3}}, {1000, {0, 0, 1}}});
    move.duration = 1000;
    ModelFile clip;
    AnimationControllerRecord controller;
    clip.add(controller);
    clip.addTrack(kMoverId, AnimationTrackRecord::kTranslation, move);
    return clip;
}

/// The engine with its heap off, so that the table sees, and can refuse, every block.
class FailureTest : public EngineTest {
protected:
    FailureTest() : EngineTest({kVyrnOptionEngineHeap, 0}) {
        smallModel().save(mFolder.path("model.my"), Packing::kPacked);
        smallClip().save(mFolder.path("move.clp"));
        EXPECT_TRUE(VyrnMyLoader::Instance()->setBaseDirectory(mFolder.path().c_str()));
    }

    /// Loads the model, and plays the clip on it when `withClip`; frees everything. Returns
    /// whether it all worked and how many objects the model and clip had.
    static bool loadAndPlay(bool withClip, size_t* objects) {
        VyrnModelInfo model;
        bool done = VyrnMyLoader::Instance()->loadModel("model.my", &model);
        *objects = model.getObjects().size();
        if (done && withClip) {
            VyrnAnimInfo* clip = VyrnAnimInfo::createFromFile("move.clp");
            done = clip && clip->connectClipToModel(&model, 0, false, false, 1, false);
            if (done) {
                *objects += clip->getObjects().size();
                model.getRoot()->update(500);
                clip->disconnectClipFromModel(&model);
            }
            delete clip;
        }
        model.free();
        return done;
    }

    /// Fails the first, then the second... call counted by `counter`, through `failing`, until the
    /// whole run goes through without reaching it. Each run must leave nothing behind, and one
    /// that reports success must have read everything.
    void failEachInTurn(bool withClip, int64_t& counter, int64_t& failing, int64_t fewest) {
        size_t expected = 0;
        ASSERT_TRUE(loadAndPlay(withClip, &expected));
        const int64_t blocks = mPorting.liveBlocks;
        int64_t step = 0;
        for (;; ++step) {
            failing = counter + step;
            size_t objects = 0;
            const bool done = loadAndPlay(withClip, &objects);
            const bool reached = counter > failing;
            failing = CountingPorting::kNever;
            EXPECT_EQ(mPorting.liveBlocks, blocks) << "failing call " << step;
            EXPECT_EQ(mPorting.openFiles, 0) << "failing call " << step;
            takeError();
            VyrnError::Instance()->setStatus(kErrNone);
            if (done) {
                EXPECT_EQ(objects, expected) << "failing call " << step;
            }
            if (!reached) {
                EXPECT_TRUE(done) << "nothing failed, yet the load did";
                break;
            }
        }
        EXPECT_GE(step, fewest);
    }
};

TEST_F(FailureTest, EachFailedAllocationOfAModelLoadIsCleanlyRefused) {
    failEachInTurn(false, mPorting.allocations, mPorting.failingAllocation, 20);
}

TEST_F(FailureTest, EachFailedAllocationOfAModelAndClipIsCleanlyRefused) {
    failEachInTurn(true, mPorting.allocations, mPorting.failingAllocation, 30);
}

TEST_F(FailureTest, EachShortReadOfAModelAndClipIsCleanlyRefused) {
    // One read for each file.
    failEachInTurn(true, mPorting.reads, mPorting.failingRead, 2);
}

} // namespace
