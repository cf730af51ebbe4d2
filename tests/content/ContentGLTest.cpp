#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "FakeProvider.h"
#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnGLTypes.h"
#include "Render/VyrnGLRenderState.h"
#include "support/PlayerTestGL.h"

namespace {

constexpr int kPanelId = 7;
constexpr int kImageId = 50;
constexpr int kBillboardId = 60;

std::string layout(int geometryId, const std::string& attributes = "") {
    return "<layout geometry_id=\"" + std::to_string(geometryId) + "\" field_index=\"0\" " +
           attributes + "/>";
}

std::string item(const std::string& attributes, const std::string& layouts) {
    return "<item " + attributes + ">" + layouts + "</item>";
}

std::string itemsFile(const std::string& items, const std::string& rest = "",
                      const std::string& itemsAttributes = "") {
    return "<data><items " + itemsAttributes + ">" + items + "</items>" + rest + "</data>";
}

/// A player that draws, with a provider "fake" of three rows: red, green and blue.
///
/// Setting CONTENT_FRAME_DIR to a folder keeps a PNG of the frames that a test saves.
class ContentGLTest : public DrawingPlayerTest {
protected:
    ContentGLTest() : DrawingPlayerTest("CONTENT_FRAME_DIR") {}
    /// The provider outlives the player.
    ~ContentGLTest() override { deletePlayer(); }

    static void expectColor(const Pixel& pixel, const FakeProvider::Rgba& color,
                            const std::string& what) {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(pixel[channel], color[channel], 20) << what << ", channel " << channel;
        }
    }

    void addProvider() { ASSERT_EQ(DORV_AddProvider(mPlayer, &mProvider.record()), dorv_OK); }

    /// A white panel of 16 by 16 pixels in the middle, with the given items layout.
    dorv_Result loadItems(const std::string& items, const std::string& extraGeometry = "",
                          const std::string& name = "scene.xml",
                          const std::string& interactions = "",
                          const std::string& sceneAttributes = "") {
        addCamera();
        addPanel(kPanelId);
        // Far behind, where it hides nothing.
        addPanel(9, {0, 0, -5}, 1);
        saveModel();
        mFolder.write("items.xml", items);
        SceneFile scene;
        scene.attributes = R"(items_layout_file="./items.xml" )" + sceneAttributes;
        scene.extraGeometry = extraGeometry;
        scene.onGesture("CUSTOM1", R"(<action type="refresh_content"/>)");
        scene.interactions += interactions;
        return load(scene, name);
    }

    /// Moves the content by the steps, one for each row of the layout.
    void step(std::vector<long> steps) { sendProgress(kGestureCustom + 1, std::move(steps)); }

    FakeProvider mProvider{"fake"};
};

} // namespace

TEST_F(ContentGLTest, ProviderImagesOfEveryFormatAndOddSizesAppearOnAMesh) {
    addProvider();
    struct Case {
        const char* format;
        int width;
        int height;
    };
    const Case cases[] = {
        {"e8888", 4, 4}, {"e888", 5, 3}, {"e565", 3, 7}, {"e4444", 4, 4}, {"e5551", 7, 5}};
    bool first = true;
    for (const Case& test : cases) {
        mProvider.mWidth = test.width;
        mProvider.mHeight = test.height;
        const std::string items =
            itemsFile(item(R"(mesh_list="7" dp_name="fake")",
                           layout(kPanelId, std::string("image_format=\"") + test.format + "\"")));
        if (!first) {
            ASSERT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
        }
        first = false;
        ASSERT_EQ(loadItems(items, "", std::string(test.format) + ".xml"), dorv_OK);
        tick();
        expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(0), test.format);
        step({1});
        expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(1), test.format);
        EXPECT_EQ(pGL_impl->glGetError(), 0u) << test.format;
    }
}

