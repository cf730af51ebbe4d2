/*
 * Tests the loader's own record stream from the header up to models, clips and whole worlds. Most
 * tests build records in a ModelFile, write the bytes to a scratch folder and load them by name,
 * either into the fixture's raw object list or into a VyrnModelInfo or VyrnAnimInfo that frees its
 * own objects. Records refer to each other by position in the list, so children are added before
 * their parents. World matrices are compared with ones computed separately in double precision,
 * and block counts show whether models and their copies are freed completely.
 */
#include <gmock/gmock.h>

#include <array>
#include <cmath>

#include "Animation/VyrnAnimInfo.h"
#include "Animation/VyrnAnimationController.h"
#include "Animation/VyrnAnimationTrack.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Animation/VyrnModelInfo.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/ModelFile.h"
#include "ModelWriter/SceneRecords.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnWorld.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;

// Points the shared loader at the test's folder and owns whatever load puts in the list. Objects
// made by other calls, such as copies or the contents of a world, have to be freed by the test
// itself.
class ObjectStreamTest : public EngineTest {
protected:
    ObjectStreamTest() : mLoader(VyrnMyLoader::Instance()) {
        mLoader->setBaseDirectory(mFolder.path().c_str());
    }

    /// Loads the bytes as a file of that name and gives the result; the objects stay in `mObjects`.
    bool load(const Bytes& bytes, const std::string& name = "model.my") {
        mFolder.write(name, bytes);
        // The list is not cleared first: a second load appends to it, and references in the second
        // file count from the start of the whole list.
        return mLoader->load(name.c_str(), &mObjects);
    }

    ~ObjectStreamTest() override { deleteObjects(mObjects); }

    // Eight bytes: the record count, the version byte and three zeros. Taking the version as a raw
    // byte lets a test write values that StreamVersion does not have.
    static Bytes header(uint32_t count, uint8_t version) {
        return ByteWriter().u32(count).u8(version).zeros(3).bytes();
    }

    VyrnMyLoader* mLoader;
    VyrnObjectList mObjects;
};

TEST_F(ObjectStreamTest, AHeaderAloneIsAnEmptyFileAndAShorterOneFails) {
    EXPECT_TRUE(load(ModelFile().bytes()));
    EXPECT_TRUE(mObjects.empty());
    for (size_t size = 1; size < 8; ++size) {
        Bytes bytes = ModelFile().bytes();
        bytes.resize(size);
        EXPECT_FALSE(load(bytes)) << size;
        EXPECT_EQ(takeError(), kErrMalformedData);
    }
    // Neither a missing file nor a name of 300 characters may add anything to the list, which is
    // checked once for both.
    EXPECT_FALSE(mLoader->load("missing.my", &mObjects));

    const std::string longName(300, 'n');
    EXPECT_FALSE(mLoader->load(longName.c_str(), &mObjects));
    EXPECT_TRUE(mObjects.empty());
}

TEST_F(ObjectStreamTest, TheVersionByteSetsTheFlagOrLeavesIt) {
    const struct {
        uint8_t byte;
        bool before;
        bool after;
    } cases[] = {{1, false, true}, {0, true, false}, {7, true, true}, {7, false, false}};
    for (const auto& c : cases) {
        // The flag lives in the shared loader and outlasts a load, so each case sets its own
        // starting state.
        mLoader->setVersion(c.before ? 2 : 1, 0);
        EXPECT_TRUE(load(header(0, c.byte)));
        EXPECT_EQ(mLoader->isVersion2(), c.after) << int{c.byte};
    }
}

TEST_F(ObjectStreamTest, AnUnknownClassStopsTheLoadAfterTheRecordsBeforeIt) {
    ModelFile model;
    model.add(GroupRecord());
    // Class 24 is not one the loader builds. The valid group after it must not be read either,
    // which is why one object is expected and not two.
    model.addRaw(24, ByteWriter().u32(0).bytes());
    model.add(GroupRecord());
    EXPECT_FALSE(load(model.bytes()));
    EXPECT_EQ(mObjects.size(), 1U);
    EXPECT_EQ(mPorting.countLogLines("VyrnMyLoader"), 1);
    EXPECT_EQ(mPorting.countLogLines("load: bad file: " + mFolder.path("model.my")), 1);
}

