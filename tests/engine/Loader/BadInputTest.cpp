#include <gmock/gmock.h>

#include <cstdio>

#include "Animation/VyrnModelInfo.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/AppearanceRecords.h"
#include "ModelWriter/Shapes.h"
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
        mFolder.write("tex.8888", Bytes(16, 0x80));
    }

    /// Loads, picks and frees; gives the distance picked, or -1.
    float loadAndPick(const Bytes& bytes) {
        mFolder.write("model.my", bytes);
        VyrnModelInfo model;
        float distance = -1;
        setLastError(kErrNone);
        const bool loaded = mLoader->loadModel("model.my", &model);
        // A file that fails says why, unless it simply held nothing.
        EXPECT_TRUE(loaded || isErrorPending() || model.getObjects().empty());
        if (loaded) {
            model.getRoot()->updateWorldTransform();
            VyrnRayIntersection result;
            if (model.getRoot()->pick(-1, 0, 0, 0, 0, 0, -1, &result)) {
                distance = result.getDistance();
            }
        }
        model.free();
        takeError();
        return distance;
    }

    VyrnMyLoader* mLoader;
};

TEST_P(BadInputTest, AModelCutOrDamagedAnywhereLoadsOrFailsAndIsFreed) {
    const Bytes good = smallModel(GetParam());
    ASSERT_FLOAT_EQ(loadAndPick(good), 3);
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
    EXPECT_FLOAT_EQ(loadAndPick(good), 3);
}

INSTANTIATE_TEST_SUITE_P(BothVersions, BadInputTest,
                         testing::Values(StreamVersion::kOne, StreamVersion::kTwo));

TEST_P(BadInputTest, AMissingTextureDoesNotFailTheModel) {
    std::remove(mFolder.path("tex.8888").c_str());
    EXPECT_FLOAT_EQ(loadAndPick(smallModel(GetParam())), 3);
}

} // namespace
