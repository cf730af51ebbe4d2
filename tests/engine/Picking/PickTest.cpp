/*
 * Casts rays at meshes, sprites, groups and single triangles and compares what VyrnRayIntersection
 * reports with values worked out by hand. The fixture builds one square whose buffer, appearance
 * and polygon mode are shared by the meshes that mesh() makes, while strips() chooses how the
 * corners are joined into triangles. A typical test places a node, updates its world transform,
 * calls pick_node or pick, and reads the hit back from the ray object. Distances count in lengths
 * of the direction vector that was passed, not in world units. The last test feeds the loader a
 * model file cut at each possible length and picks whatever meshes come out.
 */
#include <gmock/gmock.h>

#include <vector>

#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnPolygonMode.h"
#include "Effects/VyrnSprite3D.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "ModelWriter/ModelFile.h"
#include "ModelWriter/Shapes.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnGroup.h"
#include "Scene/VyrnRayIntersection.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

/// A square from -1 to 1 in the plane z = 0, its front facing +z, with texture coordinates from
/// 0 to 1 and float normals along +z.
class PickTest : public EngineTest {
protected:
    // Corners run bottom left, bottom right, top left, top right, so a plain strip 0, 1, 2, 3
    // covers the square and its first triangle is counter-clockwise as seen from +z. Several
    // expectations depend on this order, since the default culling drops back faces.
    PickTest() {
        mPositions = VyrnVertexArray::create(4, 3, VyrnVertexArray::kFloat);
        const float corners[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
        mPositions->set(0, 4, corners, false);
        mNormals = VyrnVertexArray::create(4, 3, VyrnVertexArray::kFloat);
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        mNormals->set(0, 4, normals, false);
        // Byte coordinates of 0 and 2 are scaled by the 0.5 passed to setTexCoords, which gives 0
        // and 1. A pick that ignored the scale would report twice the expected value.
        mTexCoords = VyrnVertexArray::create(4, 2, VyrnVertexArray::kByte);
        const int8_t st[] = {0, 0, 2, 0, 0, 2, 2, 2};
        mTexCoords->set(0, 4, st, false);
        mBuffer = new VyrnVertexBuffer;
        mBuffer->setPositions(mPositions, 1, nullptr, true);
        mBuffer->setNormals(mNormals);
        mBuffer->setTexCoords(0, mTexCoords, 0.5f, nullptr);
        mAppearance = new VyrnAppearance;
        mMode = new VyrnPolygonMode;
        mAppearance->setPolygonMode(mMode);
    }

    // The fixture owns everything it made with new, and the tests only borrow it. Meshes go first,
    // then the strips, and the shared appearance and buffers last, so nothing is deleted while a
    // mesh still refers to it.
    ~PickTest() override {
        for (size_t i = mMeshes.size(); i-- > 0;) {
            delete mMeshes[i];
        }
        for (size_t i = mStrips.size(); i-- > 0;) {
            delete mStrips[i];
        }
        delete mMode;
        delete mAppearance;
        delete mBuffer;
        delete mTexCoords;
        delete mNormals;
        delete mPositions;
    }

    // Without indices the strip counts up from vertex 0, so strips({}, {4}) joins vertices 0 to 3.
    // Otherwise the lengths divide the index list into strips, and they should add up to its size,
    // as {1, 4} does for five indices. The result belongs to the fixture.
    VyrnTriangleStripArray* strips(std::vector<uint32_t> indices, std::vector<uint32_t> lengths) {
        auto* made = indices.empty() ? new VyrnTriangleStripArray(0, lengths.data(), lengths.size())
                                     : new VyrnTriangleStripArray(indices.data(), indices.size(),
                                                                  lengths.data(), lengths.size());
        mStrips.push_back(made);
        return made;
    }

    // Updates the world transform once, for the mesh as it is created. A test that moves or scales
    // the mesh afterwards has to update it again before picking.
    VyrnMesh* mesh(VyrnTriangleStripArray* submesh, VyrnAppearance* appearance) {
        auto* made = new VyrnMesh;
        made->init(mBuffer, submesh, appearance);
        made->updateWorldTransform();
        mMeshes.push_back(made);
        return made;
    }

    // Changes the one polygon mode behind mAppearance, so it affects every mesh that uses that
    // appearance, including those already made.
    void setCulling(VyrnPolygonModeProperty::Culling culling) { mMode->setCulling(culling); }

    VyrnVertexArray* mPositions;
    VyrnVertexArray* mNormals;
    VyrnVertexArray* mTexCoords;
    VyrnVertexBuffer* mBuffer;
    VyrnAppearance* mAppearance;
    VyrnPolygonMode* mMode;
    std::vector<VyrnTriangleStripArray*> mStrips;
    std::vector<VyrnMesh*> mMeshes;
};

// Scale 2 and a shift to z = 1 make the local hit point differ from the world one, so a pick that
// skipped the inverse transform would give wrong texture coordinates. From local (0.25, 0.125)
// they are (0.25 + 1) / 2 = 0.625 and (0.125 + 1) / 2 = 0.5625.
TEST_F(PickTest, APlacedMeshIsHitAtTheHandComputedDistance) {
    VyrnMesh* square = mesh(strips({}, {4}), mAppearance);
    square->setTranslation(0, 0, 1);
    square->setScale(2, 2, 2);
    square->updateWorldTransform();
    // The ray meets z = 1 after 4 of its 10 units, at world (0.5, 0.25): (0.25, 0.125) locally.
    const float origin[] = {0.5f, 0.25f, 5};
    const float direction[] = {0, 0, -10};
    VyrnRayIntersection ray;
    ASSERT_TRUE(ray.pick_node(square, -1, origin, direction, false));
    EXPECT_FLOAT_EQ(ray.getDistance(), 0.4f);
    EXPECT_EQ(ray.getIntersected(), square);
    EXPECT_EQ(ray.getSubmeshIndex(), 0U);
    // The normal has unit length although the mesh is scaled by 2.
    EXPECT_THAT((std::vector<float>{ray.getNormalX(), ray.getNormalY(), ray.getNormalZ()}),
                Pointwise(FloatNear(1e-6f), std::vector<float>{0, 0, 1}));
    EXPECT_NEAR(ray.getTextureS(0), 0.625f, 1e-6f);
    EXPECT_NEAR(ray.getTextureT(0), 0.5625f, 1e-6f);
    float stored[6];
    ray.getRay(stored);
    // The ray is kept as it was passed, origin first and then the direction at its full length of
    // 10.
    EXPECT_THAT(stored, ElementsAre(0.5f, 0.25f, 5, 0, 0, -10));

    square->setPickingEnable(false);
    // A fresh ray object is used, so the null from getIntersected shows that a miss records no
    // node.
    VyrnRayIntersection untouched;
    EXPECT_FALSE(untouched.pick_node(square, -1, origin, direction, false));
    EXPECT_EQ(untouched.getIntersected(), nullptr);
    square->setPickingEnable(true);
    square->setScope(2);
    // Scope 2 and mask 1 share no bit, so the mesh is passed over, whereas the mask -1 used
    // elsewhere has all bits set.
    EXPECT_FALSE(untouched.pick_node(square, 1, origin, direction, false));
    VyrnGroup group;
    EXPECT_FALSE(untouched.pick_node(&group, -1, origin, direction, false));
}

// The ray from z = -1 with direction length 2 reaches the square halfway, from its back. It misses
// under the default mode, hits with culling off, and hits again when front faces are culled, while
// the ray from the front then misses.
TEST_F(PickTest, BackFacesAreCulledByThePolygonMode) {
    VyrnMesh* square = mesh(strips({}, {4}), mAppearance);
    const float behind[] = {0.2f, 0.2f, -1};
    const float up[] = {0, 0, 2};
    VyrnRayIntersection ray;
    EXPECT_FALSE(ray.pick_node(square, -1, behind, up, false));
    setCulling(VyrnPolygonModeProperty::kCullNone);
    ASSERT_TRUE(ray.pick_node(square, -1, behind, up, false));
    EXPECT_FLOAT_EQ(ray.getDistance(), 0.5f);
    setCulling(VyrnPolygonModeProperty::kCullFront);
    const float front[] = {0.2f, 0.2f, 1};
    const float down[] = {0, 0, -2};
    EXPECT_FALSE(ray.pick_node(square, -1, front, down, false));
    EXPECT_TRUE(ray.pick_node(square, -1, behind, up, false));
}

TEST_F(PickTest, WindingAlternatesWithinEachStripWhereverItStarts) {
    // A strip of one index comes first, so the square's strip starts at an odd place. Each of
    // its two triangles must still face +z, and both halves of the square are hit.
    VyrnMesh* square = mesh(strips({3, 0, 1, 2, 3}, {1, 4}), mAppearance);
    // The diagonal from corner 1 to corner 2 is x + y = 0, so the first point lies in triangle 0,
    // 1, 2 and the second in triangle 1, 2, 3.
    const float points[][3] = {{-0.5f, -0.5f, 1}, {0.5f, 0.5f, 1}};
    const float down[] = {0, 0, -2};
    for (const auto& origin : points) {
        VyrnRayIntersection ray;
        ASSERT_TRUE(ray.pick_node(square, -1, origin, down, false)) << origin[0];
        EXPECT_FLOAT_EQ(ray.getDistance(), 0.5f);
    }
}

TEST_F(PickTest, TheNearestSubmeshWinsAndOneWithoutAppearanceIsNotPicked) {
    auto* two = new VyrnMesh;
    // Registered by hand because mesh() takes a single submesh. The destructor then deletes it
    // along with the others.
    mMeshes.push_back(two);
    VyrnIndexBuffer* submeshes[] = {strips({}, {4}), strips({}, {4})};
    // Both submeshes cover the same square, so only the missing appearance of the first can decide
    // that index 1 is reported.
    VyrnAppearanceBase* appearances[] = {nullptr, mAppearance};
    two->init(mBuffer, submeshes, appearances, 2, 2);
    two->updateWorldTransform();
    const float origin[] = {0, 0.5f, 2};
    const float down[] = {0, 0, -4};
    VyrnRayIntersection ray;
    ASSERT_TRUE(ray.pick_node(two, -1, origin, down, false));
    EXPECT_EQ(ray.getSubmeshIndex(), 1U);
    EXPECT_FLOAT_EQ(ray.getDistance(), 0.5f);

    two->setAppearance(1, nullptr);
    EXPECT_FALSE(ray.pick_node(two, -1, origin, down, false));
}

// Calls the triangle test directly, without a node. The first ray runs parallel to the plane, the
// second points away from it, and the third passes (0.9, 0.9), outside the triangle because its
// hypotenuse is x + y = 0.
TEST_F(PickTest, TrianglesMissParallelRaysAndHitsBehindTheOrigin) {
    VyrnRayIntersection ray;
    ray.setRay(0, 0, 1, 1, 0, 0);
    const Point3D<float> p0{-1, -1, 0};
    const Point3D<float> p1{1, -1, 0};
    const Point3D<float> p2{-1, 1, 0};
    EXPECT_FALSE(ray.testTriangle(p0, p1, p2, -1));
    ray.setRay(0, 0, 1, 0, 0, 1);
    EXPECT_FALSE(ray.testTriangle(p0, p1, p2, -1));
    ray.setRay(0.9f, 0.9f, 1, 0, 0, -1);
    EXPECT_FALSE(ray.testTriangle(p0, p1, p2, -1)) << "beyond the hypotenuse";
    // The same three corners now span a whole rectangle, from -1 to 1 both ways, so the ray that
    // missed the triangle hits.
    EXPECT_TRUE(ray.testAARect(p0, p1, p2));
    EXPECT_FLOAT_EQ(ray.getDistance(), 1.0f);
}

// The cases close in on both limits of the length 4a². At the lower end 4e-6 is left alone and
// about 1.02e-5 becomes 1; at the upper end 96.04 becomes 1 and 104.04 is left alone.
TEST_F(PickTest, OnlyANormalOfModerateLengthIsNormalisedAfterACameraPick) {
    // A right triangle of legs 2a in the plane z = 0 has the face normal (0, 0, 4a²).
    const struct {
        float a;
        float normal;
    } cases[] = {{0.001f, 4e-6f}, {0.0016f, 1}, {1, 1}, {4.9f, 1}, {5.1f, 104.04f}, {10, 400}};
    for (const auto& c : cases) {
        VyrnRayIntersection ray;
        // The point (-a/2, -a/2) lies inside the triangle for every a, so each case hits at
        // distance 1, and normalising must not change that distance.
        ray.setRay(-c.a / 2, -c.a / 2, 1, 0, 0, -1);
        ASSERT_TRUE(ray.testTriangle({-c.a, -c.a, 0}, {c.a, -c.a, 0}, {-c.a, c.a, 0}, -1)) << c.a;
        ray.normalizeModerateHit();
        EXPECT_FLOAT_EQ(ray.getNormalZ(), c.normal) << c.a;
        EXPECT_FLOAT_EQ(ray.getNormalX(), 0) << c.a;
        EXPECT_FLOAT_EQ(ray.getDistance(), 1) << c.a;
    }
}

TEST_F(PickTest, APointOnTheScreenPicksThroughTheCamera) {
    // The camera sees from z = 1 to z = -1; the square lies halfway, and the ray through a
    // point 0.4 of the half width right of the centre meets it at x = 0.8.
    VyrnGroup scene;
    VyrnCamera camera;
    camera.setPerspective(90, 1, 1, 3);
    camera.setTranslation(0, 0, 2);
    VyrnMesh* square = mesh(strips({}, {4}), mAppearance);
    scene.addChild(square);
    scene.addChild(&camera);
    VyrnRayIntersection hit;
    // Screen x runs from 0 to 1, so 0.7 is 2 * 0.7 - 1 = 0.4 of the half width. At z = 0 the half
    // width is 2, because the camera is 2 away and sees 45 degrees to each side.
    ASSERT_TRUE(scene.pick(-1, 0.7f, 0.5f, &camera, &hit));
    EXPECT_EQ(hit.getIntersected(), square);
    EXPECT_NEAR(hit.getDistance(), 0.5f, 1e-6f);
    EXPECT_NEAR(hit.getTextureS(0), 0.9f, 1e-5f);
    // Here 0.8 gives 0.6 * 2 = 1.2, beyond the square's edge at 1.
    EXPECT_FALSE(scene.pick(-1, 0.8f, 0.5f, &camera, &hit));
    // Both children leave the group before the local camera and group are destroyed, and before
    // the fixture deletes the square.
    scene.removeChild(&camera);
    scene.removeChild(square);
}

TEST_F(PickTest, AScaledSpriteIsPickedWhereItsTexelIsOpaqueEnough) {
    // A unit square five units ahead, met halfway along the ray; its centre texel has alpha 100.
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    // Row 2, column 2 of a 4 by 4 RGBA image, where the fourth byte of a pixel is its alpha. The
    // centre hit at 0.5, 0.5 falls on this texel, since 0.5 * 4 = 2.
    pixels[(2 * 4 + 2) * 4 + 3] = 100;
    auto* image = new VyrnImage2D(VyrnImageBase::kRGBA, 4, 4, pixels.data());
    VyrnAppearance appearance;
    VyrnCompositingMode blending;
    appearance.setCompositingMode(&blending);
    auto* sprite = new VyrnSprite3D;
    sprite->init(true, image, &appearance);
    sprite->setTranslation(0, 0, -5);
    sprite->updateWorldTransform();
    VyrnRayIntersection ray;
    // The axes have lengths 2 and 3, yet the square stays one unit wide: the sideways ray further
    // down passes x = 0.6 at z = -5 and misses the edge at 0.5.
    ray.setScreenAxes({2, 0, 0}, {0, 3, 0});
    const float origin[] = {0, 0, 0};
    const float ahead[] = {0, 0, -10};
    EXPECT_FALSE(ray.pick_node(sprite, -1, origin, ahead, false)) << "sprites are off";
    ASSERT_TRUE(ray.pick_node(sprite, -1, origin, ahead, true));
    EXPECT_EQ(ray.getIntersected(), sprite);
    EXPECT_FLOAT_EQ(ray.getDistance(), 0.5f);
    EXPECT_FLOAT_EQ(ray.getTextureS(0), 0.5f);
    EXPECT_FLOAT_EQ(ray.getTextureT(1), 0.5f);
    EXPECT_FLOAT_EQ(ray.getNormalZ(), 1.0f);
    blending.setAlphaThreshold(0.5f);
    EXPECT_FALSE(ray.pick_node(sprite, -1, origin, ahead, true)) << "128 is above 100";
    // A threshold of 0.25 is about 64 in bytes, below the texel's 100, so the sprite can be picked
    // again.
    blending.setAlphaThreshold(0.25f);
    EXPECT_TRUE(ray.pick_node(sprite, -1, origin, ahead, true));
    const float aside[] = {0.6f, 0, -5};
    EXPECT_FALSE(ray.pick_node(sprite, -1, origin, aside, true));
    delete sprite;
    delete image;
}

// Records are added before those that refer to them, because each add returns the index that the
// next record stores: appearance, mesh, then the group.
TEST_F(PickTest, EveryCutOfAModelLoadsOrFailsAndPicksSafely) {
    ModelFile model;
    AppearanceRecord appearance;
    MeshRecord ball = addGeometry(model, quadShape(2, 2), model.add(appearance));
    ball.userId = 3;
    const RecordIndex mesh = model.add(ball);
    GroupRecord root;
    root.children = {mesh};
    model.add(root);
    const Bytes whole = model.bytes();
    VyrnMyLoader* loader = VyrnMyLoader::Instance();
    loader->setBaseDirectory(mFolder.path().c_str());
    const float origin[] = {0.1f, 0.2f, 5};
    const float down[] = {0, 0, -10};
    bool pickedWhole = false;
    for (size_t size = 0; size <= whole.size(); ++size) {
        mFolder.write("cut.my", Bytes(whole.begin(), whole.begin() + size));
        VyrnObjectList objects;
        // A cut between records leaves a shorter model, which loads.
        const bool loaded = loader->load("cut.my", &objects) && size == whole.size();
        takeError();
        for (VyrnObject3D* object : objects) {
            // The list may hold null entries, and not every object is a node, so both are checked
            // before the type is asked.
            VyrnNode* node = object ? object->getNodeObject() : nullptr;
            if (node && node->getType() == Object3DType::kMesh) {
                node->updateWorldTransform();
                VyrnRayIntersection ray;
                // For a cut file the result of the pick is not judged; it only has to return. The
                // whole file must give 0.5, from z = 5 down to 0 along a direction of length 10.
                const bool hit = ray.pick_node(node, -1, origin, down, false);
                if (loaded) {
                    pickedWhole = hit && ray.getDistance() == 0.5f;
                }
            }
        }
        deleteObjects(objects);
        takeError();
    }
    EXPECT_TRUE(pickedWhole);
}

} // namespace