TEST_F(ObjectStreamTest, ReferencesResolveByTheirPlaceInTheList) {
    ModelFile model;
    GroupRecord parent;
    parent.userId = 1;
    // Index 0 is the first group. Index 5 lies past the end of the list and is left out of the
    // children without failing the load.
    parent.children = {model.add(GroupRecord()), 5};
    model.add(parent);
    EXPECT_TRUE(load(model.bytes()));
    ASSERT_EQ(mObjects.size(), 2U);
    auto* group = static_cast<VyrnGroup*>(mObjects[1]);
    EXPECT_EQ(group->getUserID(), 1);
    EXPECT_THAT(std::vector<VyrnNode*>(group->getChildren().begin(), group->getChildren().end()),
                ElementsAre(mObjects[0]->getNodeObject()));

    // A second load counts from the start of the list, and reaches the earlier objects.
    ModelFile second;
    GroupRecord holder;
    // In its own file the holder is record 0, but the list already has two entries. Index 0
    // therefore means the first group of the earlier load, and the holder lands at place 2.
    holder.children = {0};
    second.add(holder);
    EXPECT_TRUE(load(second.bytes()));
    ASSERT_EQ(mObjects.size(), 3U);
    EXPECT_EQ(static_cast<VyrnGroup*>(mObjects[2])->getChild(0), mObjects[0]);
}

TEST_F(ObjectStreamTest, AReferenceOfTheWrongClassFailsTheLoad) {
    ModelFile model;
    GroupRecord group;
    // The controller exists at index 0 but is not a node, so it cannot be a child. Unlike an index
    // past the end, this fails the load.
    group.children = {model.add(AnimationControllerRecord())};
    model.add(group);
    model.add(GroupRecord());
    setLastError(kErrNone);
    EXPECT_FALSE(load(model.bytes()));
    EXPECT_EQ(takeError(), kErrMalformedData);
    // The controller and the offending group are kept, while the valid group after them is never
    // read.
    EXPECT_EQ(mObjects.size(), 2U);
}

TEST_F(ObjectStreamTest, AStaleErrorDoesNotFailAGoodFile) {
    ModelFile model;
    model.add(GroupRecord());
    // An error set before the load must not be taken for one raised by it.
    setLastError(kErrSingularMatrix);
    EXPECT_TRUE(load(model.bytes()));
    EXPECT_EQ(mObjects.size(), 1U);
}

TEST_F(ObjectStreamTest, TreesDeeperThanTheLimitAreRefused) {
    // Builds a single chain: record 0 is the innermost group, and each later record holds the one
    // before it, so the last record is the top.
    const auto nested = [](uint32_t depth) {
        ModelFile model;
        RecordIndex previous = model.add(GroupRecord());
        for (uint32_t i = 1; i < depth; ++i) {
            GroupRecord group;
            group.children = {previous};
            previous = model.add(group);
        }
        return model.bytes();
    };
    EXPECT_TRUE(load(nested(VyrnNode::kMaxNesting)));
    // The deepest tree allowed survives every recursive pass.
    auto* top = static_cast<VyrnGroup*>(mObjects.back());
    top->update(0);
    top->updateWorldBoundingVolume();
    // A miss and an unknown id make both searches go all the way down the chain.
    EXPECT_FALSE(top->pick(-1, 0, 0, 0, 0, 0, -1, nullptr));
    EXPECT_EQ(top->find(12345), nullptr);
    VyrnObject3D* copy = top->duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->findAll(Object3DType::kGroup).size(), VyrnNode::kMaxNesting);
    // The copy's nodes are not in mObjects, so they are gathered into a list of their own and
    // freed from there. The search counts the top group as well, which is why it finds exactly
    // kMaxNesting.
    VyrnObjectList copies = copy->findAll(Object3DType::kGroup);
    deleteObjects(copies);
    // The list has to be empty before the next load, because the references in that file count
    // from 0.
    deleteObjects(mObjects);
    EXPECT_FALSE(load(nested(VyrnNode::kMaxNesting + 2)));
    EXPECT_EQ(takeError(), kErrMalformedData);
    // The record that goes too deep is read, and is there to be freed.
    EXPECT_EQ(mObjects.size(), VyrnNode::kMaxNesting + 2);
}