TEST_F(ContentGLTest, ProviderImagesAppearOnAnImage2dAndABillboard) {
    addProvider();
    mProvider.mWidth = 8;
    mProvider.mHeight = 8;
    // The image lies over the top-left quarter; the billboard, 8 pixels square, stands in the
    // middle in place of the panel, which is not drawn.
    const std::string geometry =
        R"(<geometry type="image2d" id="50" x="0" y="0" width="32" height="32" layer="1"/>)"
        R"(<geometry type="billboard" id="60" anchor_mesh_id="7" width="8" height="8"
             render_anchored_mesh="0" geometry_id_threshold="9" min_blend_threshold="-100"
             max_blend_threshold="-99"/>)";
    const std::string items = itemsFile(
        item(R"(mesh_list="50" dp_name="fake")", layout(kImageId, R"(image_format="e888")")) +
        item(R"(mesh_list="60" dp_name="fake" dp_pos="1")",
             layout(kBillboardId, R"(image_format="e8888")")));
    ASSERT_EQ(loadItems(items, geometry, "scene.xml",
                        R"(<trigger type="CLICK"><element type="3d" id_list="50;60">
                           <action type="send_content_touched" id="tap"/></element></trigger>)"),
              dorv_OK);
    tick(2);
    saveFrame("image2d_billboard");
    expectColor(pixelAt(8, kDisplaySize - 8), FakeProvider::rowColor(0), "image2d");
    expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(1), "billboard");
    // Outside both, the background stays.
    expectColor(pixelAt(kDisplaySize - 4, 4), {0, 0, 0, 255}, "background");

    vexo_Rect rect{};
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, kImageId, &rect), dorv_OK);
    EXPECT_EQ((std::array<int, 4>{rect.x, rect.y, rect.width, rect.height}),
              (std::array<int, 4>{0, 0, 32, 32}));
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, kBillboardId, &rect), dorv_OK);
    EXPECT_EQ((std::array<int, 4>{rect.x, rect.y, rect.width, rect.height}),
              (std::array<int, 4>{28, 28, 8, 8}));
    expectColor(pixelAt(kMiddle + 6, kMiddle), {0, 0, 0, 255}, "the hidden panel");

    // Both are hit where they are drawn; the image lies in front of everything else.
    for (const auto& [x, y] : {std::pair{8, 8}, std::pair{kMiddle, kMiddle}, std::pair{60, 60}}) {
        send(kGestureClick, x, y);
        tick();
    }
    ASSERT_EQ(mTouches.size(), 2u);
    EXPECT_EQ(mTouches[0].dataIndex, 0);
    EXPECT_EQ(mTouches[1].dataIndex, 1);

    step({1});
    tick();
    expectColor(pixelAt(8, kDisplaySize - 8), FakeProvider::rowColor(1), "image2d moved");
    expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(2), "billboard moved");
    EXPECT_EQ(pGL_impl->glGetError(), 0u);

    mContext.destroy();
    ASSERT_TRUE(mContext.create(kDisplaySize, kDisplaySize)) << mContext.error();
    ASSERT_EQ(DORV_RefreshGLContext(), dorv_OK);
    tick(2);
    expectColor(pixelAt(8, kDisplaySize - 8), FakeProvider::rowColor(1),
                "image2d in a new context");
    expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(2), "billboard in a new context");
    EXPECT_EQ(pGL_impl->glGetError(), 0u);
}

TEST_F(ContentGLTest, ABillboardIsAlignedOnItsAnchorAndSizedByItsImage) {
    struct Case {
        const char* attributes;
        std::array<int, 4> rect;
    };
    // The anchor, the panel's centre, is the middle of the display; the image is 8 pixels square.
    const Case cases[] = {
        {R"(width="8" height="8")", {28, 28, 8, 8}},
        {R"(width="8" height="8" align_x="center" align_y="middle" pick_offset_x="-5")",
         {28, 28, 8, 8}},
        {R"(width="8" height="8" align_x="left" align_y="top")", {32, 24, 8, 8}},
        {R"(width="8" height="8" align_x="right" align_y="bottom")", {24, 32, 8, 8}},
        {R"(width="wrap_content" height="4")", {28, 30, 8, 4}},
    };
    addProvider();
    mProvider.mWidth = 8;
    mProvider.mHeight = 8;
    const std::string items = itemsFile(
        item(R"(mesh_list="60" dp_name="fake")", layout(kBillboardId, R"(image_format="e8888")")));
    int index = 0;
    for (const Case& test : cases) {
        if (index != 0) {
            ASSERT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
        }
        const std::string geometry =
            std::string(R"(<geometry type="billboard" id="60" anchor_mesh_id="7" )") +
            test.attributes + "/>";
        ASSERT_EQ(loadItems(items, geometry, "billboard" + std::to_string(index++) + ".xml"),
                  dorv_OK);
        tick(2);
        vexo_Rect rect{};
        ASSERT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, kBillboardId, &rect), dorv_OK);
        EXPECT_EQ((std::array<int, 4>{rect.x, rect.y, rect.width, rect.height}), test.rect)
            << test.attributes;
    }
}

