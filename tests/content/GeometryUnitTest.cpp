/*
 * Checks how geometry takes its place from XML and shows images: rectangles and picking of 2D
 * images, the wrapper that swaps the appearance of a mesh, and the loading, cache keys and effects
 * of faces. The 2D cases deserialize a node, feed in a viewport or an image size and read the
 * rectangle back. The mesh case owns its engine objects and deletes them by hand once the wrappers
 * have let go of them. The last case registers its observers in a scene branch and follows a face
 * from its cursor to the redraw and the event.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Content/dorv_DataCursor.h"
#include "Content/dorv_DataProviderContainer.h"
#include "Content/dorv_Face.h"
#include "FakeProvider.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/dorv_Image2D.h"
#include "Geometry/dorv_MeshWrapper.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Player/dorv_Branch.h"
#include "Player/dorv_DataIds.h"
#include "Player/dorv_HostCallback.h"
#include "Scene/dorv_IGLChangesObserver.h"
#include "support/EngineTest.h"
#include "vexo_LastError.h"
#include "vexo_XmlCursor.h"

namespace {

// A parse error is recorded without ending the test, and the caller still gets a cursor.
std::unique_ptr<vexo_XmlCursor> parsed(const char* text, const char* element) {
    auto cursor = std::make_unique<vexo_XmlCursor>();
    EXPECT_EQ((*cursor)->Parse(text), vexo_OK);
    EXPECT_EQ((*cursor)->ToFirstChild(element), vexo_OK);
    return cursor;
}

std::array<int, 4> rectOf(dorv_IGeometryObject& object) {
    // Starting from -1 makes a call that leaves the rectangle untouched visible in the comparison.
    vexo_Rect rect{-1, -1, -1, -1};
    EXPECT_TRUE(object.GetObjectBoundingBox2D(&rect));
    return {rect.x, rect.y, rect.width, rect.height};
}

using GeometryTest = EngineTest;

} // namespace

TEST_F(GeometryTest, AnImage2dPicksInsideItsRectangleByLayer) {
    const auto front =
        parsed(R"(<geometry id="50" x="10" y="20" width="30" height="40" layer="3"/>)", "geometry");
    dorv_Image2D image;
    ASSERT_EQ(image.Deserialize(front->Get()), dorv_OK);
    EXPECT_EQ(image.GetId(), 50);
    EXPECT_EQ(rectOf(image), (std::array<int, 4>{10, 20, 30, 40}));
    struct Case {
        int x;
        int y;
        bool hit;
    };
    // The left and top edges belong to the rectangle, the right and bottom ones do not: 10 + 30 =
    // 40 is outside and 39 inside, 20 + 40 = 60 is outside and 59 inside.
    for (const Case& test : {Case{10, 20, true}, Case{39, 59, true}, Case{40, 30, false},
                             Case{20, 60, false}, Case{9, 30, false}}) {
        dorv_PickResult result;
        // A value no hit produces here, to show that a miss leaves the result as it was.
        result.distance = 7;
        EXPECT_EQ(image.Pick(test.x, test.y, &result), test.hit) << test.x << ", " << test.y;
        EXPECT_EQ(result.distance, test.hit ? -2003.0f : 7.0f);
    }

    const auto behind = parsed(R"(<geometry id="51" width="10" height="10"/>)", "geometry");
    dorv_Image2D back;
    ASSERT_EQ(back.Deserialize(behind->Get()), dorv_OK);
    dorv_PickResult result;
    ASSERT_TRUE(back.Pick(0, 0, &result));
    // Without a layer the distance is 2001, larger than the -2003 of layer 3, so the two images
    // can be ordered by it.
    EXPECT_EQ(result.distance, 2001.0f);
    // A null rectangle is answered with false.
    EXPECT_FALSE(back.GetObjectBoundingBox2D(nullptr));
}

TEST_F(GeometryTest, AnImage2dWithoutIdKeepsItsPlaceAndAFullScreenOneFollowsTheViewport) {
    const auto missing =
        parsed(R"(<geometry x="10" y="20" width="30" height="40" layer="3"/>)", "geometry");
    dorv_Image2D image;
    // Without an id nothing of the node is applied: the id stays -1 and the rectangle empty,
    // although the other attributes are present.
    EXPECT_EQ(image.Deserialize(missing->Get()), dorv_XML_ATT_NOT_FOUND);
    EXPECT_EQ(image.GetId(), -1);
    EXPECT_EQ(rectOf(image), (std::array<int, 4>{0, 0, 0, 0}));

    const auto full = parsed(
        R"(<geometry id="5" x="20" y="30" width="full_screen" height="full_screen"/>)", "geometry");
    dorv_Image2D screen;
    ASSERT_EQ(screen.Deserialize(full->Get()), dorv_OK);
    // The full-screen size is known only once a viewport arrives, and the offset is taken off it:
    // 480 - 20 = 460 and 800 - 30 = 770.
    screen.OnViewPortChanged(480, 800, {0, 0, 480, 800});
    EXPECT_EQ(rectOf(screen), (std::array<int, 4>{20, 30, 460, 770}));

    // What is left of the viewport stops at the limits of the integers.
    struct Case {
        const char* place;
        vexo_Rect viewport;
        std::array<int, 4> rect;
    } cases[] = {
        {R"(x="-2147483648" y="0")", {0, 0, 480, 800}, {INT32_MIN, 0, INT32_MAX, 800}},
        {R"(x="0" y="-2147483648")", {0, 0, 480, 800}, {0, INT32_MIN, 480, INT32_MAX}},
        {R"(x="2147483647" y="2147483647")",
         {0, 0, -2, -2},
         {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}},
    };
    // In the first case 480 + 2147483648 is more than an int can hold and stops at INT32_MAX. In
    // the last, -2 - 2147483647 is one below INT32_MIN and stops there. The side with an offset of
    // 0 keeps the full 480 or 800.
    for (const Case& c : cases) {
        const std::string text = std::string(R"(<geometry id="6" )") + c.place +
                                 R"( width="full_screen" height="full_screen"/>)";
        const auto node = parsed(text.c_str(), "geometry");
        dorv_Image2D extreme;
        ASSERT_EQ(extreme.Deserialize(node->Get()), dorv_OK);
        extreme.OnViewPortChanged(480, 800, c.viewport);
        EXPECT_EQ(rectOf(extreme), c.rect) << c.place;
    }
}

TEST_F(GeometryTest, AWrapContentImage2dTakesTheSizeOfItsImage) {
    const auto node = parsed(R"(<geometry id="5" width="wrap_content" height="64"/>)", "geometry");
    dorv_Image2D image;
    ASSERT_EQ(image.Deserialize(node->Get()), dorv_OK);
    // The same size is refused before Init and accepted after it.
    EXPECT_FALSE(image.UpdateScale(256, 128));
    image.Init();
    EXPECT_TRUE(image.IsVisible());
    // An image without width is refused, so the geometry does not shrink to nothing.
    EXPECT_FALSE(image.UpdateScale(0, 128));
    ASSERT_TRUE(image.UpdateScale(256, 128));
    // Only the width wraps its content; the height keeps the 64 from the XML instead of the
    // image's 128.
    EXPECT_EQ(rectOf(image), (std::array<int, 4>{0, 0, 256, 64}));
    // With the conversion on, half the image width counts, so 512 gives 256 again.
    image.EnableYCrCbConvert(true);
    ASSERT_TRUE(image.UpdateScale(512, 128));
    EXPECT_EQ(rectOf(image), (std::array<int, 4>{0, 0, 256, 64}));
    // Visibility lasts from Init until the resources are released.
    image.ReleaseResources();
    EXPECT_FALSE(image.IsVisible());
}

TEST_F(GeometryTest, AMeshWrapperBlendsByImageAndRestoresTheLoadedAppearance) {
    auto* loadedImage = new VyrnImage2D(VyrnImageBase::kRGB, 4, 4);
    auto* loadedTexture = new VyrnTexture2D(loadedImage);
    // The wrapping set here is looked for in the wrapper's copy further down.
    loadedTexture->setWrapping(VyrnTexture2D::kWrapClamp, VyrnTexture2D::kWrapRepeat);
    auto* mode = new VyrnCompositingMode;
    // Neither of the two blendings the wrapper chooses, so a change to the loaded mode would be
    // noticed.
    mode->setBlending(VyrnCompositingMode::kModulate);
    auto* appearance = new VyrnAppearance;
    appearance->setTexture(0, loadedTexture);
    appearance->setCompositingMode(mode);
    auto* mesh = new VyrnMesh;
    ASSERT_TRUE(mesh->init(nullptr, nullptr, appearance));
    auto* transparent = new VyrnImage2D(VyrnImageBase::kRGBA, 2, 2);
    auto* opaque = new VyrnImage2D(VyrnImageBase::kRGB, 2, 2);

    {
        dorv_MeshWrapper wrapper;
        wrapper.SetMesh(mesh);
        wrapper.SetImage(transparent);
        // Setting an image has put another appearance on the mesh. The checks that follow look at
        // this copy and at the loaded objects, which must keep their own blending and image.
        auto* copy = static_cast<VyrnAppearance*>(mesh->getAppearance(0));
        ASSERT_NE(copy, appearance);
        EXPECT_EQ(copy->getCompositingMode()->getBlending(), VyrnCompositingMode::kAlpha);
        EXPECT_EQ(copy->getTexture(0)->getImage(), transparent);
        EXPECT_EQ(copy->getTexture(0)->getWrappingS(), VyrnTexture2D::kWrapClamp);
        // The copy is used again for the next image. An RGBA image gave alpha blending, and an RGB
        // one, having no alpha, gives replace.
        wrapper.SetImage(opaque);
        EXPECT_EQ(copy->getCompositingMode()->getBlending(), VyrnCompositingMode::kReplace);
        EXPECT_EQ(mode->getBlending(), VyrnCompositingMode::kModulate);
        EXPECT_EQ(loadedTexture->getImage(), loadedImage);

        // Raw pixels of another size than the image shown are left out.
        const std::array<vexo_uint8, 3 * 3 * 3> wrong{};
        // The image shown is 2 by 2, so 3 by 3 pixels are not copied and its first byte stays
        // 0xFF. The matching zero pixels below do overwrite it.
        wrapper.SetImage(wrong.data(), 3, 3, e888);
        EXPECT_EQ(opaque->getImageArray()[0], 0xFF);
        const std::array<vexo_uint8, 2 * 2 * 3> right{};
        wrapper.SetImage(right.data(), 2, 2, e888);
        EXPECT_EQ(opaque->getImageArray()[0], 0);

        // Puts the loaded appearance back, after which the same wrapper can take the mesh again.
        // The earlier copy pointer is not used beyond this point.
        wrapper.ReleaseResources();
        EXPECT_EQ(mesh->getAppearance(0), appearance);
        wrapper.SetMesh(mesh);
        wrapper.SetImage(opaque);
        // The block ends with the swapped appearance still in place, so putting it back is left to
        // the destructor.
        EXPECT_NE(mesh->getAppearance(0), appearance);
    }
    // Deleting the wrapper leaves the mesh as it was loaded.
    EXPECT_EQ(mesh->getAppearance(0), appearance);

    // A mesh without a texture of its own gets one with the default settings.
    appearance->setTexture(0, nullptr);
    dorv_MeshWrapper bare;
    bare.SetMesh(mesh);
    bare.SetImage(opaque);
    const auto* copy = static_cast<const VyrnAppearance*>(mesh->getAppearance(0));
    ASSERT_NE(copy, appearance);
    ASSERT_NE(copy->getTexture(0), nullptr);
    EXPECT_EQ(copy->getTexture(0)->getImage(), opaque);
    // Compared with a fresh texture instead of a constant, so the check follows the engine's own
    // default.
    EXPECT_EQ(copy->getTexture(0)->getWrappingS(), VyrnTexture2D().getWrappingS());
    bare.ReleaseResources();
    EXPECT_EQ(mesh->getAppearance(0), appearance);
    // The added texture belonged to the copy only; the loaded appearance still has none.
    EXPECT_EQ(appearance->getTexture(0), nullptr);

    // A mesh without an appearance is left alone.
    auto* plain = new VyrnMesh;
    ASSERT_TRUE(plain->init(nullptr, nullptr, nullptr));
    // The wrapper was released above, so it can move on to a different mesh.
    bare.SetMesh(plain);
    bare.SetImage(opaque);
    EXPECT_EQ(plain->getAppearance(0), nullptr);
    // The wrapper itself lives until the end of the test, so it has to let go of the mesh before
    // the mesh is deleted.
    bare.ReleaseResources();
    delete plain;

    // Users come before what they use: the mesh before its appearance, the texture before its
    // image.
    for (VyrnObject3D* object : std::initializer_list<VyrnObject3D*>{
             mesh, appearance, mode, loadedTexture, loadedImage, transparent, opaque}) {
        delete object;
    }
}

TEST(FaceKeyTest, NoTwoRowsFieldsOrSizesShareAKey) {
    FakeProvider provider("p", 5);
    dorv_DataProviderContainer container;
    container.AddProvider(provider.record());
    dorv_DataCursor* cursor = container.CreateCursor("p");
    const auto firstField = parsed(R"(<layout geometry_id="1" field_index="1"/>)", "layout");
    const auto zeroField = parsed(R"(<layout geometry_id="2" field_index="0"/>)", "layout");
    dorv_Face first;
    dorv_Face zero;
    ASSERT_EQ(first.Deserialize(firstField->Get()), dorv_OK);
    ASSERT_EQ(zero.Deserialize(zeroField->Get()), dorv_OK);
    const dorv_ImageShape shape{16, 1, e565};
    // Row 0 with field 1 is set against row 1 with field 0. A key that merely added the two
    // numbers would be 1 for both.
    const vexo_String rowZeroFieldOne = first.GetKeyForContentImageCache(*cursor, shape);
    cursor->Init(1);
    EXPECT_NE(rowZeroFieldOne, zero.GetKeyForContentImageCache(*cursor, shape));
    // Swapped sides give the same number of pixels, 16, but need separate entries.
    EXPECT_NE(first.GetKeyForContentImageCache(*cursor, {1, 16, e565}),
              first.GetKeyForContentImageCache(*cursor, {16, 1, e565}));
    // The image of a row must not be found under the key of the default image.
    EXPECT_NE(first.GetKeyForContentImageCache(*cursor, shape),
              first.GetKeyForDefaultImageCache(shape));
    container.ReleaseCursor(cursor);
}

TEST(FaceKeyTest, ALayoutNeedsItsGeometryAndAFieldAndAKnownEffect) {
    struct Case {
        const char* text;
        dorv_Result result;
        const char* error;
    };
    // The first two texts lack one required attribute each, and the third has an unknown effect
    // type. In the fourth a valid effect does not make up for the missing geometry_id. The fifth
    // shows that field_name can stand in for field_index.
    const Case cases[] = {
        {R"(<layout field_index="0"/>)", dorv_XML_ATT_NOT_FOUND,
         "dorv_XML_ATT_NOT_FOUND: The XML attribute <geometry_id> in node <layout> of type "
         "<Numeric> not found."},
        {R"(<layout geometry_id="1"/>)", dorv_XML_ATT_NOT_FOUND,
         "dorv_XML_ATT_NOT_FOUND: The XML attribute <field_index> in node <layout> of type "
         "<Numeric> not found."},
        {R"(<layout geometry_id="1" field_index="0"><effect type="bogus"/></layout>)",
         dorv_XML_BAD_VALUE_FORMAT,
         "dorv_XML_BAD_VALUE_FORMAT: The value <bogus> of XML attribute <type> in node <action> "
         "is not of type <Action>."},
        {R"(<layout field_name="x"><effect type="pause" time="1"/></layout>)",
         dorv_XML_ATT_NOT_FOUND, nullptr},
        {R"(<layout geometry_id="1" field_name="picture" image_format="eYCrCb"/>)", dorv_OK,
         nullptr},
    };
    for (const Case& test : cases) {
        const auto node = parsed(test.text, "layout");
        dorv_Face face;
        EXPECT_EQ(face.Deserialize(node->Get()), test.result) << test.text;
        // Null means that the text is not compared. The error object is shared, so it is read
        // right after the call that set it.
        if (test.error != nullptr) {
            EXPECT_STREQ(vexo_LastError::Instance().GetLastErrorStr(), test.error);
        }
    }
}

TEST_F(GeometryTest, AFaceWithNothingNewToShowStillDrawsAgainAndStartsItsEffect) {
    struct Redraws : dorv_IGLChangesObserver {
        int count = 0;
        void NotifyGLChanges() override { ++count; }
    } redraws;
    std::vector<std::string> events;
    // The lambda captures nothing, so the list of events travels through the user pointer.
    dorv_UserEventCallback callback{
        [](void* user, const char* name, void*) {
            static_cast<std::vector<std::string>*>(user)->push_back(name);
        },
        &events};
    dorv_Branch scene(kScopeScene);
    // Declared after the branch, so it ends before the branch it refers to.
    const dorv_BranchScope current(scene);
    // Observer and callback are registered by address. Both are declared before the branch and so
    // outlive it.
    ASSERT_TRUE(scene.Register(dorv_DATA_GL_CHANGES_OBSERVER_ID, &redraws, kScopeScene));
    ASSERT_TRUE(scene.Register(dorv_DATA_USER_EVENT_CALLBACK_ID, &callback, kScopeScene));

    FakeProvider provider("p", 3);
    dorv_DataProviderContainer container;
    container.AddProvider(provider.record());
    dorv_DataCursor* cursor = container.CreateCursor("p");
    const auto node = parsed(R"(<layout geometry_id="1" field_index="0">
                                  <effect type="send_event" name="shown"/></layout>)",
                             "layout");
    {
        dorv_Face face;
        ASSERT_EQ(face.Deserialize(node->Get()), dorv_OK);
        face.Init(cursor, nullptr);
        // The call succeeds although there is nothing new to show. The exact comparisons below
        // would also catch a second redraw or a repeated event.
        EXPECT_TRUE(face.ShowContentImage());
        EXPECT_EQ(redraws.count, 1);
        EXPECT_EQ(events, std::vector<std::string>{"shown"});
        // The face is released and destroyed inside this block, before the cursor it was given
        // goes back to the container.
        face.ReleaseResources();
    }
    container.ReleaseCursor(cursor);
}