/// A row-by-row 4x4 matrix in double precision, worked out apart from the engine's.
using Matrix = std::array<double, 16>;

// Rows of a times columns of b, so with column vectors b is applied first. The product has to
// start at zero because the loop adds to it.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            for (int k = 0; k < 4; ++k) {
                product[row * 4 + column] += a[row * 4 + k] * b[k * 4 + column];
            }
        }
    }
    return product;
}

// The offsets go into elements 3, 7 and 11, the last column of a row-by-row matrix.
Matrix translation(double x, double y, double z) {
    return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
}

// Computes the matrix a node should have from its stored components: shift, turn about the rotate
// pivot, scale about the scale pivot, with an offset for each pivot. Neighbouring translations are
// merged, which leaves translation, rotation, translation, scale, translation.
Matrix compositeOf(const TransformableRecord& r) {
    const auto& [qx, qy, qz, qw] = r.orientation;
    // The quaternion is stored in floats, so its length is only about 1. Dividing by the length in
    // double keeps that rounding out of the expected values.
    const double n =
        std::sqrt(double{qx} * qx + double{qy} * qy + double{qz} * qz + double{qw} * qw);
    const double x = qx / n, y = qy / n, z = qz / n, w = qw / n;
    const Matrix rotation = {1 - 2 * (y * y + z * z),
                             2 * (x * y - w * z),
                             2 * (x * z + w * y),
                             0,
                             2 * (x * y + w * z),
                             1 - 2 * (x * x + z * z),
                             2 * (y * z - w * x),
                             0,
                             2 * (x * z - w * y),
                             2 * (y * z + w * x),
                             1 - 2 * (x * x + y * y),
                             0,
                             0,
                             0,
                             0,
                             1};
    const Matrix scale = {r.scale[0], 0, 0,          0, 0, r.scale[1], 0, 0,
                          0,          0, r.scale[2], 0, 0, 0,          0, 1};
    // The move to the rotate pivot is merged into the first translation. For level 0 below, x is 1
    // + 0.25 + 0 = 1.25. Casting the first operand makes the whole sum double.
    Matrix m = translation(double{r.translation[0]} + r.rotatePivot[0] + r.rotateOffset[0],
                           double{r.translation[1]} + r.rotatePivot[1] + r.rotateOffset[1],
                           double{r.translation[2]} + r.rotatePivot[2] + r.rotateOffset[2]);
    m = multiply(m, rotation);
    // Leaves the rotate pivot and goes on to the scale pivot. For level 0, x is 1 - 0.25 - 0.5 =
    // 0.25.
    m = multiply(m, translation(double{r.scalePivot[0]} - r.rotatePivot[0] + r.scaleOffset[0],
                                double{r.scalePivot[1]} - r.rotatePivot[1] + r.scaleOffset[1],
                                double{r.scalePivot[2]} - r.rotatePivot[2] + r.scaleOffset[2]));
    m = multiply(m, scale);
    return multiply(m, translation(-r.scalePivot[0], -r.scalePivot[1], -r.scalePivot[2]));
}