TEST_F(ContentGLTest, EveryProviderBehaviourShowsTheRightRowOrNothing) {
    struct Case {
        FakeProvider::Mode mode;
        bool canCancel;
        /// Whether the row shows without the test completing anything.
        bool atOnce;
        /// Whether the open requests complete newest first.
        bool reversed = false;
    };
    const Case cases[] = {
        {FakeProvider::kSynchronous, true, true}, {FakeProvider::kSynchronousWithId, true, true},
        {FakeProvider::kTwice, true, true},       {FakeProvider::kWrongSize, true, true},
        {FakeProvider::kLate, true, false},       {FakeProvider::kLate, false, false},
        {FakeProvider::kNever, false, false},
    };
    addProvider();
    const std::string items = itemsFile(
        item(R"(mesh_list="7" dp_name="fake" show_default_image_on_load="0")", layout(kPanelId)));
    int index = 0;
    for (const Case& test : cases) {
        const std::string what = "case " + std::to_string(index);
        mProvider.mMode = test.mode;
        mProvider.mCanCancel = test.canCancel;
        ASSERT_EQ(loadItems(items, "", "scene" + std::to_string(index++) + ".xml"), dorv_OK);
        tick();
        if (test.atOnce) {
            expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(0), what);
        } else {
            // The white texture of the model stays until the provider answers.
            expectColor(pixelAt(kMiddle, kMiddle), {255, 255, 255, 255}, what);
        }
        // Two moves before anything completes: only the last one counts.
        step({1});
        step({1});
        // The answers come while another scene is active, and go to the scene that asked.
        SceneFile other;
        ASSERT_EQ(load(other, "other.xml"), dorv_OK);
        tick();
        if (test.reversed) {
            for (size_t open = mProvider.mOpen.size(); open-- > 0;) {
                mProvider.complete(open);
            }
        } else if (test.mode != FakeProvider::kNever) {
            mProvider.completeAll();
        }
        ASSERT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
        tick();
        if (test.mode != FakeProvider::kNever) {
            expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(2), what);
        }
        // Requests still open are cancelled for good when the scene goes.
        ASSERT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
        EXPECT_TRUE(mProvider.mOpen.empty()) << what;
        mProvider.mCalls.clear();
    }
}

TEST_F(ContentGLTest, ALateAnswerAfterReleaseOrRemovalIsIgnored) {
    addProvider();
    mProvider.mMode = FakeProvider::kLate;
    mProvider.mCanCancel = false;
    const std::string items = itemsFile(item(R"(mesh_list="7" dp_name="fake")", layout(kPanelId)));
    ASSERT_EQ(loadItems(items), dorv_OK);
    tick();
    ASSERT_EQ(mProvider.mOpen.size(), 1u);
    // A provider that keeps a request after a forced cancel breaks its contract; this one only
    // keeps a copy to show that the face no longer listens.
    const auto open = mProvider.mOpen;
    ASSERT_EQ(DORV_ReleaseResources(mPlayer), dorv_OK);
    EXPECT_TRUE(mProvider.mOpen.empty());
    EXPECT_EQ(mProvider.mCalls.back(), "cancel 1 forced");

    // Loaded again, the face asks again; removing the provider drops the request, and the face
    // waits for nothing from a new provider of that id until it asks it.
    ASSERT_EQ(loadSaved(), dorv_OK);
    tick();
    ASSERT_EQ(mProvider.mOpen.size(), 1u);
    ASSERT_EQ(DORV_RemoveProvider(mPlayer, "fake"), dorv_OK);
    EXPECT_TRUE(mProvider.mOpen.empty());
    FakeProvider successor("fake");
    successor.mMode = FakeProvider::kLate;
    ASSERT_EQ(DORV_AddProvider(mPlayer, &successor.record()), dorv_OK);
    tick();
    expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::kDefaultColor, "the default image");
    step({1});
    successor.completeAll();
    tick();
    expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(1), "the new provider");
    ASSERT_EQ(DORV_RemoveProvider(mPlayer, "fake"), dorv_OK);
}

