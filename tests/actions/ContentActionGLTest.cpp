/*
 * Draws scenes whose faces take their images from a content provider, and checks the outcome by
 * the pixels read back and by the calls the player makes to its host. The stub provider hands out
 * another colour with each answer, so the middle pixel tells which answer a face shows, and a
 * counter tells how often it was asked. The fixture registers the provider first; a test then
 * writes model, item file and scene, starts the scene, and drives it with gestures and ticks. The
 * provider's record points back to the stub, so the stub must stay where it is until the player is
 * deleted.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnGLTypes.h"
#include "support/PlayerTestGL.h"

namespace {

// The XML strings below spell out this id as 7 and the field index as 3, so a change to either
// constant has to be made there too.
constexpr int kPanelId = 7;
constexpr int kImageSize = 4;
constexpr int kFieldIndex = 3;

/// A provider "pictures" that answers at once with a 4 by 4 image of one colour. Each answer
/// is one step further along the colours, so that a face that asks again shows a new one.
class StepProvider {
public:
    // The lowest byte is red and the highest is alpha, which is how answer() takes the values
    // apart.
    static constexpr std::array<uint32_t, 3> kColors = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};

    // Captureless lambdas and a static function fit the plain function pointers of the record, and
    // the object itself travels in user. A copy of this object would still carry the address of
    // the first one there.
    StepProvider() {
        mRecord.Init = [](void*) { return dorv_OK; };
        mRecord.Release = [](void*) {};
        mRecord.GetID = [](void*) { return "pictures"; };
        mRecord.GetFieldIndex = [](const char*, void*) { return kFieldIndex; };
        // With this entry null and GetDefaultImageData answering with an error, pixels come only
        // from answer().
        mRecord.GetImageData = nullptr;
        mRecord.GetImageDataAsync = &StepProvider::answer;
        mRecord.CancelRequest = [](vexo_uint32, vexo_bool, vexo_bool, void*) { return 1; };
        mRecord.GetDefaultImageData = [](vexo_int32, vexo_int32, vexo_int32*, vexo_int32*,
                                         dorv_ImageFormat, vexo_uint8*,
                                         void*) { return dorv_ERROR; };
        mRecord.GetCount = [](void*) { return 3; };
        mRecord.IsLoadReset = nullptr;
        mRecord.RefreshContent = nullptr;
        mRecord.user = this;
    }

    dorv_DataProvider* record() { return &mRecord; }
    int answers() const { return mAnswers; }

private:
    // Sets the size before any check, so a call without a buffer still learns that the image is 4
    // by 4, and does not count as an answer. Otherwise the buffer is filled and ready is called
    // before this function returns, so the request is complete within the call.
    static vexo_uint32 answer(vexo_int32 dataIndex, vexo_int32 fieldIndex, vexo_int32* width,
                              vexo_int32* height, dorv_ImageFormat format, vexo_uint8* buffer,
                              dorv_ImageReadyFunction ready, void* receiver, void* user) {
        auto* self = static_cast<StepProvider*>(user);
        *width = kImageSize;
        *height = kImageSize;
        if (!buffer || !ready || (format != e8888 && format != e565)) {
            return 0;
        }
        // Answer 0 is red, 1 green, 2 blue and 3 red again. The counter moves only when pixels are
        // delivered.
        const uint32_t color = kColors[self->mAnswers++ % kColors.size()];
        const auto channel = [color](int index) { return (color >> (8 * index)) & 0xFF; };
        // Keeps the top 5, 6 and 5 bits: full red becomes 31 << 11 = 0xF800, full green 63 << 5 =
        // 0x07E0 and full blue 0x001F. Alpha is dropped.
        const auto rgb565 = static_cast<uint16_t>((channel(0) >> 3) << 11 | (channel(1) >> 2) << 5 |
                                                  channel(2) >> 3);
        for (int pixel = 0; pixel < kImageSize * kImageSize; ++pixel) {
            if (format == e565) {
                // The low byte goes first, so a red pixel is stored as 0x00, 0xF8.
                buffer[2 * pixel] = static_cast<vexo_uint8>(rgb565);
                buffer[2 * pixel + 1] = static_cast<vexo_uint8>(rgb565 >> 8);
                continue;
            }
            for (int index = 0; index < 4; ++index) {
                buffer[4 * pixel + index] = static_cast<vexo_uint8>(channel(index));
            }
        }
        ready(0, receiver, dataIndex, fieldIndex, kImageSize, kImageSize, format, buffer);
        return 0;
    }

    dorv_DataProvider mRecord{};
    int mAnswers = 0;
};

// The destructor deletes the player in its own body because mProvider, a member of this class, is
// gone by the time the base class destructor runs.
class ContentActionGLTest : public DrawingPlayerTest {
protected:
    ContentActionGLTest() : DrawingPlayerTest("ACTION_FRAME_DIR") {
        // Members are built before this body, so the record is filled in by now. EXPECT is used
        // because the ASSERT macros cannot return from a constructor.
        EXPECT_EQ(DORV_AddProvider(mPlayer, mProvider.record()), dorv_OK);
    }
    /// The provider outlives the player.
    ~ContentActionGLTest() override { deletePlayer(); }

    static std::array<int, 3> middle() {
        const Pixel pixel = pixelAt(kMiddle, kMiddle);
        return {pixel[0], pixel[1], pixel[2]};
    }

    // The panel has to be in the model before it is saved, and both the model and items.xml have
    // to be written before the scene that uses them starts.
    void loadWith(const std::string& interactions) {
        addCamera();
        addPanel(kPanelId);
        saveModel();
        mFolder.write("items.xml",
                      R"(<data><items><item mesh_list="7" dp_name="pictures"><layout
                         geometry_id="7" field_index="3"/></item></items></data>)");
        SceneFile scene;
        scene.attributes = R"(items_layout_file="./items.xml" background_3d_enabled="1")";
        scene.interactions = interactions;
        startScene(scene, 2);
    }

    StepProvider mProvider;
};

TEST_F(ContentActionGLTest, AClickOnAFaceReportsItsContent) {
    loadWith(R"(<trigger type="CLICK"><element type="3d" id_list="7">
                <action type="send_content_touched" id="city"/></element></trigger>)");
    EXPECT_EQ(middle(), (std::array<int, 3>{255, 0, 0}));
    send(kGestureClick, kMiddle, kMiddle);
    tick();
    // Fatal on a mismatch, because the lines below index mTouches[0].
    ASSERT_EQ(takeCalls(), std::vector<std::string>{"touched"});
    EXPECT_EQ(mTouches[0].providerId, "pictures");
    EXPECT_EQ(mTouches[0].dataIndex, 0);
    EXPECT_EQ(mTouches[0].fieldIndex, kFieldIndex);
    EXPECT_EQ(mTouches[0].id, "city");

    // Nothing with content is hit, so the element does not react.
    send(kGestureClick, 2, 2);
    tick();
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(ContentActionGLTest, AStreamingFaceShowsNewContentEveryTickUntilSwitchedOff) {
    loadWith(R"(<trigger type="CUSTOM1"><element type="area"><action type="activate_streaming"
                operation="activate" geometry_id="7" preevent="1" postevent="1"/></element>
                </trigger><trigger type="CUSTOM2"><element type="area"><action
                type="activate_streaming" operation="deactivate" geometry_id="7" postevent="1"/>
                </element></trigger>)");
    const int before = mProvider.answers();
    tick(3);
    // Without streaming, ticks alone make the face ask for nothing new.
    EXPECT_EQ(mProvider.answers(), before);

    send(kGestureCustom + 1);
    tick();
    // Only the event of the beginning is heard, although postevent is set too: the streaming is
    // still running.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 12"});
    std::vector<std::array<int, 3>> shown;
    for (int frame = 0; frame < 3; ++frame) {
        tick();
        shown.push_back(middle());
    }
    // At least one answer per tick. The tick that switched streaming on may have asked as well,
    // hence no exact count.
    EXPECT_GE(mProvider.answers(), before + 3);
    // Neighbouring frames are compared because the colours repeat after three steps.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);

    // The running action ends with its own event, then the one that switched it off.
    send(kGestureCustom + 2);
    tick();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 13", "flow 13"}));
    const int after = mProvider.answers();
    const std::array<int, 3> last = middle();
    tick(3);
    // Both the count and the picture stand still now: the face neither asks again nor loses its
    // last image.
    EXPECT_EQ(mProvider.answers(), after);
    EXPECT_EQ(middle(), last);
    EXPECT_EQ(pGL_impl->glGetError(), 0u);
}

} // namespace

namespace {

TEST_F(ContentActionGLTest, ARunThatRunsOutOfDataStopsAndStartsItsNoDataEffect) {
    addCamera();
    addPanel(kPanelId, {-2, 0, 0});
    addPanel(8, {2, 0, 0});
    saveModel();
    // The clip is made for id 9, which neither panel has. At 24 frames a second its 2000 ms are 48
    // frames, so anchor 12 of the carousel is 500 ms.
    saveSlideClip("slide.clp", 9, 2000, 0);
    // Two items on rows 0 and 1 of three, moved by a carousel at 500 and 1500 ms.
    mFolder.write("items.xml",
                  R"(<data><items><item mesh_list="7" dp_name="pictures" mat_index="0"><layout
                     geometry_id="7" field_index="0"/></item><item mesh_list="8"
                     dp_name="pictures" mat_index="1" dp_pos="1"><layout geometry_id="8"
                     field_index="0"/></item></items><auto_updates><auto_update
                     anim_name="slide.clp" anchors="12;36" dp_name="pictures"
                     anchor_from_down="min" anchor_from_up="max"/></auto_updates></data>)");
    SceneFile scene;
    scene.attributes = R"(items_layout_file="./items.xml")";
    scene.onGesture("CUSTOM1",
                    R"(<action type="animation" name="slide.clp" anchors="0;24;48"
                        refresh_content="1" direction="forward" postevent="1">
                        <interpolator type="const_velocity" speed="1"/>
                        <no_data_effect type="send_event" name="no data"/></action>)");
    // A fatal failure inside startScene would only leave that function; this macro makes the test
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(startScene(scene, 2));

    // The step beyond 500 ms is refused: the run ends where it stands, once, and then starts
    // its effect.
    send(kGestureCustom + 1);
    tickUntilIdle();
    tick(2);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 1", "no data"}));
    // The last flow event is the end of the run, and it carries the position where the run
    // stopped: 500 ms, short of the next anchor at frame 24, which is 1000 ms.
    EXPECT_EQ(std::get<dorv_ClipEventData>(mFlows.back().record).position, 500);
    EXPECT_EQ(activity(), kActivityIdle);

    // Now the first step would be refused, so the element does not react at all.
    send(kGestureCustom + 1);
    tick(5);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(activity(), kActivityIdle);
}

} // namespace