// Runs for both stream versions, each plain and packed, so the same four levels have to come out
// of four different files.
class ModelTest : public ObjectStreamTest,
                  public testing::WithParamInterface<std::tuple<StreamVersion, Packing>> {
protected:
    /// Three levels of groups below a top one, each with every component in use.
    ModelTest() {
        for (int level = 0; level < 4; ++level) {
            TransformableRecord& r = mLevels[level];
            // Runs from 1 to 4, so every level has different values and a mixed-up level or
            // component would change the result.
            const float f = static_cast<float>(level + 1);
            r.translation = {f, -2 * f, 0.5f};
            r.rotatePivot = {0.25f * f, 0, 1};
            r.rotateOffset = {0, 0.75f, -f};
            r.scalePivot = {1, f, 0};
            r.scaleOffset = {-0.5f, 0, 0.125f};
            r.scale = {1.5f, 0.5f * f, 2};
            // The turn grows with the level, from 37 degrees at the top to 148 at the deepest,
            // each about a different axis.
            r.orientation = quaternionAbout({1, f, -2}, 37 * f);
        }
    }

    Bytes modelBytes() const {
        ModelFile model(std::get<0>(GetParam()));
        RecordIndex child = kNoRecord;
        // Goes from the deepest level up, because a child needs an index before its parent can
        // name it. The ids still follow the level, 100 at the top to 103 at the bottom.
        for (int level = 3; level >= 0; --level) {
            GroupRecord group;
            // Copies only the transform part; the group's other fields keep their defaults.
            static_cast<TransformableRecord&>(group) = mLevels[level];
            group.userId = 100 + level;
            if (child != kNoRecord) {
                group.children = {child};
            }
            child = model.add(group);
        }
        return model.bytes(std::get<1>(GetParam()));
    }

    std::array<TransformableRecord, 4> mLevels;
};