TEST_F(ContentGLTest, ADamagedItemsFileFailsItsSceneAndTheActiveOneGoesOnDrawing) {
    addProvider();
    const std::string good = itemsFile(item(R"(mesh_list="7" dp_name="fake")", layout(kPanelId)));
    ASSERT_EQ(loadItems(good), dorv_OK);
    tick();
    expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(0), "before");

    const std::string notFound = "dorv_XML_NODE_NOT_FOUND: The XML node <";
    const std::string goodItem = item(R"(dp_name="fake")", layout(kPanelId));
    struct Case {
        std::string file;
        std::string error;
    } cases[] = {
        {"<data><items>", "vexo_XML_LOAD_FILE_ERROR: Load file failure of file <"},
        {"<other/>", notFound + "data> in parent node <document> not found."},
        {"<data/>", notFound + "items> in parent node <data> not found."},
        {"<data><items/></data>", notFound + "item> in parent node <items> not found."},
        {itemsFile(R"(<item dp_name="fake"/>)"),
         notFound + "layout> in parent node <item> not found."},
        {itemsFile(goodItem,
                   R"(<dp_caches><dp_cache><cache max_size="3"/></dp_cache></dp_caches>)"),
         "dorv_XML_ATT_NOT_FOUND: The XML attribute <dp_name> in node <cached_dp> of type "
         "<dp_cache> not found."},
        {itemsFile(goodItem, R"(<dp_caches><dp_cache><cached_dp dp_name="fake"/>
                                <cache max_size="0"/></dp_cache></dp_caches>)"),
         "dorv_XML_ATT_NOT_VALID: An XML attribute <max_size> in node <static_cache> is not "
         "valid."},
    };
    int index = 0;
    for (const Case& test : cases) {
        const std::string name = "damaged" + std::to_string(index++);
        mFolder.write(name + ".xml", test.file);
        SceneFile scene;
        scene.attributes = "items_layout_file=\"./" + name + ".xml\"";
        EXPECT_EQ(load(scene, name + "_scene.xml"), dorv_SCENE_NOT_FOUND) << test.file;
        EXPECT_EQ(lastError().substr(0, test.error.size()), test.error) << test.file;
        tick();
        expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(0), test.file);
    }
}

TEST_F(ContentGLTest, FaultyFacesGroupsAndAutoUpdatesAreLeftOut) {
    addProvider();
    const std::string items =
        itemsFile(item(R"(mesh_list="7;99" dp_name="fake")",
                       R"(<layout field_index="0"/><layout geometry_id="7" field_name="picture"/>
                <layout geometry_id="99" field_index="0"/>)"),
                  R"(<auto_updates><auto_update anchors="1" dp_name="fake"/></auto_updates>
           <groups><layout_group/></groups>)");
    ASSERT_EQ(loadItems(items), dorv_OK);
    tick();
    expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(0), "the good face");
    EXPECT_NE(std::find(mProvider.mCalls.begin(), mProvider.mCalls.end(), "async 0"),
              mProvider.mCalls.end());
}

