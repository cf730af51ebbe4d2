/*
 * Renders small worlds offscreen and checks which nodes are drawn and in what order: by layer, by
 * distance when blended, and by scope and view. A test builds a model, loads it and sets up the
 * renderer, in that order. Where the order matters, watch then hooks the nodes, and a callback
 * files their ids in one shared vector as they are drawn. Pixel reads show what ended on top.
 */
#include <vector>

#include "RenderGL.h"

#include "Core/VyrnMemory.h"
#include "GL/VYRN_gl_implementation.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnWorld.h"

namespace {

std::vector<int32_t> drawn;

// Ignores its user pointer and writes to the shared vector, so ids from several renders pile up
// until watch clears it.
void recordDraw(VyrnObject3D* object, void*) {
    drawn.push_back(object->getUserID());
}

class OrderGLTest : public RenderGLTest {
protected:
    /// Records the user id of every node with one of these ids as it is drawn.
    void watch(VyrnWorld* world, std::initializer_list<int32_t> ids) {
        drawn.clear();
        for (int32_t id : ids) {
            VyrnObject3D* node = world->find(id);
            // ASSERT_NE leaves only this helper: after a missing id the test is marked as failed
            // but still runs on, with the remaining nodes unhooked.
            ASSERT_NE(node, nullptr) << id;
            node->setEventFunctionCall(kEventBeforeDraw, recordDraw, nullptr);
        }
    }
};

// Without a depth test only the order decides which square ends on top.
TEST_F(OrderGLTest, LayersDrawInAscendingOrderAndCulledNodesNotAtAll) {
    ModelFile model;
    // The layers are 2, -1, 0, 0 and -5, so ids 5, 1, 2, 3 is the ascending order. Id 4 shares
    // layer 0 but stands at x = 10, far outside the view, and must not show up.
    const std::vector<RecordIndex> meshes = {
        addQuad(model, 1, 0, 0, 0, addColor(model, {0, 1, 0, 1}, 2, false), 3),
        addQuad(model, 3, 0, 0, 0.5f, addColor(model, {1, 0, 0, 1}, -1, false), 1),
        addQuad(model, 2, 0, 0, -0.5f, addColor(model, {0, 0, 1, 1}, 0, false), 2),
        addQuad(model, 1, 10, 0, 0, addColor(model, {1, 1, 1, 1}, 0, false), 4),
        addQuad(model, 1, 0, 0, 0, addColor(model, {1, 1, 0, 1}, -5, false), 5),
    };
    VyrnWorld* world = load(writeModel(model, meshes));
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    watch(world, {1, 2, 3, 4, 5});

    VyrnGraphics3D::Instance()->render(world);
    saveFrame("layers");
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_EQ(drawn, (std::vector<int32_t>{5, 1, 2, 3}));
    // Green has half side 0.5 at distance 2, a quarter of the half width or 8 pixels, so it covers
    // the middle but not the pixels tested next.
    EXPECT_TRUE(isNear(pixelAt(32, 32), {0, 255, 0, 255}));
    // The blue square lies 2.5 units away, so its half side of 1 reaches 0.4 of the half width.
    EXPECT_TRUE(isNear(pixelAt(32 + 12, 32), {0, 0, 255, 255}));
    // Blue ends 0.4 * 32 = 12.8 pixels from the middle. The centre of pixel 44 is 12.5 away and
    // still blue, that of pixel 45 is 13.5 away. Red, 1.5 units off with a half side of 1.5, fills
    // the whole view.
    EXPECT_TRUE(isNear(pixelAt(32 + 13, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(isNear(pixelAt(32 + 28, 32), {255, 0, 0, 255}));
}

// Filed near first, the two halves must still be blended far first.
TEST_F(OrderGLTest, TransparentNodesBlendBackToFrontAfterTheOpaqueOnes) {
    ModelFile model;
    // The camera stands at z = 2, so the distances are 2, 3 and 4. Only green has alpha 1 and
    // replaces what is below it.
    const std::vector<RecordIndex> meshes = {
        addQuad(model, 1, 0, 0, 0, addColor(model, {1, 1, 1, 0.5f}), 1),
        addQuad(model, 1, 0, 0, -1, addColor(model, {0, 0, 1, 0.5f}), 2),
        addQuad(model, 0.5f, 0, 0, -2, addColor(model, {0, 1, 0, 1}), 3),
    };
    VyrnWorld* world = load(writeModel(model, meshes));
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    watch(world, {1, 2, 3});

    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(drawn, (std::vector<int32_t>{3, 2, 1}));
    // Green, then half blue over it, then half white over that; alpha blends alike.
    const double overGreen[4] = {0, 0.5 * 255, 0.5 * 255, 0.5 * 0.5 + 0.5 * 1};
    // Works out to (128, 191, 191, 159). Alpha goes from 1 to 0.25 + 0.5 * 1 = 0.75 under blue,
    // then to 0.25 + 0.5 * 0.75 = 0.625 under white. Another order would give other colours.
    const Pixel expected = {static_cast<int>(0.5 * 255 + 0.5 * overGreen[0] + 0.5),
                            static_cast<int>(0.5 * 255 + 0.5 * overGreen[1] + 0.5),
                            static_cast<int>(0.5 * 255 + 0.5 * overGreen[2] + 0.5),
                            static_cast<int>((0.25 + 0.5 * overGreen[3]) * 255 + 0.5)};
    EXPECT_TRUE(isNear(pixelAt(32, 32), expected, 2));
}

TEST_F(OrderGLTest, OnlyScopesThatShareABitWithTheCameraAreDrawn) {
    ModelFile model;
    const RecordIndex red = addColor(model, {1, 0, 0, 1});
    MeshRecord outside = addGeometry(model, quadShape(1, 1), red);
    outside.userId = 1;
    MeshRecord inside = addGeometry(model, quadShape(1, 1), red);
    inside.userId = 2;
    inside.translation = {1, 0, 0};
    VyrnWorld* world = load(writeModel(model, {model.add(outside), model.add(inside)}));
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    // An object stream carries no scopes.
    world->find(1)->getNodeObject()->setScope(2);
    world->find(2)->getNodeObject()->setScope(3);
    // Scopes are compared as bits: 2 & 1 is 0, so node 1 is left out, while 3 & 1 is 1, so node 2
    // is drawn.
    world->getActiveCamera()->setScope(1);
    watch(world, {1, 2});
    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(drawn, (std::vector<int32_t>{2}));
    // Node 1 would have covered the middle, which must keep the background colour. Node 2 at x = 1
    // is centred on pixel 48.
    EXPECT_TRUE(isNear(pixelAt(32, 32), {0, 0, 0x40, 255}));
    EXPECT_TRUE(isNear(pixelAt(48, 32), {255, 0, 0, 255}));
}

TEST_F(OrderGLTest, ASingularCameraDrawsNothingAndRecordsTheError) {
    ModelFile model;
    VyrnWorld* world =
        load(writeModel(model, {addQuad(model, 2, 0, 0, 0, addColor(model, {1, 0, 0, 1}), 1)}));
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    // A zero scale on x flattens the camera's matrix, which then has no inverse to make a view
    // from.
    world->getActiveCamera()->setScale(0, 1, 1);
    watch(world, {1});
    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(takeError(), kErrSingularCamera);
    EXPECT_TRUE(drawn.empty());
    EXPECT_FALSE(VyrnGraphics3D::Instance()->isRenderCompleted());
}

// A scene draws in a memory unit of its own; what the order keeps must come from the engine's.
TEST_F(OrderGLTest, ManyNodesDrawnInASceneUnitLeaveNothingInIt) {
    VyrnMemoryUnit* unit = createMemoryUnit(102400, 102400, 10);
    ASSERT_NE(unit, nullptr);
    // The unit is started before the load, so that the scene is loaded and drawn while it is
    // current.
    startMemoryUnit(unit);
    ModelFile model;
    const RecordIndex red = addColor(model, {1, 0, 0, 1});
    std::vector<RecordIndex> meshes;
    for (int i = 0; i < 20; ++i) {
        meshes.push_back(addQuad(model, 0.1f, -1 + 0.1f * i, 0, 0, red, i + 1));
    }
    VyrnWorld* world = load(writeModel(model, meshes));
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    VyrnGraphics3D::Instance()->render(world);
    // A second frame also exercises what the order keeps from one frame to the next.
    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(takeError(), 0);
    // The objects go now and not in TearDown, which runs only after the unit has been released.
    // The render list is reset before the count, as it may still refer to the nodes.
    deleteObjects(mObjects);
    VyrnGraphics3D::Instance()->getRenderingOrder().resetRenderList();
    EXPECT_EQ(blocksInUse(), 0);
    endMemoryUnit();
    releaseMemoryUnit(unit);
}

// A group hands each child to the context, which files and draws that child's subtree alone.
TEST_F(OrderGLTest, AGroupDrawsEachOfItsChildrenThroughTheContext) {
    ModelFile model;
    const std::vector<RecordIndex> meshes = {
        addQuad(model, 1, -1, 0, 0, addColor(model, {0, 1, 0, 1}), 1),
        addQuad(model, 1, 1, 0, 0, addColor(model, {1, 0, 0, 1}), 2),
    };
    VyrnWorld* world = load(writeModel(model, meshes));
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    graphics->render(world);
    // Wipes the full frame to black, so that the pixels below come from drawGroup alone. Calling
    // watch after that frame keeps its draws out of the list too.
    pGL_impl->glClearColor(0, 0, 0, 1);
    pGL_impl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    watch(world, {1, 2});

    graphics->getVisitor()->drawGroup(world, nullptr);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_EQ(drawn, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(isNear(pixelAt(16, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(isNear(pixelAt(48, 32), {255, 0, 0, 255}));
    // The squares span pixels 8 to 24 and 40 to 56, so the gap between them keeps the clear
    // colour.
    EXPECT_TRUE(isNear(pixelAt(32, 32), {0, 0, 0, 255}));
}

} // namespace
