/*
 * Loads small scenes of coloured panels into a player, ticks it and judges the result mainly by
 * the pixels it reads back. A test fills the fixture's model and saves it, writes the scene file,
 * and only then loads and ticks. To tell a fresh frame from an old one, tests clear the buffer to
 * blue first: red afterwards means that the tick drew, blue that it did not. Where pixels are not
 * enough, wrapped GL entries count calls and a render callback notes when it ran. Both record in
 * static members that outlive a test, so they are reset before use.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnGLEntries.h"
#include "GL/VyrnGLTypes.h"
#include "Render/VyrnGLRenderState.h"
#include "support/PlayerTestGL.h"

namespace {

// The theme texts, the element's mesh_id and the expected messages below spell this id out as 7,
// so a change here has to be made there too.
constexpr int kPanelId = 7;

/// Counts the calls made through the active GL table while it lives. Absent entries stay null.
class GLCallCounter {
public:
    // Swaps the entries of the GL table that are present for wrappers that count and then forward.
    // Only one counter may live at a time: a second would store the first one's wrapper in the
    // same static `original`, and that wrapper would then call itself without end.
    GLCallCounter() {
#define COUNT_ENTRY(backing, Result, name, parameters)                                       \
    if (pGL_impl->name != nullptr) {                                                         \
        static decltype(pGL_impl->name) original;                                            \
        original = pGL_impl->name;                                                           \
        pGL_impl->name = [](auto... arguments) { return ++sCalls, original(arguments...); }; \
        mRestore.push_back([] { pGL_impl->name = original; });                               \
    }
        // The macro opens a block for an entry, so each has its own static `original`. Being
        // static, it can be used by lambdas that capture nothing, and only such lambdas convert to
        // the plain function pointers that the table holds. The comma expression passes on the
        // entry's result, and also works for entries that return void.
        VYRN_GL_ENTRIES(COUNT_ENTRY)
#undef COUNT_ENTRY
    }
    // Puts the stored entries back. If a wrapper stayed in the table, the next counter would take
    // it for the real entry and recurse.
    ~GLCallCounter() {
        for (void (*restore)() : mRestore) {
            restore();
        }
    }
    // A copy would put the table back when it is destroyed, while the other counter still expects
    // to be counting.
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    // Static because the wrappers have no object to reach. The constructor does not reset it, so a
    // test sets it to 0 after it makes the counter.
    static inline int sCalls = 0;

private:
    // One function for each wrapped entry. Each writes back its own entry only, so their order
    // does not matter.
    std::vector<void (*)()> mRestore;
};

/// Setting PLAYER_FRAME_DIR to a folder keeps a PNG of every frame that a test saves there.
class PlayerGLTest : public DrawingPlayerTest {
protected:
    PlayerGLTest() : DrawingPlayerTest("PLAYER_FRAME_DIR") {}

    // The limits leave room for rounding and blending. The third channel is not looked at, so 0,
    // 255, 255 would pass as both green and blue; black passes as none of the three.
    static bool isRed(const Pixel& pixel) { return pixel[0] > 200 && pixel[1] < 50; }
    static bool isGreen(const Pixel& pixel) { return pixel[1] > 200 && pixel[0] < 50; }
    static bool isBlue(const Pixel& pixel) { return pixel[2] > 200 && pixel[0] < 50; }

    /// Through the state cache, which the engine trusts to know the clear colour.
    static void clearTo(float red, float green, float blue) {
        // Takes 0 to 1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1 gives
        // 255.5, cut to 255.
        const auto channel = [](float value) { return static_cast<uint32_t>(value * 255 + 0.5f); };
        // Packed as alpha, red, green, blue from the top byte down: clearTo(0, 0, 1) sets
        // 0xFF0000FF.
        VyrnGLRenderState::Instance()->setClearColor(0xFF000000 | channel(red) << 16 |
                                                     channel(green) << 8 | channel(blue));
        // glClear writes only the channels that the colour mask lets through, so a mask left
        // closed by an earlier draw would keep old pixels.
        VyrnGLRenderState::Instance()->setColorMask(true, true);
        // This goes through the GL table, so a living counter would count it. Tests that expect 0
        // calls clear first and make the counter afterwards.
        pGL_impl->glClear(GL_COLOR_BUFFER_BIT);
    }

    /// A red panel of 2 by 2 units, 16 by 16 pixels, in the middle of a black frame.
    SceneFile redPanelScene(const Float3& position = {0, 0, 0}) {
        // Camera and panel have to be in the model before it is saved, and the scene that is
        // returned still has to be loaded by the test.
        addCamera();
        addPanel(kPanelId, position, 2, {1, 0, 0, 1});
        saveModel();
        SceneFile scene;
        scene.attributes = R"(background_3d_enabled="1" themes_file_name="themes.xml")";
        return scene;
    }

    /// The first and last column and row of the red pixels, from the bottom-left corner.
    std::array<int, 4> redBounds() const {
        // Starts inside out, so that the first red pixel sets all four values. A frame without red
        // gives these starting values back, which match no real rectangle.
        std::array<int, 4> bounds = {kDisplaySize, kDisplaySize, -1, -1};
        for (int y = 0; y < kDisplaySize; ++y) {
            for (int x = 0; x < kDisplaySize; ++x) {
                if (isRed(pixelAt(x, y))) {
                    bounds = {std::min(bounds[0], x), std::min(bounds[1], y),
                              std::max(bounds[2], x), std::max(bounds[3], y)};
                }
            }
        }
        // Both ends are included: 24 to 39 is 39 - 24 + 1 = 16 pixels.
        return bounds;
    }

    /// Notes each call's kind, and whether the panel has been drawn by then.
    static void noteCallback(void* user, void* object, void* argument) {
        const auto* record = static_cast<const DORV_RenderCallback*>(argument);
        // Reads the frame while it is still being drawn, which is what tells a call before the
        // panel from one after it.
        const bool drawn = isRed(pixelAt(kMiddle, kMiddle));
        // Gives texts such as "early 0 not drawn". The ending for a null object is there so that a
        // test comparing whole texts also fails when no object is passed.
        sCallbacks.push_back(std::string(static_cast<const char*>(user)) + " " +
                             std::to_string(record->kind) + (drawn ? " drawn" : " not drawn") +
                             (object != nullptr ? "" : " without object"));
    }

    // The callback is a plain function without a fixture to write to, hence static. Entries stay
    // from one test to the next unless cleared.
    static inline std::vector<std::string> sCallbacks;
};

TEST_F(PlayerGLTest, DrawsTheSceneEveryTick) {
    ASSERT_EQ(load(redPanelScene()), dorv_OK);
    tick();
    saveFrame("panel");
    // At 8 pixels a unit the panel reaches 8 pixels to either side of the middle at 32: from 32 -
    // 8 = 24 to 32 + 8 - 1 = 39.
    EXPECT_EQ(redBounds(), (std::array<int, 4>{24, 24, 39, 39}));
    EXPECT_FALSE(isRed(pixelAt(4, 4)));
    EXPECT_EQ(pGL_impl->glGetError(), 0u);

    // Without the optimisation, even an idle tick draws.
    tick(5);
    // Without this, the red of the last frame would still be there and the check would pass even
    // if the tick drew nothing.
    clearTo(0, 0, 1);
    tick();
    EXPECT_TRUE(isRed(pixelAt(kMiddle, kMiddle)));
    EXPECT_FALSE(isBlue(pixelAt(4, 4)));
}

TEST_F(PlayerGLTest, AnIdleSceneStopsDrawingAfterThreeTicks) {
    SceneFile scene = redPanelScene();
    scene.attributes += R"( idle_render_optimize="1")";
    ASSERT_EQ(load(scene), dorv_OK);
    for (int frame = 0; frame < 3; ++frame) {
        // Wiping the panel before each tick makes each of the three ticks prove its own drawing.
        clearTo(0, 0, 1);
        tick();
        EXPECT_TRUE(isRed(pixelAt(kMiddle, kMiddle))) << frame;
    }
    for (int frame = 0; frame < 5; ++frame) {
        clearTo(0, 0, 1);
        // Made after the clear, whose glClear would otherwise be counted, and gone at the end of
        // each round, before the next clear.
        const GLCallCounter counter;
        GLCallCounter::sCalls = 0;
        tick();
        EXPECT_EQ(GLCallCounter::sCalls, 0) << frame;
        EXPECT_TRUE(isBlue(pixelAt(kMiddle, kMiddle))) << frame;
    }
    // A change draws three frames again.
    mFolder.write("themes.xml", R"(<scene_themes><theme name="dim"><background r="0" g="0" b="0"
        a="255"/></theme></scene_themes>)");
    // The themes file is written after the load, so the theme has to be read when it is set. It
    // only makes the background black; the panel stays red for the checks below.
    ASSERT_EQ(DORV_SetTheme(mPlayer, "dim"), dorv_OK);
    clearTo(0, 0, 1);
    {
        // The block ends this counter before another is made further down.
        const GLCallCounter counter;
        GLCallCounter::sCalls = 0;
        tick();
        EXPECT_GT(GLCallCounter::sCalls, 0);
    }
    EXPECT_TRUE(isRed(pixelAt(kMiddle, kMiddle)));

    // Ticks that are not to draw leave the frames to the next ticks that are, or a host that
    // skips its first ticks would never show a change.
    for (int frame = 0; frame < 2; ++frame) {
        // Together with the tick above, these use up the three frames of the first change, so that
        // what is drawn later can only come from the next one.
        tick();
    }
    // Setting the theme that is already set counts as a change as well.
    ASSERT_EQ(DORV_SetTheme(mPlayer, "dim"), dorv_OK);
    for (int frame = 0; frame < 5; ++frame) {
        // The player is ticked directly here, with 0 for a tick that is not to draw, so the test
        // moves the clock on by itself.
        SteppedClock::advance(kFrameMs);
        EXPECT_EQ(DORV_TimeTick(mPlayer, 0), dorv_OK);
    }
    for (int frame = 0; frame < 3; ++frame) {
        clearTo(0, 0, 1);
        tick();
        EXPECT_TRUE(isRed(pixelAt(kMiddle, kMiddle))) << frame;
    }
    clearTo(0, 0, 1);
    const GLCallCounter counter;
    GLCallCounter::sCalls = 0;
    // The fourth drawing tick after the change: its three frames are spent, so not even one GL
    // call is made.
    tick();
    EXPECT_EQ(GLCallCounter::sCalls, 0);

    // The host moving an object is a change too, or the screen would not show it.
    ASSERT_EQ(DORV_RotateObject3D(mPlayer, kPanelId, 90, 0, 0, 1), dorv_OK);
    // A square turned by 90 degrees about z looks the same, so only red over the blue clear shows
    // that the turn was drawn.
    clearTo(0, 0, 1);
    tick();
    EXPECT_TRUE(isRed(pixelAt(kMiddle, kMiddle)));
}

TEST_F(PlayerGLTest, AThemeRecoloursAndCarriesOverToTheNextScene) {
    const SceneFile scene = redPanelScene();
    mFolder.write("themes.xml", R"(<scene_themes>
        <!-- comments are skipped -->
        <theme name="plain"/>
        <theme name="green">
            <!-- here too -->
            <material><diffuse r="0" g="255" b="0" a="255"/><mesh id="7" sub="0"/></material>
            <background r="0" g="0" b="255" a="255"/>
        </theme>
        <theme name="badmesh"><material><diffuse r="0" g="0" b="255" a="255"/>
            <mesh id="99" sub="0"/></material></theme>
        <theme name="badsub"><material><mesh id="7" sub="1"/></material></theme>
        <theme name="orange"><material><diffuse r="255" g="128" b="64" a="255"/>
            <ambient r="0" g="0" b="0" a="300"/><mesh id="7" sub="0"/></material></theme>
        <theme name="outofrange"><background r="300" g="0" b="0" a="255"/></theme>
    </scene_themes>)");
    ASSERT_EQ(load(scene, "first.xml"), dorv_OK);
    ASSERT_EQ(DORV_SetTheme(mPlayer, "green"), dorv_OK);
    tick();
    saveFrame("themed");
    EXPECT_TRUE(isGreen(pixelAt(kMiddle, kMiddle)));
    EXPECT_TRUE(isBlue(pixelAt(4, 4)));

    // Each name fails in its own way: "none" is not in the file, "badmesh" names an object that
    // the model lacks, and "badsub" names appearance 1 of a panel that has only appearance 0.
    struct {
        const char* name;
        std::string text;
    } failures[] = {
        {"none", "dorv_THEME_NOT_FOUND: Theme <none> cannot be found in <themes.xml>."},
        {"badmesh",
         "dorv_THEME_MATERIAL_INVALID_MESH_ID: The mesh id <99> mentioned in theme xml "
         "file is invalid (the color of mesh material cannot be changed)."},
        {"badsub",
         "dorv_THEME_MATERIAL_INVALID_APPEARANCE_INDEX: The mesh appearance index <1> "
         "mentioned in theme xml file is invalid (material color of mesh <7> cannot be "
         "changed)."},
    };
    for (const auto& failure : failures) {
        EXPECT_EQ(DORV_SetTheme(mPlayer, failure.name), dorv_THEME_ERROR) << failure.name;
        EXPECT_EQ(lastError(), failure.text);
    }
    ASSERT_EQ(DORV_SetTheme(mPlayer, "orange"), dorv_OK);
    tick();
    // The diffuse colour of the theme replaces the panel's red, give or take one step of rounding.
    // The ambient alpha of 300 in the same material does not make the theme fail.
    const Pixel orange = pixelAt(kMiddle, kMiddle);
    EXPECT_NEAR(orange[0], 255, 1);
    EXPECT_NEAR(orange[1], 128, 1);
    EXPECT_NEAR(orange[2], 64, 1);
    // A background channel of 300 is accepted too. Green is set again after it, since the last
    // theme set is what the next scene should take over.
    EXPECT_EQ(DORV_SetTheme(mPlayer, "outofrange"), dorv_OK);
    ASSERT_EQ(DORV_SetTheme(mPlayer, "green"), dorv_OK);

    // The second scene has a red panel of its own, which takes the theme of the first.
    saveScene(scene, "second.xml");
    // No theme is set between this load and the tick, so a green panel can only come from the
    // theme carried over.
    ASSERT_EQ(loadSaved("second.xml"), dorv_OK);
    tick();
    EXPECT_TRUE(isGreen(pixelAt(kMiddle, kMiddle)));

    // Well-formed XML without the expected root counts as a theme not found; the cut-off text
    // below cannot be parsed and gives the loading error instead.
    mFolder.write("themes.xml", "<other/>");
    EXPECT_EQ(DORV_SetTheme(mPlayer, "green"), dorv_THEME_ERROR);
    EXPECT_EQ(lastError(), "dorv_THEME_NOT_FOUND: Theme <green> cannot be found in <themes.xml>.");
    mFolder.write("themes.xml", "<scene_themes");
    EXPECT_EQ(DORV_SetTheme(mPlayer, "green"), dorv_THEME_ERROR);
    EXPECT_EQ(lastError(),
              "dorv_THEMES_LOADING_XML_FILE_ERROR: Theme <green> cannot be applied, "
              "because themes' xml file <themes.xml> is missing or not properly "
              "formated.");
}

TEST_F(PlayerGLTest, AThemeTextureReplacesTheImage) {
    // Theme images lie beside the model, not beside the scene file.
    std::filesystem::create_directory(mFolder.path("models"));
    addCamera();
    addPanel(kPanelId, {0, 0, 0}, 2, {1, 0, 0, 1});
    saveModel("models/model.my");
    // 4 by 4 pixels of 4 bytes each, all 0xFF: an opaque white image, which leaves the material's
    // red as it is.
    mFolder.write("models/white.8888", Bytes(4 * 4 * 4, 0xFF));
    SceneFile scene;
    scene.model = "./models/model.my";
    scene.attributes = R"(themes_file_name="themes.xml")";
    Bytes blue(4 * 4 * 4, 0);
    // Starts at the third byte of the first pixel and steps by whole pixels, setting blue and
    // alpha: bytes 2 and 3, then 6 and 7, up to 62 and 63.
    for (size_t i = 2; i < blue.size(); i += 4) {
        blue[i] = 0xFF;
        blue[i + 1] = 0xFF;
    }
    mFolder.write("models/blue.8888", blue);
    // A white image of the same name beside the scene file. If the theme took this one, the panel
    // would stay red and the pixel check below would fail.
    mFolder.write("blue.8888", Bytes(4 * 4 * 4, 0xFF));
    mFolder.write("themes.xml", R"(<scene_themes><theme name="blue">
        <texture name="blue.8888" width="4" height="4"><target id="99" sub="1007"/>
            <target id="7" sub="1007"/></texture></theme>
        <theme name="missing"><texture name="none.8888" width="4" height="4">
            <target id="7" sub="1007"/></texture></theme>
        <theme name="nowhere"><texture name="blue.8888" width="4" height="4">
            <target id="7" sub="5"/></texture></theme></scene_themes>)");
    ASSERT_EQ(load(scene), dorv_OK);
    // One target of this theme is the unknown mesh 99. For a texture that is only logged and mesh
    // 7 still gets its image, while a material with an unknown mesh fails the whole call.
    ASSERT_EQ(DORV_SetTheme(mPlayer, "blue"), dorv_OK);
    EXPECT_TRUE(
        mLog.contains("The mesh id <99> mentioned in theme xml file is invalid (texture "
                      "<blue.8888> cannot be set)."));
    tick();
    // Blue texture times the red material.
    const Pixel middle = pixelAt(kMiddle, kMiddle);
    // Channel by channel, (0, 0, 1) times (1, 0, 0) leaves nothing, so the panel turns dark. Still
    // red would mean that the image was not replaced, blue that the material was ignored.
    EXPECT_LT(middle[0], 50);
    EXPECT_LT(middle[2], 50);
    EXPECT_EQ(DORV_SetTheme(mPlayer, "missing"), dorv_THEME_ERROR);
    EXPECT_EQ(lastError(),
              "dorv_THEME_LOADING_TEXTURE_ERROR: Failure in loading theme texture "
              "<none.8888>.");
    EXPECT_EQ(DORV_SetTheme(mPlayer, "nowhere"), dorv_THEME_ERROR);
    EXPECT_EQ(lastError(),
              "dorv_THEME_TEXTURE_INVALID_APPEARANCE_INDEX: The mesh appearance "
              "index <5> mentioned in theme xml file is invalid (texture <blue.8888> "
              "cannot be set to mesh <7>).");
    // Released and loaded again, the scene reloads its model and its own image.
    ASSERT_EQ(DORV_ReleaseResources(mPlayer), dorv_OK);
    ASSERT_EQ(loadSaved(), dorv_OK);
    tick();
    // Red needs the white image back: with the theme's blue one still in place, the panel would be
    // dark.
    EXPECT_TRUE(isRed(pixelAt(kMiddle, kMiddle)));
}

TEST_F(PlayerGLTest, TheActiveSceneGoesOnDrawingAfterAFailedLoad) {
    const SceneFile good = redPanelScene();
    ASSERT_EQ(load(good), dorv_OK);
    for (const char* model : {"./white.8888", "./none.my"}) {
        SceneFile bad = good;
        bad.model = model;
        // A failed load must not touch the scene that is running, whether the model file is of the
        // wrong kind or cannot be found.
        EXPECT_EQ(load(bad, "bad.xml"), dorv_SCENE_NOT_FOUND) << model;
        clearTo(0, 0, 1);
        tick();
        EXPECT_TRUE(isRed(pixelAt(kMiddle, kMiddle))) << model;
        // The corner lies outside the panel, so this shows that the background was drawn again and
        // not just the panel.
        EXPECT_FALSE(isBlue(pixelAt(4, 4))) << model;
    }
    mFolder.write("themes.xml",
                  "<scene_themes><theme name=\"x\"><material><mesh id=\"9\"/>"
                  "</material></theme></scene_themes>");
    // Mesh 9 is not in the model. The failed theme must leave the scene drawing as before.
    EXPECT_EQ(DORV_SetTheme(mPlayer, "x"), dorv_THEME_ERROR);
    tick();
    EXPECT_TRUE(isRed(pixelAt(kMiddle, kMiddle)));
}

TEST_F(PlayerGLTest, HeldModelImagesOutliveARelease) {
    SceneFile scene = redPanelScene();
    scene.attributes += R"( hold_model_images="1")";
    ASSERT_EQ(load(scene), dorv_OK);
    tick();
    ASSERT_TRUE(isRed(pixelAt(kMiddle, kMiddle)));
    // The model's image now comes from what the scene holds.
    std::filesystem::remove(mFolder.path("white.8888"));
    // The second round shows that the held image also outlives a release after it has been used
    // for a reload.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(DORV_ReleaseResources(mPlayer), dorv_OK);
        clearTo(0, 0, 1);
        tick();
        EXPECT_TRUE(isBlue(pixelAt(kMiddle, kMiddle))) << "nothing is drawn without a scene";
        // The image file is gone by now, so this load can succeed only with the image that was
        // held.
        ASSERT_EQ(loadSaved(), dorv_OK);
        tick();
        EXPECT_TRUE(isRed(pixelAt(kMiddle, kMiddle))) << round;
    }
}

TEST_F(PlayerGLTest, ALostContextIsRebuiltAtTheNextTick) {
    ASSERT_EQ(load(redPanelScene()), dorv_OK);
    tick();
    ASSERT_TRUE(isRed(pixelAt(kMiddle, kMiddle)));
    // A new context has none of the textures, buffers and programs of the old one. The scene is
    // not loaded again after this, so the player has to make them anew from what it keeps.
    ASSERT_TRUE(mContext.create(kDisplaySize, kDisplaySize)) << mContext.error();
    EXPECT_EQ(DORV_RefreshGLContext(), dorv_OK);
    tick();
    EXPECT_TRUE(isRed(pixelAt(kMiddle, kMiddle)));
    // Using names that belonged to the old context could draw nothing and leave a GL error, so the
    // error is checked beside the pixels.
    EXPECT_EQ(pGL_impl->glGetError(), 0u);
}

TEST_F(PlayerGLTest, ObjectQueriesAgreeWithThePixels) {
    ASSERT_EQ(load(redPanelScene({1, 2, 0})), dorv_OK);
    tick();
    // One unit right and two up at 8 pixels a unit: 24 + 8 = 32 and 24 + 16 = 40.
    EXPECT_EQ(redBounds(), (std::array<int, 4>{32, 40, 47, 55}));
    vexo_Rect rect{};
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, kPanelId, &rect), dorv_OK);
    // The rectangle holds a size where redBounds holds last pixels: 32 to 47 is a width of 16.
    // Both count rows from the bottom.
    EXPECT_EQ((std::array<int, 4>{rect.x, rect.y, rect.width, rect.height}),
              (std::array<int, 4>{32, 40, 16, 16}));
    EXPECT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, kPanelId, nullptr), dorv_NULL_ARGUMENT);
    EXPECT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, 55, &rect), dorv_OBJECT_NOT_FOUND);

    // The MVP matrix, in GL's order, takes the panel's middle to where it is drawn.
    std::array<float, 16> mvp{};
    ASSERT_EQ(DORV_GetObjectMvpMatrix(mPlayer, kPanelId, mvp.data()), dorv_OK);
    // Elements 12 to 15 are the fourth column, where the object's origin lands. The frame shows 4
    // units to each side of the middle, so 1 / 4 = 0.25 across and 2 / 4 = 0.5 up.
    EXPECT_NEAR(mvp[12] / mvp[15], 0.25f, 1e-5f);
    EXPECT_NEAR(mvp[13] / mvp[15], 0.5f, 1e-5f);
    std::array<float, 16> untouched{};
    untouched.fill(3);
    // A failed matrix query leaves the caller's array alone, unlike the centre query below, which
    // sets its results to 0.
    EXPECT_EQ(DORV_GetObjectMvpMatrix(mPlayer, 55, untouched.data()), dorv_OBJECT_NOT_FOUND);
    EXPECT_EQ(untouched[0], 3);

    // Values that are no right answer, so that a result left unwritten is noticed.
    float x = 9, y = 9, z = 9;
    ASSERT_EQ(DORV_GetObjectCenter3D(mPlayer, kPanelId, &x, &y, &z), dorv_OK);
    EXPECT_NEAR(x, 1, 1e-5f);
    EXPECT_NEAR(y, 2, 1e-5f);
    EXPECT_NEAR(z, 0, 1e-5f);
    EXPECT_EQ(DORV_GetObjectCenter3D(mPlayer, 55, &x, &y, &z), dorv_OBJECT_NOT_FOUND);
    EXPECT_EQ(x + y + z, 0);

    // Moved by the host, on top of its translation: the next frame and queries follow.
    const float matrix[16] = {1, 0, 0, -2, 0, 1, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1};
    // The matrix is given row by row, with the move in the last number of each row: (-2, -1, 0).
    // The panel goes from (1, 2) to (-1, 1), so its corner goes from 32, 40 to 16, 32.
    ASSERT_EQ(DORV_TransformObject3D(mPlayer, kPanelId, matrix), dorv_OK);
    // Asked before the next tick on purpose: the query has to follow the move without a frame
    // being drawn.
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, kPanelId, &rect), dorv_OK);
    EXPECT_EQ((std::array<int, 2>{rect.x, rect.y}), (std::array<int, 2>{16, 32}));
    tick();
    EXPECT_EQ(redBounds(), (std::array<int, 4>{16, 32, 31, 47}));
    EXPECT_EQ(DORV_TransformObject3D(mPlayer, 55, matrix), dorv_OBJECT_NOT_FOUND);
}

TEST_F(PlayerGLTest, RectanglesFollowAMovedCameraAndAnOffsetViewport) {
    const SceneFile scene = redPanelScene({1, 2, 0});
    ASSERT_EQ(load(scene), dorv_OK);
    // The camera moves right by one unit: the panel moves left by 8 pixels.
    const float camera[16] = {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 10, 0, 0, 0, 1};
    ASSERT_EQ(DORV_TransformObject3D(mPlayer, kCameraId, camera), dorv_OK);
    tick();
    EXPECT_EQ(redBounds(), (std::array<int, 4>{24, 40, 39, 55}));
    vexo_Rect rect{};
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, kPanelId, &rect), dorv_OK);
    EXPECT_EQ((std::array<int, 4>{rect.x, rect.y, rect.width, rect.height}),
              (std::array<int, 4>{24, 40, 16, 16}));

    // The right half of the display, from the top: 32 wide and 64 high.
    ASSERT_EQ(DORV_SetViewPort(32, 0, 32, 64), dorv_OK);
    // The last frame has red from column 24 on, and the new viewport starts at 32. Red left in
    // columns 24 to 31 would widen the bounds read below.
    clearTo(0, 0, 0);
    tick();
    saveFrame("viewport");
    const std::array<int, 4> bounds = redBounds();
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, kPanelId, &rect), dorv_OK);
    // Turns the size into last pixels, to compare with the bounds: x 24 and width 16 would give
    // 39.
    EXPECT_EQ(
        (std::array<int, 4>{rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1}),
        bounds);
    EXPECT_GE(bounds[0], 32);
    DORV_SetDisplayDimensions(kDisplaySize, kDisplaySize);
}

TEST_F(PlayerGLTest, TheFieldOfViewCanBeReadAndChanged) {
    ASSERT_EQ(load(redPanelScene()), dorv_OK);
    float fovy = 0;
    ASSERT_EQ(DORV_GetCameraFOVY(mPlayer, &fovy), dorv_OK);
    EXPECT_FLOAT_EQ(fovy, 8);
    ASSERT_EQ(DORV_SetCameraFOVY(mPlayer, 4), dorv_OK);
    tick();
    // Half the field of view doubles the panel to 32 pixels: 16 to 47.
    EXPECT_EQ(redBounds(), (std::array<int, 4>{16, 16, 47, 47}));

    // A viewport wholly off the display has no size, and leaves the camera alone.
    ASSERT_EQ(DORV_SetViewPort(100, 100, 10, 10), dorv_OK);
    ASSERT_EQ(DORV_GetCameraFOVY(mPlayer, &fovy), dorv_OK);
    EXPECT_FLOAT_EQ(fovy, 4);
    tick();
    EXPECT_EQ(pGL_impl->glGetError(), 0u);
    ASSERT_EQ(DORV_SetViewPort(0, 0, kDisplaySize, kDisplaySize), dorv_OK);
    // A field of view of 0 can be set, but reading it back then fails and leaves the caller's
    // variable as it was, here at 5.
    ASSERT_EQ(DORV_SetCameraFOVY(mPlayer, 0), dorv_OK);
    fovy = 5;
    EXPECT_EQ(DORV_GetCameraFOVY(mPlayer, &fovy), dorv_ERROR);
    EXPECT_EQ(fovy, 5);
}

/// Clicks go to the nearest panel under them, and the rectangles agree with the pixels, also
/// through a moved camera and an offset viewport.
TEST_F(PlayerGLTest, PicksTheNearestPanelWhereItIsDrawn) {
    // At 8 pixels a unit the panels are centred on columns 16, 48 and 56. Column 42 is over 8
    // alone, while 52 is over both 8 and 9 and tells whether the nearer one wins.
    addCamera();
    addPanel(7, {-2, 0, 0}, 2, {1, 0, 0, 1});
    addPanel(8, {2, 0, 0}, 2, {0, 1, 0, 1});
    // In front of the right half of 8.
    addPanel(9, {3, 0, 2}, 2, {0, 0, 1, 1});
    saveModel();
    SceneFile scene;
    scene.attributes = R"(background_3d_enabled="1")";
    for (const char* id : {"7", "8", "9"}) {
        scene.interactions += std::string(R"(<trigger type="CLICK"><element type="3d" id_list=")") +
                              id + "\">" + sendEvent(std::string("hit") + id) +
                              "</element></trigger>";
    }
    ASSERT_EQ(load(scene), dorv_OK);
    tick();
    // From the top-left corner, as the host counts.
    const auto click = [&](int x, int y) {
        // The gesture is only sent here; the tick handles it. Taking the calls also empties them,
        // so one click cannot answer for the next.
        send(kGestureClick, x, y);
        tick();
        const std::vector<std::string> calls = takeCalls();
        return calls.empty() ? std::string("none") : calls.front();
    };
    EXPECT_EQ(click(16, 32), "hit7");
    EXPECT_EQ(click(42, 32), "hit8");
    EXPECT_EQ(click(52, 32), "hit9");
    EXPECT_EQ(click(4, 4), "none");

    // The camera moves right by one unit and up by one: everything moves left and down 8 pixels.
    const float camera[16] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 10, 0, 0, 0, 1};
    ASSERT_EQ(DORV_TransformObject3D(mPlayer, kCameraId, camera), dorv_OK);
    tick();
    // After the move 7 covers columns 0 to 15 and 8 starts at 32, so column 24 now lies in the
    // gap, though it was at the edge of 7 before.
    EXPECT_EQ(click(24, 32), "none");
    // The middle of 7 goes from 16 to 8 across, and from 32 to 40 down, as clicks count rows from
    // the top.
    EXPECT_EQ(click(8, 40), "hit7");
    vexo_Rect rect{};
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, 7, &rect), dorv_OK);
    EXPECT_EQ((std::array<int, 4>{rect.x, rect.y, rect.width, rect.height}),
              (std::array<int, 4>{0, 16, 16, 16}));

    // Only the right half of the display, which halves the scale across.
    ASSERT_EQ(DORV_SetViewPort(32, 16, 32, 48), dorv_OK);
    tick();
    saveFrame("picks");
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(mPlayer, 7, &rect), dorv_OK);
    const int middleX = rect.x + rect.width / 2;
    const int middleY = rect.y + rect.height / 2;
    EXPECT_TRUE(isRed(pixelAt(middleX, middleY))) << middleX << ", " << middleY;
    // Rectangles and pixels count rows from the bottom, clicks from the top, so the row is
    // flipped: row 0 from the bottom is kDisplaySize - 1 from the top.
    EXPECT_EQ(click(middleX, kDisplaySize - 1 - middleY), "hit7");
    // Four pixels above the top edge of the rectangle, which shows that the pick does not reach
    // beyond what is drawn.
    EXPECT_EQ(click(middleX, kDisplaySize - 1 - (rect.y + rect.height + 4)), "none");
}

// A panel below a group that cannot be picked is not picked, however deep it lies, as a pick of
// the whole tree would pass it by: the click goes to what lies behind it.
TEST_F(PlayerGLTest, APanelInAGroupThatCannotBePickedLetsTheClickThrough) {
    addCamera();
    addPanel(8, {0, 0, 0}, 4, {0, 1, 0, 1});
    GroupRecord inner;
    // Children are added before their parent, because the parent stores what `add` returns. The
    // panel ends up two levels below the group that is switched off.
    inner.children = {addPanel(9, {0, 0, 2}, 2, {0, 0, 1, 1})};
    GroupRecord outer;
    outer.userId = 30;
    outer.children = {mModel.add(inner)};
    mModel.add(outer);
    saveModel();
    // The stream has no picking switch of its own: a clip turns the outer group's off.
    ModelFile clip;
    // Both keys hold 0, so the group cannot be picked at whatever position of the clip is set.
    clip.addTrack(30, AnimationTrackRecord::kPickability,
                  {KeyframeSequenceRecord::kStep, {{0, {0}}, {1000, {0}}}});
    mFolder.write("unpickable.clp", clip.bytes());
    SceneFile scene;
    scene.attributes = R"(background_3d_enabled="1")";
    scene.onEvent("ONLOAD", R"(<action type="set_animation" name="unpickable.clp" position="0"/>)");
    for (const char* id : {"8", "9"}) {
        scene.interactions += std::string(R"(<trigger type="CLICK"><element type="3d" id_list=")") +
                              id + "\">" + sendEvent(std::string("hit") + id) +
                              "</element></trigger>";
    }
    ASSERT_EQ(load(scene), dorv_OK);
    // The clip is set by an action on load, so it has to have run before the click. Calls made up
    // to then are dropped, to leave only those of the click.
    tickUntilIdle();
    tick();
    takeCalls();
    // The blue panel is drawn in the middle, over the green one.
    EXPECT_EQ(pixelAt(kDisplaySize / 2, kDisplaySize / 2)[2], 255);
    send(kGestureClick, kDisplaySize / 2, kDisplaySize / 2);
    tick();
    // The whole list is compared, so a click that reached both panels would fail as well.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"hit8"});
}

TEST_F(PlayerGLTest, A2DElementTakesPressesOnItsPartOfTheTexture) {
    SceneFile scene = redPanelScene();
    // The panel's 4 by 4 texture covers pixels 24 to 39 across; the element, its first column.
    scene.interactions = R"(<trigger type="CLICK"><element type="2d" mesh_id="7" x="0" y="0"
        width="1" height="4">)" +
                         sendEvent("left") + "</element></trigger>";
    ASSERT_EQ(load(scene), dorv_OK);
    tick();
    const struct {
        int x;
        bool hit;
    } clicks[] = {{25, true}, {29, true}, {34, false}, {38, false}, {20, false}};
    for (const auto& c : clicks) {
        // Columns 34 and 38 are on the panel but beside the element, and 20 is beside the panel,
        // which starts at 24. Neither kind of miss may send the event.
        send(kGestureClick, c.x, kMiddle);
        tick();
        EXPECT_EQ(takeCalls(),
                  c.hit ? std::vector<std::string>{"left"} : std::vector<std::string>{})
            << c.x;
    }
}

TEST_F(PlayerGLTest, RenderCallbacksRunBesideTheirObject) {
    const SceneFile scene = redPanelScene();
    saveScene(scene, "other.xml");
    DORV_RenderCallback callback;
    callback.objectId = kPanelId;
    callback.function = noteCallback;
    // The player gets a bare pointer and uses it at later ticks. A string literal lives as long as
    // the program, and noteCallback only reads it, so casting const away does no harm.
    callback.userData = const_cast<char*>("early");
    // Callbacks are registered under the name of a scene file, which need not be loaded yet. The
    // kind is left at its default, which the expected text shows to be 0, before the object.
    EXPECT_EQ(DORV_RegisterRenderCallback(mPlayer, "scene.xml", callback), dorv_OK);
    callback.function = nullptr;
    EXPECT_EQ(DORV_RegisterRenderCallback(mPlayer, "scene.xml", callback), dorv_NULL_ARGUMENT);
    EXPECT_EQ(DORV_RegisterRenderCallback(mPlayer, nullptr, callback), dorv_NULL_ARGUMENT);

    sCallbacks.clear();
    ASSERT_EQ(load(scene), dorv_OK);
    callback.function = noteCallback;
    callback.userData = const_cast<char*>("late");
    callback.kind = kRenderAfterObject;
    EXPECT_EQ(DORV_RegisterRenderCallback(mPlayer, "scene.xml", callback), dorv_OK);
    // A kind that does not exist, and below an object that the scene lacks, are both accepted.
    // They are just never called, as the list after the tick shows.
    callback.kind = 2;
    EXPECT_EQ(DORV_RegisterRenderCallback(mPlayer, "scene.xml", callback), dorv_OK);
    callback.kind = kRenderBeforeObject;
    callback.objectId = 55;
    EXPECT_EQ(DORV_RegisterRenderCallback(mPlayer, "scene.xml", callback), dorv_OK);
    tick();
    EXPECT_EQ(sCallbacks, (std::vector<std::string>{"early 0 not drawn", "late 1 drawn"}));

    // Another scene of another name has none.
    ASSERT_EQ(loadSaved("other.xml"), dorv_OK);
    sCallbacks.clear();
    tick();
    EXPECT_TRUE(sCallbacks.empty());
    // Unloading the second scene brings the first back, and its callbacks are still registered
    // without being given again.
    ASSERT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    tick();
    EXPECT_EQ(sCallbacks, (std::vector<std::string>{"early 0 not drawn", "late 1 drawn"}));
}

TEST_F(PlayerGLTest, ARenderCallbackReplacesTheLastOfItsObjectAndKind) {
    DORV_RenderCallback callback;
    callback.objectId = kPanelId;
    callback.function = noteCallback;
    // Two registrations before the load and one after it, all for the same object and kind. The
    // single entry expected at the end shows that the last one replaced the others on either side
    // of the load.
    for (const char* name : {"first", "second"}) {
        callback.userData = const_cast<char*>(name);
        EXPECT_EQ(DORV_RegisterRenderCallback(mPlayer, "scene.xml", callback), dorv_OK);
    }
    sCallbacks.clear();
    ASSERT_EQ(load(redPanelScene()), dorv_OK);
    callback.userData = const_cast<char*>("third");
    EXPECT_EQ(DORV_RegisterRenderCallback(mPlayer, "scene.xml", callback), dorv_OK);
    tick();
    EXPECT_EQ(sCallbacks, std::vector<std::string>{"third 0 not drawn"});
}

} // namespace