TEST_F(ContentGLTest, AMissingProviderLeavesItsItemEmptyAndTheOthersWorking) {
    addProvider();
    addCamera();
    addPanel(kPanelId, {-2, 0, 0});
    addPanel(8, {2, 0, 0});
    saveModel();
    mFolder.write("items.xml",
                  itemsFile(item(R"(mesh_list="7" dp_name="absent")", layout(kPanelId)) +
                            item(R"(mesh_list="8" dp_name="fake" mat_index="1")", layout(8))));
    SceneFile scene;
    scene.attributes = R"(items_layout_file="./items.xml")";
    scene.onGesture("CUSTOM1", R"(<action type="refresh_content"/>)");
    ASSERT_EQ(load(scene), dorv_OK);
    tick();
    expectColor(pixelAt(kMiddle - 16, kMiddle), {255, 255, 255, 255}, "no provider");
    expectColor(pixelAt(kMiddle + 16, kMiddle), FakeProvider::rowColor(0), "provider");
    step({1, 1});
    expectColor(pixelAt(kMiddle + 16, kMiddle), FakeProvider::rowColor(1), "moved");
}

namespace {

/// Two panels side by side, 7 on the left and 8 on the right, each an item of its own row.
std::string twoPanelItems(const std::string& rest, const std::string& layoutAttributes = "") {
    return itemsFile(
        item(R"(mesh_list="7" dp_name="fake" mat_index="0")", layout(kPanelId, layoutAttributes)) +
            item(R"(mesh_list="8" dp_name="fake" mat_index="1" dp_pos="1")",
                 layout(8, layoutAttributes)),
        rest);
}

} // namespace

class ContentTwoPanelTest : public ContentGLTest {
protected:
    dorv_Result loadTwoPanels(const std::string& items, const std::string& extraScene = "",
                              float cameraY = 0) {
        // The fixture's camera, raised by `cameraY`.
        CameraRecord camera;
        camera.userId = kCameraId;
        camera.projection = CameraRecord::kParallel;
        camera.fieldOfView = static_cast<float>(kDisplaySize) / kPixelsPerUnit;
        camera.translation = {0, cameraY, 10};
        mModel.add(camera);
        addPanel(kPanelId, {-2, 0, 0});
        addPanel(8, {2, 0, 0});
        saveModel();
        mFolder.write("items.xml", items);
        SceneFile scene;
        scene.attributes = R"(items_layout_file="./items.xml" )" + extraScene;
        scene.onGesture("CUSTOM1", R"(<action type="refresh_content"/>)");
        scene.interactions += R"(<trigger type="CLICK"><element type="3d" id_list="7;8">
            <action type="send_content_touched" id="tap"/></element></trigger>)";
        return load(scene);
    }

    Pixel left() const { return pixelAt(kMiddle - 16, kMiddle); }
    Pixel right() const { return pixelAt(kMiddle + 16, kMiddle); }

    static constexpr int kForward = kGestureCustom + 1;
    static constexpr int kBackward = kGestureCustom + 2;

    /// Two panels on six rows, moved by a looping clip of 2000 ms with carousel anchors at 500 and
    /// 1500 ms; each gesture plays it to its next stop at 0, 1000 or 2000 ms.
    dorv_Result loadCarousel(const std::string& forwardMode, const std::string& backwardMode) {
        addProvider();
        mProvider.mRows = 6;
        // The clip moves a panel out of sight.
        saveSlideClip("slide.clp", 9, 2000, 0);
        const std::string items = twoPanelItems(
            R"(<auto_updates><auto_update anim_name="slide.clp" anchors="12;36" dp_name="fake"
                 anchor_from_down=")" +
            forwardMode + R"(" anchor_from_up=")" + backwardMode + R"("/></auto_updates>)");
        const auto play = [](const std::string& direction) {
            return R"(<action type="animation" name="slide.clp" anchors="0;24;48"
                refresh_content="1" cyclic="1" direction=")" +
                   direction + R"("><interpolator type="const_velocity" speed="1"/></action>)";
        };
        addCamera();
        addPanel(kPanelId, {-2, 0, 0});
        addPanel(8, {2, 0, 0});
        addPanel(9, {0, 20, 0});
        saveModel();
        mFolder.write("items.xml", items);
        SceneFile scene;
        scene.attributes = R"(items_layout_file="./items.xml")";
        scene.onGesture("CUSTOM1", play("forward"));
        scene.onGesture("CUSTOM2", play("backward"));
        const dorv_Result result = load(scene);
        tick();
        return result;
    }

    void runCarousel(int gesture) {
        send(gesture);
        tickUntilIdle();
        tick(2);
    }
};

