/*
 * Plays scenes into a GL frame and checks the pixels, so that an action is judged by what it draws
 * and not only by the state it reports. Each test adds a camera and panels, loads its
 * interactions, sends gestures and ticks the player before it looks at the result. Calls to the
 * host, the activity and the GL error state are checked beside the pixels where they matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnGLTypes.h"
#include "support/PlayerTestGL.h"

namespace {

constexpr int kPanelId = 7;
constexpr int kOtherId = 8;
constexpr int kGo = kGestureCustom + 1;
constexpr int kStop = kGestureCustom + 2;

/// Setting ACTION_FRAME_DIR to a folder keeps a PNG of every frame that a test saves there.
class ActionGLTest : public DrawingPlayerTest {
protected:
    ActionGLTest() : DrawingPlayerTest("ACTION_FRAME_DIR") {}

    static std::vector<uint8_t> frame() { return framePixels(kDisplaySize, kDisplaySize); }

    // The camera and panels have to be added before this, since the model is saved here, ahead of
    // the scene that uses it.
    void loadWith(const std::string& interactions) {
        saveModel();
        SceneFile scene;
        scene.attributes = R"(background_3d_enabled="1")";
        scene.interactions = interactions;
        startScene(scene);
    }
};

// Each colour channel may be off by 2, which leaves room for rounding; alpha is not compared.
void expectPixel(const Pixel& pixel, int red, int green, int blue) {
    EXPECT_NEAR(pixel[0], red, 2);
    EXPECT_NEAR(pixel[1], green, 2);
    EXPECT_NEAR(pixel[2], blue, 2);
}

TEST_F(ActionGLTest, ABlendFadesTheMeshAndStops) {
    addCamera();
    addPanel(kPanelId);
    const std::string blend =
        R"(<action type="blend_animation" mesh="7" duration_ms="400" color_from="4294901760"
            color_to="4278255360" preevent="1" postevent="1"/>)";
    loadWith(trigger("CUSTOM1", area(blend)));
    expectPixel(pixelAt(kMiddle, kMiddle), 255, 255, 255);

    send(kGo);
    // This tick starts the blend with no time elapsed, so color_from shows in full. At 20 ms a
    // tick, the next 10 reach 200 of the 400 ms and another 10 reach the end.
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 10"});
    expectPixel(pixelAt(kMiddle, kMiddle), 255, 0, 0);
    // Half way: 255 - 127.5 truncates to 128, and 0 + 127.5 to 127.
    tick(10);
    saveFrame("blend_half");
    expectPixel(pixelAt(kMiddle, kMiddle), 128, 127, 0);
    tick(10);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 11"});
    expectPixel(pixelAt(kMiddle, kMiddle), 0, 255, 0);
    // Ticks past the end show that the finishing event is not repeated and that, without toReset,
    // the last colour stays.
    tick(5);
    EXPECT_TRUE(takeCalls().empty());
    expectPixel(pixelAt(kMiddle, kMiddle), 0, 255, 0);
    EXPECT_EQ(pGL_impl->glGetError(), 0u);
}

// The panel is blue, a colour that neither end of the blend has, so blue at the end can only be
// the panel's own colour restored. The 100 ms take 5 ticks after the first; the test allows 6.
TEST_F(ActionGLTest, ABlendWithResetPutsTheColourBack) {
    addCamera();
    addPanel(kPanelId, {0, 0, 0}, 2, {0, 0, 1, 1});
    loadWith(trigger("CUSTOM1", area(R"(<action type="blend_animation" mesh="7" duration_ms="100"
                 color_from="4294901760" color_to="4278255360" toReset="1"/>)")));
    send(kGo);
    tick();
    expectPixel(pixelAt(kMiddle, kMiddle), 255, 0, 0);
    tick(6);
    expectPixel(pixelAt(kMiddle, kMiddle), 0, 0, 255);
}

TEST_F(ActionGLTest, TheWaterChangesTheFrameUntilItIsStopped) {
    addCamera();
    addPanel(kPanelId, {-1, 0, 0}, 3, {1, 0, 0, 1});
    loadWith(trigger("CUSTOM1", area(R"(<action type="water_effect" operation="start"/>)")) +
             trigger("CUSTOM2", area(R"(<action type="water_effect" operation="stop"/>)")) +
             trigger("CLICK", area(R"(<action type="touch_effects" operation="touch"/>)")));
    tick();
    const std::vector<uint8_t> dry = frame();
    send(kGo);
    tick();
    EXPECT_EQ(activity(), kActivityResponsive);
    send(kGestureClick, kMiddle, kMiddle);
    tick(10);
    saveFrame("water");
    EXPECT_NE(frame(), dry);
    EXPECT_EQ(pGL_impl->glGetError(), 0u);

    send(kStop);
    tick(2);
    EXPECT_EQ(activity(), kActivityIdle);
    // The whole frame is compared without tolerance, so a ripple left behind by the effect would
    // fail here.
    EXPECT_EQ(frame(), dry);
}

// Pixel 16 lies on panel 7 and 41 in the chosen column of panel 8. Pixel 52 is on panel 8 but
// outside that column, and 2 is on neither panel, so both fall through to the area element, which
// comes last.
TEST_F(ActionGLTest, EachElementKindTakesOnlyItsOwnHits) {
    addCamera();
    addPanel(kPanelId, {-2, 0, 0}, 2, {1, 0, 0, 1});
    addPanel(kOtherId, {2, 0, 0}, 2, {0, 1, 0, 1});
    // Panel 8 covers pixels 40 to 55 across; its texture's first column, 40 to 43.
    loadWith(trigger("CLICK", R"(<element type="3d" id_list="7">)" + sendEvent("3d") +
                                  R"(</element><element type="2d" mesh_id="8" x="0" y="0" width="1"
                                 height="4">)" +
                                  sendEvent("2d") + "</element>" + area(sendEvent("area"))));
    // Taking the calls after each click keeps one click's answer from being read as the next
    // one's.
    const auto click = [&](int x) {
        send(kGestureClick, x, kMiddle);
        tick();
        const std::vector<std::string> calls = takeCalls();
        return calls.empty() ? std::string("none") : calls.front();
    };
    EXPECT_EQ(click(16), "3d");
    EXPECT_EQ(click(41), "2d");
    EXPECT_EQ(click(52), "area");
    EXPECT_EQ(click(2), "area");
}

} // namespace
