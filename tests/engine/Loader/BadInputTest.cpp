/*
 * Feeds the loader one small model whole, cut short and damaged word by word, and checks that
 * every attempt either loads or fails and gives its memory back. smallModel builds the bytes; the
 * fixture writes them to a scratch folder, loads them, sends a ray at the quad and frees the
 * model. Leaks show up by comparing blocksInUse() with a count taken after two good loads. A
 * derived fixture reuses the same setup to pick through the model's camera in viewport
 * coordinates. Both suites run for the two stream versions.
 */
#include <gmock/gmock.h>

#include <cstdio>

#include "Animation/VyrnModelInfo.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/AppearanceRecords.h"
#include "ModelWriter/Shapes.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnGroup.h"
#include "Scene/VyrnRayIntersection.h"
#include "support/EngineTest.h"

namespace {

/// A quad three units in front of the origin, textured, lit, animated and seen by a camera, all
/// in one world.
Bytes smallModel(StreamVersion version) {
    ModelFile model(version);
    AppearanceRecord appearance;
    appearance.material = model.add(MaterialRecord());
    appearance.polygonMode = model.add(PolygonModeRecord());
    appearance.compositingMode = model.add(CompositingModeRecord());
    appearance.textures = {addTexture(model, "tex.8888", 2, 2)};
    // References are indexes of records already added, so whatever a record points to goes in
    // first: materials and textures before the quad, the quad and camera before the group, the
    // group before the world.
    MeshRecord quad = addGeometry(model, quadShape(2, 2), model.add(appearance));
    quad.userId = 7;
    quad.translation = {0, 0, -3};

    KeyframeSequenceRecord sequence(KeyframeSequenceRecord::kLinear,
                                    {{0, {0, 0, -3}}, {1000, {0, 1, -3}}});
    AnimationTrackRecord track;
    track.userId = 7;
    track.property = 275;
    track.sequence = model.add(sequence);
    track.controller = model.add(AnimationControllerRecord());
    model.add(track);

    CameraRecord camera;
    camera.userId = 2;
    GroupRecord group;
    group.children = {model.add(quad), model.add(camera)};
    WorldRecord world;
    world.children = {model.add(group)};
    model.add(world);
    return model.bytes();
}

class BadInputTest : public EngineTest, public testing::WithParamInterface<StreamVersion> {
protected:
    BadInputTest() : mLoader(VyrnMyLoader::Instance()) {
        mLoader->setBaseDirectory(mFolder.path().c_str());
        // Two by two texels of four bytes each make 16.
        mFolder.write("tex.8888", Bytes(16, 0x80));
    }

    /// Loads, picks and frees; gives the distance picked, or -1.
    float loadAndPick(const Bytes& bytes) {
        mFolder.write("model.my", bytes);
        VyrnModelInfo model;
        float distance = -1;
        // An error left over from an earlier load would satisfy the check below even if this load
        // failed without giving a reason.
        setLastError(kErrNone);
        const bool loaded = mLoader->loadModel("model.my", &model);
        // A file that fails says why, unless it simply held nothing.
        EXPECT_TRUE(loaded || isErrorPending() || model.getObjects().empty());
        if (loaded) {
            model.getRoot()->updateWorldTransform();
            VyrnRayIntersection result;
            // The ray starts at the origin and runs along -z, so the undamaged quad at z = -3 is
            // hit at distance 3.
            if (model.getRoot()->pick(-1, 0, 0, 0, 0, 0, -1, &result)) {
                distance = result.getDistance();
            }
        }
        // Freed after a failed load too, since the callers compare block counts for both outcomes.
        model.free();
        takeError();
        return distance;
    }

    VyrnMyLoader* mLoader;
};

TEST_P(BadInputTest, AModelCutOrDamagedAnywhereLoadsOrFailsAndIsFreed) {
    const Bytes good = smallModel(GetParam());
    ASSERT_FLOAT_EQ(loadAndPick(good), 3);
    ASSERT_FLOAT_EQ(loadAndPick(packBytes(good)), 3);
    // Counted only after the good loads, so that buffers kept from the first reads belong to the
    // baseline.
    const int32_t blocks = blocksInUse();

    for (size_t size = 0; size < good.size(); ++size) {
        loadAndPick(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)));
        ASSERT_EQ(blocksInUse(), blocks) << "cut at " << size;
    }
    // Every word, so every count, reference and index among them, with values that are each
    // wrong somewhere: too large, negative, an index of the record itself or of a later one.
    for (size_t offset = 8; offset + 4 <= good.size(); offset += 4) {
        for (const uint32_t value : {0U, 1U, 3U, 17U, 40U, 0x7FFFFFFFU, 0x80000000U, 0xFFFFFFFFU}) {
            Bytes damaged = good;
            overwriteWord(damaged, offset, value);
            loadAndPick(damaged);
            ASSERT_EQ(blocksInUse(), blocks) << "word at " << offset << " set to " << value;
        }
    }
    // All these loads share one loader, so a good file must still work after the bad ones.
    EXPECT_FLOAT_EQ(loadAndPick(good), 3);
}

INSTANTIATE_TEST_SUITE_P(BothVersions, BadInputTest,
                         testing::Values(StreamVersion::kOne, StreamVersion::kTwo));

TEST_P(BadInputTest, AMissingTextureDoesNotFailTheModel) {
    std::remove(mFolder.path("tex.8888").c_str());
    EXPECT_FLOAT_EQ(loadAndPick(smallModel(GetParam())), 3);
}

} // namespace

namespace {

class CameraPickTest : public BadInputTest {};

TEST_P(CameraPickTest, CarriesAViewportPointThroughTheCameraIntoTheWorld) {
    mFolder.write("model.my", smallModel(GetParam()));
    VyrnModelInfo model;
    ASSERT_TRUE(mLoader->loadModel("model.my", &model));
    auto* world = static_cast<VyrnGroup*>(model.getRoot()->getChild(0));
    auto* camera = static_cast<VyrnCamera*>(model.find(2));
    // The camera's root is the world, although the world itself hangs below the model's own root.
    ASSERT_EQ(camera->getRoot(), world);

    // From the near plane at 0.1 to the far one at 100, the quad lies at 3.
    const float distance = 2.9f / 99.9f;
    const struct {
        float x;
        float y;
        bool hit;
    } cases[] = {{0.5f, 0.5f, true}, {0.75f, 0.3f, true}, {0.0f, 0.0f, false}, {1.0f, 0.5f, false}};
    for (const auto& c : cases) {
        VyrnRayIntersection result;
        EXPECT_EQ(world->pick(-1, c.x, c.y, camera, &result), c.hit) << c.x << ", " << c.y;
        if (c.hit) {
            EXPECT_NEAR(result.getDistance(), distance, 1e-6) << c.x << ", " << c.y;
            ASSERT_NE(result.getIntersected(), nullptr);
            EXPECT_EQ(result.getIntersected()->getType(), Object3DType::kMesh);
        }
    }
    // This group shares no tree with the camera, so the pick is refused with an error instead of
    // just missing.
    VyrnGroup elsewhere;
    EXPECT_FALSE(elsewhere.pick(-1, 0.5f, 0.5f, camera, nullptr));
    EXPECT_EQ(takeError(), kErrCameraInOtherTree);
}

// GoogleTest treats a derived fixture as a suite of its own, so it needs its own instantiation.
INSTANTIATE_TEST_SUITE_P(BothVersions, CameraPickTest,
                         testing::Values(StreamVersion::kOne, StreamVersion::kTwo));

} // namespace