TEST_F(ContentTwoPanelTest, GroupedFacesChangeInOneFrame) {
    addProvider();
    mProvider.mMode = FakeProvider::kLate;
    ASSERT_EQ(loadTwoPanels(twoPanelItems(R"(<groups><layout_group mesh_list="7;8"/></groups>)")),
              dorv_OK);
    tick();
    ASSERT_EQ(mProvider.mOpen.size(), 2u);
    mProvider.complete(0);
    tick();
    expectColor(left(), FakeProvider::kDefaultColor, "left waits for right");
    mProvider.complete(0);
    tick();
    expectColor(left(), FakeProvider::rowColor(0), "left");
    expectColor(right(), FakeProvider::rowColor(1), "right");

    // The second round waits for both again, in either order.
    step({1, 1});
    ASSERT_EQ(mProvider.mOpen.size(), 2u);
    mProvider.complete(1);
    tick();
    expectColor(right(), FakeProvider::rowColor(1), "right waits for left");
    mProvider.complete(0);
    tick();
    expectColor(left(), FakeProvider::rowColor(1), "left moved");
    expectColor(right(), FakeProvider::rowColor(2), "right moved");
}

TEST_F(ContentTwoPanelTest, ACachedRowIsShownWithoutAskingTheProvider) {
    addProvider();
    mProvider.mRows = 6;
    ASSERT_EQ(loadTwoPanels(twoPanelItems(
                  R"(<dp_caches><dp_cache><cached_dp dp_name="fake"/><cache max_size="8"/>
                     </dp_cache></dp_caches>)",
                  R"(image_width="4" image_height="4")")),
              dorv_OK);
    tick();
    step({1, 1});
    mProvider.mCalls.clear();
    step({-1, -1});
    EXPECT_TRUE(mProvider.mCalls.empty()) << mProvider.mCalls.front();
    expectColor(left(), FakeProvider::rowColor(0), "left from the cache");
    expectColor(right(), FakeProvider::rowColor(1), "right from the cache");
    // A row that was never shown is asked for.
    step({3, 3});
    EXPECT_EQ(mProvider.mCalls, (std::vector<std::string>{"async 3", "async 4"}));
    expectColor(left(), FakeProvider::rowColor(3), "left asked");
}

TEST_F(ContentTwoPanelTest, ContentSurvivesARecreatedGLContext) {
    addProvider();
    ASSERT_EQ(loadTwoPanels(twoPanelItems("", R"(image_format="e888")")), dorv_OK);
    tick();
    expectColor(left(), FakeProvider::rowColor(0), "before");
    mContext.destroy();
    ASSERT_TRUE(mContext.create(kDisplaySize, kDisplaySize)) << mContext.error();
    ASSERT_EQ(DORV_RefreshGLContext(), dorv_OK);
    mProvider.mCalls.clear();
    tick(2);
    expectColor(left(), FakeProvider::rowColor(0), "left after");
    expectColor(right(), FakeProvider::rowColor(1), "right after");
    EXPECT_TRUE(mProvider.mCalls.empty());
    step({1, 1});
    expectColor(left(), FakeProvider::rowColor(1), "left moved");
    EXPECT_EQ(pGL_impl->glGetError(), 0u);

    // Released and loaded again, the rows are asked for anew.
    ASSERT_EQ(DORV_ReleaseResources(mPlayer), dorv_OK);
    ASSERT_EQ(loadSaved(), dorv_OK);
    tick();
    expectColor(left(), FakeProvider::rowColor(0), "left reloaded");
    expectColor(right(), FakeProvider::rowColor(1), "right reloaded");
}

