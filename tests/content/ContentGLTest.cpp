#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "FakeProvider.h"
#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnGLTypes.h"
#include "OffscreenContext.h"
#include "Render/VyrnGLRenderState.h"
#include "support/PlayerTest.h"

namespace {

constexpr int kPanelId = 7;
constexpr int kImageId = 50;
constexpr int kBillboardId = 60;
constexpr int kMiddle = 32;

using Pixel = std::array<int, 4>;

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

/// A player that draws into a real GL context, with a provider "fake" of three rows: red, green
/// and blue.
class ContentGLTest : public PlayerTest {
protected:
    ContentGLTest() {
        setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        EXPECT_TRUE(mContext.create(kDisplaySize, kDisplaySize)) << mContext.error();
        mRenders = true;
    }

    ~ContentGLTest() override {
        deletePlayer();
        mContext.destroy();
    }

    static Pixel pixelAt(int x, int y) {
        uint8_t rgba[4] = {};
        pGL_impl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    static void expectColor(const Pixel& pixel, const FakeProvider::Rgba& color,
                            const std::string& what) {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(pixel[channel], color[channel], 20) << what << ", channel " << channel;
        }
    }

    void addProvider() { ASSERT_EQ(DORV_AddProvider(mPlayer, &mProvider.record()), dorv_OK); }

    /// A white panel of 16 by 16 pixels in the middle, with the given items layout.
    dorv_Result loadItems(const std::string& items, const std::string& extraGeometry = "",
                          const std::string& name = "scene.xml") {
        addCamera();
        addPanel(kPanelId);
        saveModel();
        mFolder.write("items.xml", items);
        SceneFile scene;
        scene.attributes = R"(items_layout_file="./items.xml")";
        scene.extraGeometry = extraGeometry;
        scene.onGesture("CUSTOM1", R"(<action type="refresh_content"/>)");
        return load(scene, name);
    }

    /// Moves the content by the steps, one for each row of the layout.
    void step(std::vector<long> steps) {
        dorv_Event event;
        event.gesture = kGestureCustom + 1;
        event.progressValues = steps.data();
        event.progressCount = static_cast<vexo_uint32>(steps.size());
        send(event);
        tick();
    }

    FakeProvider mProvider{"fake"};
    OffscreenContext mContext;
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