TEST_P(ModelTest, LoadsWithWorldMatricesOfDoublePrecisionAndDuplicatesAndFrees) {
    mFolder.write("model.my", modelBytes());
    // The file handler keeps its buffer from the first read on.
    EXPECT_TRUE(mLoader->load("model.my", &mObjects));
    deleteObjects(mObjects);
    const int32_t blocksBefore = blocksInUse();
    // The model and its copy are freed in both orders, so neither may depend on the other still
    // being alive.
    for (const bool modelFirst : {true, false}) {
        auto* model = new VyrnModelInfo;
        ASSERT_TRUE(mLoader->loadModel("model.my", model));
        EXPECT_STREQ(model->getName(), "model.my");
        EXPECT_STREQ(model->getFolder(), mFolder.path().c_str());
        // The model's root is created by the loader and is not listed among the objects read from
        // the file; the top group hangs below it as its only child.
        ASSERT_EQ(model->getObjects().size(), 4U);
        ASSERT_EQ(model->getRoot()->getChildCount(), 1U);

        model->getRoot()->updateWorldTransform();
        Matrix expected = translation(0, 0, 0);
        for (int level = 0; level < 4; ++level) {
            auto* node = static_cast<VyrnNode*>(model->find(100 + level));
            ASSERT_NE(node, nullptr);
            // The product so far is the parent's world matrix, so multiplying by the level's own
            // matrix on the right gives the world matrix of this level.
            expected = multiply(expected, compositeOf(mLevels[level]));
            for (int i = 0; i < 16; ++i) {
                EXPECT_NEAR(node->getWorldTransform()[i], expected[i],
                            2e-5 * (1 + std::abs(expected[i])))
                    << "level " << level << " element " << i;
            }
        }

        auto* copy = static_cast<VyrnGroup*>(model->getRoot()->duplicate());
        ASSERT_NE(copy, nullptr);
        copy->updateWorldTransform();
        auto* deepest = static_cast<VyrnNode*>(copy->find(103));
        ASSERT_NE(deepest, nullptr);
        EXPECT_NE(deepest, model->find(103));
        // Element 3 is the x translation, which depends on every level above, so a match shows
        // that the whole chain was copied.
        EXPECT_FLOAT_EQ(deepest->getWorldTransform()[3],
                        static_cast<VyrnNode*>(model->find(103))->getWorldTransform()[3]);

        const auto freeCopy = [copy] {
            // The nodes are listed before any is deleted, since finding the next one asks its
            // parent for a child. The copy includes the model's root, which makes five groups.
            VyrnObjectList nodes;
            nodes.push_back(copy);
            for (VyrnGroup* group = copy; group->getChildCount() > 0;) {
                group = static_cast<VyrnGroup*>(group->getChild(0));
                nodes.push_back(group);
            }
            for (VyrnObject3D* node : nodes) {
                delete node;
            }
        };
        if (modelFirst) {
            delete model;
            freeCopy();
        } else {
            freeCopy();
            delete model;
        }
        EXPECT_EQ(blocksInUse(), blocksBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, ModelTest,
                         testing::Combine(testing::Values(StreamVersion::kOne, StreamVersion::kTwo),
                                          testing::Values(Packing::kPlain, Packing::kPacked)));

TEST_F(ObjectStreamTest, ARecordInUseIsNotLoadedInto) {
    ModelFile model;
    model.add(GroupRecord());
    mFolder.write("a.my", model.bytes());
    VyrnModelInfo record;
    ASSERT_TRUE(mLoader->loadModel("a.my", &record));
    VyrnGroup* root = record.getRoot();
    // A record that already has a model is refused and keeps its root and objects, so the first
    // model is not lost.
    EXPECT_FALSE(mLoader->loadModel("a.my", &record));
    EXPECT_EQ(record.getRoot(), root);
    EXPECT_EQ(record.getObjects().size(), 1U);
    EXPECT_EQ(mPorting.countLogLines("loadModel: no name or no root"), 1);

    // A file that holds nothing gives no root.
    mFolder.write("empty.my", ModelFile().bytes());
    VyrnModelInfo empty;
    EXPECT_FALSE(mLoader->loadModel("empty.my", &empty));
    // The name is filled in even though the load fails, so a name alone does not mean that a model
    // is present.
    EXPECT_STREQ(empty.getName(), "empty.my");
}

TEST_F(ObjectStreamTest, AClipWithoutSequencesLastsNothingAndARecordInUseIsRefused) {
    ModelFile clipFile;
    clipFile.add(AnimationControllerRecord());
    mFolder.write("idle.clp", clipFile.bytes());
    VyrnAnimInfo clip;
    ASSERT_TRUE(mLoader->loadClip("idle.clp", &clip));
    // The file holds only a controller, and with no sequence there is nothing to take a length
    // from.
    EXPECT_EQ(clip.getClip().duration, 0);
    EXPECT_EQ(clip.getObjects().size(), 1U);

    // Loading into a clip in use trips an engine assertion, which the test's porting layer
    // records, and leaves the clip's objects as they were.
    EXPECT_FALSE(mLoader->loadClip("idle.clp", &clip));
    EXPECT_EQ(mPorting.failedAssertions.size(), 1U);
    EXPECT_EQ(clip.getObjects().size(), 1U);

    VyrnAnimInfo missing;
    EXPECT_FALSE(mLoader->loadClip("missing.clp", &missing));
}

TEST_F(ObjectStreamTest, AModelHungInAWorldMakesItsLastCameraActive) {
    ModelFile model;
    CameraRecord camera;
    camera.userId = 1;
    CameraAimRecord aim;
    aim.userId = 2;
    GroupRecord group;
    group.children = {model.add(camera), model.add(aim)};
    model.add(group);
    mFolder.write("scene.my", model.bytes());

    EXPECT_TRUE(load(model.bytes(), "scene.my"));
    VyrnStl_Vector<VyrnCamera*> cameras;
    // The aim camera is a record of another class but counts as a camera too, hence two.
    EXPECT_EQ(VyrnMyLoader::getModelCameras(&mObjects, &cameras), 2U);
    VyrnObjectList groups;
    EXPECT_EQ(VyrnMyLoader::getObjectsByType(&mObjects, &groups, Object3DType::kGroup), 1U);

    VyrnWorld world;
    ASSERT_TRUE(mLoader->loadModelToWorld(&world, "scene.my"));
    ASSERT_NE(world.getActiveCamera(), nullptr);
    // Id 2 belongs to the aim camera, which comes after the plain one in the file.
    EXPECT_EQ(world.getActiveCamera()->getUserID(), 2);
    EXPECT_FALSE(mLoader->loadModelToWorld(&world, "missing.my"));

    // Nothing owns what hangs in the world.
    auto* root = static_cast<VyrnGroup*>(world.getChild(0));
    auto* top = static_cast<VyrnGroup*>(root->getChild(0));
    // Cleared first, so that the world does not keep a pointer to a camera that is about to be
    // deleted.
    world.setActiveCamera(nullptr);
    // The two cameras go first, then the group that held them, then the model's root.
    for (VyrnNode* node : {top->getChild(0), top->getChild(1), static_cast<VyrnNode*>(top),
                           static_cast<VyrnNode*>(root)}) {
        delete node;
    }
}

} // namespace

namespace {

TEST_F(ObjectStreamTest, ATrackThatRefusesItsPropertyStaysDeadAndTheLoadGoesOn) {
    ModelFile clipFile;
    const KeyframeSequenceRecord rise(KeyframeSequenceRecord::kLinear,
                                      {{0, {0, 0, 0}}, {1000, {0, 10, 0}}});
    // The keys hold three components, which a translation can use and an orientation cannot, so
    // the same sequence gives one dead and one live track.
    clipFile.addTrack(7, AnimationTrackRecord::kOrientation, rise);
    clipFile.addTrack(7, AnimationTrackRecord::kTranslation, rise);
    mFolder.write("walk.clp", clipFile.bytes());
    setLastError(kErrNone);
    VyrnAnimInfo clip;
    ASSERT_TRUE(mLoader->loadClip("walk.clp", &clip));
    // The load succeeds, yet the refusal stays readable as the last error.
    EXPECT_EQ(takeError(), kErrIncompatibleTrack);
    // Each addTrack stores a sequence and then its track, so the tracks are at places 1 and 3.
    ASSERT_EQ(clip.getObjects().size(), 4U);
    const auto* dead = static_cast<VyrnAnimationTrack*>(clip.getObjects()[1]);
    EXPECT_EQ(dead->getKeyframeSequence(), nullptr);
    EXPECT_EQ(dead->getTargetProperty(), 0);
    const auto* live = static_cast<VyrnAnimationTrack*>(clip.getObjects()[3]);
    EXPECT_EQ(live->getTargetProperty(), AnimationTrackRecord::kTranslation);
    // Taken from the live track's sequence, whose last key is at 1000.
    EXPECT_EQ(clip.getClip().duration, 1000);
}

TEST_F(ObjectStreamTest, AClipFileIsBoundStraightToWhatTheLastObjectFinds) {
    ModelFile model;
    GroupRecord walker;
    walker.userId = 7;
    GroupRecord top;
    // The walker is at place 0 and the top group at place 1, so the search for a track's target
    // starts from the top group and finds the walker below it.
    top.children = {model.add(walker)};
    model.add(top);
    ASSERT_TRUE(load(model.bytes()));

    ModelFile clip;
    const KeyframeSequenceRecord rise(KeyframeSequenceRecord::kLinear,
                                      {{0, {0, 0, 0}}, {1000, {0, 10, 0}}});
    clip.addTrack(7, AnimationTrackRecord::kTranslation, rise);
    mFolder.write("walk.clp", clip.bytes());
    ModelFile stray;
    stray.addTrack(8, AnimationTrackRecord::kTranslation, rise);
    mFolder.write("stray.clp", stray.bytes());

    // No object has id 8, so nothing can be bound and the call fails. An empty list fails as well,
    // having no last object to search from.
    EXPECT_FALSE(mLoader->loadCLIPFile("stray.clp", &mObjects));
    VyrnObjectList empty;
    EXPECT_FALSE(mLoader->loadCLIPFile("walk.clp", &empty));
    ASSERT_TRUE(mLoader->loadCLIPFile("walk.clp", &mObjects));
    auto* group = static_cast<VyrnGroup*>(mObjects[0]);
    ASSERT_EQ(group->getAnimationTrackCount(), 1U);
    // Halfway between the keys at 0 and 1000, y is 10 * 500 / 1000 = 5. Applying it to the top
    // group reaches the walker below.
    static_cast<VyrnGroup*>(mObjects[1])->applyAnimation(500);
    EXPECT_FLOAT_EQ(group->getTranslation().y, 5);
    // Past its end the sequence holds its last value.
    mObjects[1]->applyAnimation(5000);
    EXPECT_FLOAT_EQ(group->getTranslation().y, 10);

    // The bound track and what it refers to are not in mObjects, so they are freed by hand. The
    // group lets go of the track first, and the track is deleted last because the other two are
    // reached through it.
    VyrnAnimationTrack* track = group->getAnimationTrack(0);
    group->removeAnimationTracks();
    delete track->getController();
    delete track->getKeyframeSequence();
    delete track;
}

} // namespace