TEST_F(ContentTwoPanelTest, APickInAnOffsetViewportFindsThePanelUnderIt) {
    addProvider();
    // The camera is one unit up, so the panels lie below the middle.
    ASSERT_EQ(loadTwoPanels(twoPanelItems(""), "", 1), dorv_OK);
    // The scene fills the right half of the display, and shows 16 units upwards: each panel is
    // 8 pixels square, 8 from the middle of that half and 4 below the middle.
    ASSERT_EQ(DORV_SetViewPort(32, 0, 32, 64), dorv_OK);
    tick();
    const int half = kMiddle + kMiddle / 2;
    const int below = kMiddle + 4;
    expectColor(pixelAt(half + 8, kDisplaySize - below), FakeProvider::rowColor(1), "right");
    expectColor(pixelAt(half + 8, kMiddle + 6), {0, 0, 0, 255}, "above the right panel");
    send(kGestureClick, half + 8, below);
    tick();
    send(kGestureClick, half - 8, below);
    tick();
    for (const auto& [x, y] : {std::pair{8, below}, std::pair{half + 8, kMiddle - 6}}) {
        send(kGestureClick, x, y);
        tick();
    }
    ASSERT_EQ(mTouches.size(), 2u);
    EXPECT_EQ(mTouches[0].dataIndex, 1);
    EXPECT_EQ(mTouches[1].dataIndex, 0);
    EXPECT_EQ(mTouches[0].providerId, "fake");
    EXPECT_EQ(mTouches[0].id, "tap");

    vexo_Rect rect{};
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, 8, &rect), dorv_OK);
    EXPECT_NEAR(rect.x, half + 4, 1);
    EXPECT_NEAR(rect.width, 8, 1);
    // From the bottom, the panel spans 8 pixels upwards from 8 pixels below the middle.
    EXPECT_NEAR(rect.y, kMiddle - 8, 1);
    EXPECT_NEAR(rect.height, 8, 1);
}

TEST_F(ContentTwoPanelTest, AClipDrivenCarouselPassesAnchorsBothWaysAcrossItsLoop) {
    ASSERT_EQ(loadCarousel("min", "max"), dorv_OK) << lastError();
    expectColor(left(), FakeProvider::rowColor(0), "left at first");
    expectColor(right(), FakeProvider::rowColor(1), "right at first");

    // Forward past 500 ms, then past 1500 ms: the item on the lowest row goes beyond the highest.
    runCarousel(kForward);
    expectColor(left(), FakeProvider::rowColor(2), "left past 500 ms");
    expectColor(right(), FakeProvider::rowColor(1), "right past 500 ms");
    runCarousel(kForward);
    expectColor(right(), FakeProvider::rowColor(3), "right past 1500 ms");
    // Forward across the end of the loop and past 500 ms again.
    runCarousel(kForward);
    expectColor(left(), FakeProvider::rowColor(4), "left across the end");
    expectColor(right(), FakeProvider::rowColor(3), "right across the end");
    // Back to the start passes 500 ms once more, which the previous update ended on, so nothing
    // moves; back across the start of the loop, past 1500 ms, the item on the highest row goes
    // before the lowest.
    runCarousel(kBackward);
    expectColor(left(), FakeProvider::rowColor(4), "left back to the start");
    runCarousel(kBackward);
    expectColor(left(), FakeProvider::rowColor(2), "left across the start");
    expectColor(right(), FakeProvider::rowColor(3), "right across the start");
}

TEST_F(ContentTwoPanelTest, ACarouselThatMovesAllItsItemsMovesEachByOneRowPerAnchor) {
    ASSERT_EQ(loadCarousel("all_up", "all_down"), dorv_OK) << lastError();
    runCarousel(kForward);
    expectColor(left(), FakeProvider::rowColor(1), "left past 500 ms");
    expectColor(right(), FakeProvider::rowColor(2), "right past 500 ms");
    runCarousel(kForward);
    expectColor(left(), FakeProvider::rowColor(2), "left past 1500 ms");
    expectColor(right(), FakeProvider::rowColor(3), "right past 1500 ms");
    // Back past 1500 ms, where the previous update ended, then past 500 ms.
    runCarousel(kBackward);
    expectColor(left(), FakeProvider::rowColor(2), "left back past 1500 ms");
    runCarousel(kBackward);
    expectColor(left(), FakeProvider::rowColor(1), "left back past 500 ms");
    expectColor(right(), FakeProvider::rowColor(2), "right back past 500 ms");
}

