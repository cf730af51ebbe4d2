/*
 * Checks which nodes a render pass files for drawing. The fixture writes a small model into a
 * folder, loads it through the shared loader and keeps the world, its group and the group's quad.
 * The tests change a node, run pass() and then ask isInRenderList(), because a node that was taken
 * out comes back with the next pass and not with the setter.
 */
#include <gtest/gtest.h>

#include "Animation/VyrnAnimatedProperty.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/AppearanceRecords.h"
#include "ModelWriter/Shapes.h"
#include "Scene/VyrnWorld.h"
#include "support/EngineTest.h"

namespace {

/// A world over a group over one quad that has an appearance, so that it can be filed.
class RenderListTest : public EngineTest {
protected:
    // add() yields the index by which a later record refers to this one, so the quad goes in
    // before the group and the group before the world. The world is the last record, which is why
    // back() can be cast to it.
    RenderListTest() {
        ModelFile model(StreamVersion::kOne);
        AppearanceRecord appearance;
        appearance.material = model.add(MaterialRecord());
        MeshRecord quad = addGeometry(model, quadShape(2, 2), model.add(appearance));
        GroupRecord group;
        group.children = {model.add(quad)};
        WorldRecord world;
        world.children = {model.add(group)};
        model.add(world);
        mFolder.write("model.my", model.bytes());
        VyrnMyLoader::Instance()->setBaseDirectory(mFolder.path().c_str());
        EXPECT_TRUE(VyrnMyLoader::Instance()->load("model.my", &mObjects));
        mWorld = static_cast<VyrnWorld*>(mObjects.back());
        mGroup = static_cast<VyrnGroup*>(mWorld->getChild(0));
        mMesh = mGroup->getChild(0);
    }

    ~RenderListTest() override { deleteObjects(mObjects); }

    void pass() { mWorld->preRender(true, nullptr, 1.0f); }

    VyrnObjectList mObjects;
    VyrnWorld* mWorld;
    VyrnGroup* mGroup;
    VyrnNode* mMesh;
};

TEST_F(RenderListTest, OnlyWhatDrawsItselfIsFiledAndAlphaMultipliesDown) {
    mGroup->setAlphaFactor(0.5f);
    mMesh->setAlphaFactor(0.5f);
    pass();
    EXPECT_TRUE(mMesh->isInRenderList());
    EXPECT_FALSE(mGroup->isInRenderList());
    EXPECT_FALSE(mWorld->isInRenderList());
    // The group's 0.5 times the mesh's own 0.5 gives 0.25.
    EXPECT_FLOAT_EQ(mMesh->getEffectiveAlpha(), 0.25f);
    pass();
    EXPECT_TRUE(mMesh->isInRenderList());
}

TEST_F(RenderListTest, AScopeChangeTakesTheNodeOutUntilTheNextPass) {
    pass();
    mMesh->setScope(4);
    EXPECT_FALSE(mMesh->isInRenderList());
    EXPECT_EQ(mMesh->getScope(), 4);
    pass();
    EXPECT_TRUE(mMesh->isInRenderList());
}

TEST_F(RenderListTest, HiddenSubtreesAreNotFiled) {
    mGroup->setRenderingEnable(false);
    pass();
    EXPECT_FALSE(mMesh->isInRenderList());
    mGroup->setRenderingEnable(true);
    pass();
    EXPECT_TRUE(mMesh->isInRenderList());

    const float hidden = 0;
    // Visibility arrives as a float, 0 for hidden and 1 for shown. Hiding takes the mesh out at
    // once, before another pass runs.
    mMesh->updateProperty(kAnimVisibility, &hidden, 1, true);
    EXPECT_FALSE(mMesh->isInRenderList());
    pass();
    EXPECT_FALSE(mMesh->isInRenderList());
    const float shown = 1;
    mMesh->updateProperty(kAnimVisibility, &shown, 1, true);
    pass();
    EXPECT_TRUE(mMesh->isInRenderList());
}

} // namespace