TEST_F(ContentGLTest, AYCrCbImageIsTwiceAsWideAsItsPicture) {
    addProvider();
    mProvider.mWidth = 6;
    mProvider.mHeight = 4;
    const std::string geometry =
        R"(<geometry type="image2d" id="50" x="10" y="20" width="wrap_content" height="8"/>)";
    ASSERT_EQ(loadItems(itemsFile(item(R"(mesh_list="50" dp_name="fake")",
                                       layout(kImageId, R"(image_format="eYCrCb")"))),
                        geometry),
              dorv_OK);
    tick();
    vexo_Rect rect{};
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, kImageId, &rect), dorv_OK);
    EXPECT_EQ((std::array<int, 4>{rect.x, rect.y, rect.width, rect.height}),
              (std::array<int, 4>{10, 20, 6, 8}));
}

TEST_F(ContentGLTest, AnAnswerForARowThatWasLeftShowsNothing) {
    addProvider();
    mProvider.mMode = FakeProvider::kLate;
    mProvider.mCanCancel = false;
    ASSERT_EQ(loadItems(itemsFile(item(R"(mesh_list="7" dp_name="fake" dp_pos="2"
                                          dp_right_limit="1")",
                                       layout(kPanelId)),
                                  "", R"(show_empty="1")")),
              dorv_OK);
    tick();
    // Past the last row the item shows its default image, and the answer for row 2 that comes
    // afterwards is not shown.
    step({1});
    mProvider.completeAll();
    tick();
    expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::kDefaultColor, "past the last row");
}

TEST_F(ContentGLTest, AFaceEffectThatRefreshesItsOwnFaceRunsOnce) {
    addProvider();
    ASSERT_EQ(loadItems(itemsFile(item(R"(mesh_list="7" dp_name="fake")",
                                       R"(<layout geometry_id="7" field_index="0">
                                            <effect type="refresh_content" force_refresh="1"/>
                                          </layout>)"))),
              dorv_OK);
    tick();
    expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(0), "shown");
    const auto requests = std::count(mProvider.mCalls.begin(), mProvider.mCalls.end(), "async 0");
    EXPECT_EQ(requests, 2);
}

TEST_F(ContentGLTest, ALateAnswerDrawsAnIdleSceneAgain) {
    addProvider();
    mProvider.mMode = FakeProvider::kLate;
    ASSERT_EQ(loadItems(itemsFile(item(R"(mesh_list="7" dp_name="fake")", layout(kPanelId))), "",
                        "scene.xml", "", R"(idle_render_optimize="1")"),
              dorv_OK);
    tick(6);
    // Idle: the frame is not drawn, and the clear colour stays.
    VyrnGLRenderState::Instance()->setClearColor(0xFF0000FF);
    pGL_impl->glClear(GL_COLOR_BUFFER_BIT);
    tick();
    expectColor(pixelAt(kMiddle, kMiddle), {0, 0, 255, 255}, "idle");
    mProvider.completeAll();
    tick();
    expectColor(pixelAt(kMiddle, kMiddle), FakeProvider::rowColor(0), "drawn again");
}

TEST_F(ContentTwoPanelTest, TheFirstItemToListAGeometryIsTheOneTouched) {
    addProvider();
    ASSERT_EQ(loadTwoPanels(
                  itemsFile(item(R"(mesh_list="7" dp_name="fake" dp_pos="2")", layout(kPanelId)) +
                            item(R"(mesh_list="7;8" dp_name="fake")", layout(8)))),
              dorv_OK);
    tick();
    send(kGestureClick, kMiddle - 16, kMiddle);
    tick();
    send(kGestureClick, kMiddle + 16, kMiddle);
    tick();
    ASSERT_EQ(mTouches.size(), 2u);
    EXPECT_EQ(mTouches[0].dataIndex, 2);
    EXPECT_EQ(mTouches[0].fieldIndex, 0);
    EXPECT_EQ(mTouches[1].dataIndex, 0);
}
