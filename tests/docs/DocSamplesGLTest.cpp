// The samples of docs/, built and run as a reader would: every file that a document gives is
// written out as it stands, its commands run in that folder with R the source tree and B the build
// folder, and what they print and write is held to what the document says.
//
// A document marks each sample with a comment on the line before its block:
// "<!-- file NAME -->" for a file, "<!-- run -->" for commands, "<!-- prints -->" for what the
// commands before it print, "<!-- bytes NAME -->" for a byte dump of a file that they write.

#include <android/log.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/PlayerTestGL.h"

#if !defined(GLOBE_SOURCE_DIR) || !defined(GLOBE_BINARY_DIR) || !defined(GLOBE_SAMPLE_CXX)
#error "The build must say where the sources, the build and the compiler for the samples are."
#endif

namespace {

struct Block {
    std::string marker;
    std::string text;
};

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// The marked blocks of a document, in order.
std::vector<Block> markedBlocks(const std::string& document) {
    std::istringstream lines(readFile(std::string(GLOBE_SOURCE_DIR) + "/docs/" + document));
    std::vector<Block> blocks;
    std::string marker;
    bool inBlock = false;
    for (std::string line; std::getline(lines, line);) {
        if (inBlock) {
            if (line.rfind("```", 0) == 0) {
                inBlock = false;
            } else {
                blocks.back().text += line + "\n";
            }
        } else if (line.rfind("<!-- ", 0) == 0 && line.size() > 9 &&
                   line.compare(line.size() - 4, 4, " -->") == 0) {
            marker = line.substr(5, line.size() - 9);
        } else if (!marker.empty()) {
            EXPECT_EQ(line.rfind("```", 0), 0u) << document << ": no block after " << marker;
            blocks.push_back({marker, ""});
            marker.clear();
            inBlock = true;
        }
    }
    EXPECT_FALSE(inBlock) << document << " ends inside a block";
    return blocks;
}

/// The blocks with that marker, or whose marker begins with it and a blank.
std::vector<Block> blocksOf(const std::vector<Block>& blocks, const std::string& kind) {
    std::vector<Block> found;
    for (const Block& block : blocks) {
        if (block.marker == kind || block.marker.rfind(kind + " ", 0) == 0) {
            found.push_back(block);
        }
    }
    return found;
}

std::string argumentOf(const Block& block) {
    return block.marker.substr(block.marker.find(' ') + 1);
}

/// The bytes that a dump gives: hexadecimal groups, and numbers with a point (or a lone 0) as
/// 32-bit floats, up to the first run of two blanks on each line, which begins its comment.
Bytes dumpedBytes(const std::string& dump) {
    Bytes bytes;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(line.find_first_not_of(' '));
        std::istringstream tokens(line.substr(0, line.find("  ")));
        for (std::string token; tokens >> token;) {
            if (token == "0" || token.find('.') != std::string::npos) {
                const float value = std::stof(token);
                const auto* raw = reinterpret_cast<const uint8_t*>(&value);
                bytes.insert(bytes.end(), raw, raw + sizeof value);
                continue;
            }
            for (size_t i = 0; i + 1 < token.size(); i += 2) {
                bytes.push_back(static_cast<uint8_t>(std::stoi(token.substr(i, 2), nullptr, 16)));
            }
        }
    }
    return bytes;
}

/// The pixels of a binary PPM file, three bytes each, top row first; empty when it is none.
struct Frame {
    int width = 0;
    int height = 0;
    Bytes rgb;

    Pixel at(int x, int y) const {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2], 255};
    }
};

Frame readPpm(const std::string& path) {
    const std::string file = readFile(path);
    std::istringstream header(file);
    std::string magic;
    int maximum = 0;
    Frame frame;
    header >> magic >> frame.width >> frame.height >> maximum;
    const size_t start = static_cast<size_t>(header.tellg()) + 1;
    const size_t size = static_cast<size_t>(frame.width) * frame.height * 3;
    if (magic != "P6" || maximum != 255 || file.size() != start + size) {
        return {};
    }
    frame.rgb.assign(file.begin() + static_cast<std::ptrdiff_t>(start), file.end());
    return frame;
}

void expectNear(const Pixel& actual, const Pixel& expected, const char* what) {
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 2) << what << ", channel " << i;
    }
}

/// Keeps a PNG of the frame in the folder that DOCS_FRAME_DIR names.
void keepFrame(const Frame& frame, const std::string& name) {
    const char* folder = std::getenv("DOCS_FRAME_DIR");
    if (folder == nullptr) {
        return;
    }
    Picture picture;
    picture.width = frame.width;
    picture.height = frame.height;
    picture.channels = 3;
    picture.pixels = frame.rgb;
    const ImageBytes png = encodePng(picture);
    std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

/// A provider of one row, whose every image is of one colour in four bytes a pixel.
class ColorProvider {
public:
    ColorProvider(const char* id, const Pixel& color) : mId(id), mColor(color) {
        mRecord.Init = [](void*) { return dorv_OK; };
        mRecord.GetID = [](void* user) { return self(user).mId; };
        mRecord.GetCount = [](void*) { return 1; };
        mRecord.GetImageDataAsync = answer;
        mRecord.user = this;
    }

    dorv_DataProvider mRecord{};

private:
    static ColorProvider& self(void* user) { return *static_cast<ColorProvider*>(user); }
    static vexo_uint32 answer(vexo_int32 row, vexo_int32 field, vexo_int32* width,
                              vexo_int32* height, dorv_ImageFormat format, vexo_uint8* buffer,
                              dorv_ImageReadyFunction ready, void* receiver, void* user) {
        if (buffer != nullptr && format == e8888) {
            for (int i = 0; i < *width * *height * 4; ++i) {
                buffer[i] = static_cast<vexo_uint8>(self(user).mColor[i % 4]);
            }
            ready(0, receiver, row, field, *width, *height, format, buffer);
        }
        return 0;
    }

    const char* mId;
    Pixel mColor;
};

class DocSamplesGLTest : public DrawingPlayerTest {
protected:
    DocSamplesGLTest() : DrawingPlayerTest("DOCS_FRAME_DIR") {
        // The compiler that built the tree, with its sanitizers, and strict about warnings.
        const std::string compiler = mFolder.write(
            "bin/c++", "#!/bin/sh\nexec " GLOBE_SAMPLE_CXX " -Wall -Wextra -Werror \"$@\"\n");
        chmod(compiler.c_str(), 0755);
        for (const char* document : {"model-format.md", "scene-files.md", "embedding.md"}) {
            mBlocks[document] = markedBlocks(document);
            for (const Block& block : blocksOf(mBlocks[document], "file")) {
                mFolder.write(argumentOf(block), block.text);
            }
        }
    }

    /// Before the provider goes.
    ~DocSamplesGLTest() override { deletePlayer(); }

    void addPhotos() { ASSERT_EQ(DORV_AddProvider(mPlayer, &mPhotos.mRecord), dorv_OK); }

    /// Runs the document's commands, each block after the one before, and checks what they print
    /// where the document says. Gives the output of the last.
    std::string runCommands(const std::string& document) {
        std::string output;
        const std::vector<Block>& blocks = mBlocks[document];
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (blocks[i].marker == "run") {
                output = run(blocks[i].text);
            } else if (blocks[i].marker == "prints") {
                EXPECT_EQ(output, blocks[i].text) << document;
            }
        }
        return output;
    }

    std::string run(const std::string& commands) {
        mFolder.write("run.sh", commands);
        const std::string line = "cd '" + mFolder.path() + "' && PATH='" + mFolder.path("bin") +
                                 "':\"$PATH\" R='" GLOBE_SOURCE_DIR "' B='" GLOBE_BINARY_DIR
                                 "' sh -e run.sh 2>run.log";
        FILE* pipe = popen(line.c_str(), "r");
        std::string output;
        char buffer[256];
        for (size_t read; pipe != nullptr && (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            output.append(buffer, read);
        }
        const int status = pipe != nullptr ? pclose(pipe) : -1;
        EXPECT_EQ(status, 0) << commands << mFolder.read("run.log");
        return output;
    }

    /// The error lines logged so far.
    std::vector<std::string> errors() const {
        std::vector<std::string> found;
        for (const LogCapture::Line& line : mLog.lines()) {
            if (line.priority >= ANDROID_LOG_ERROR) {
                found.push_back(line.text);
            }
        }
        return found;
    }

    std::map<std::string, std::vector<Block>> mBlocks;
    ColorProvider mPhotos{"photos", {0, 255, 0, 255}};
};

TEST_F(DocSamplesGLTest, TheModelWriterSampleWritesTheClipThatTheDumpShows) {
    runCommands("model-format.md");
    const std::vector<Block> dumps = blocksOf(mBlocks["model-format.md"], "bytes");
    ASSERT_EQ(dumps.size(), 1u);
    const std::string clip = mFolder.read(argumentOf(dumps[0]));
    EXPECT_EQ(Bytes(clip.begin(), clip.end()), dumpedBytes(dumps[0].text));
}

TEST_F(DocSamplesGLTest, TheHostShowsTheProviderImageThemeColourAndClipOfTheFirstScene) {
    runCommands("model-format.md");
    runCommands("embedding.md");
    const Frame frame = readPpm(mFolder.path("frame.ppm"));
    ASSERT_EQ(frame.width, kDisplaySize);
    ASSERT_EQ(frame.height, kDisplaySize);
    keepFrame(frame, "first_scene");

    // Eight pixels a unit, with the origin in the middle; the panel spans x -3 to -1, y 1 to 3.
    const Pixel background = {32, 32, 32, 255};
    expectNear(frame.at(48, 32), {0, 0, 128, 255}, "the square, moved to x = 2 and recoloured");
    expectNear(frame.at(28, 32), background, "where the square stood");
    expectNear(frame.at(16, 22), {0, 255, 0, 255},
               "the bottom of the panel: the image's first row");
    expectNear(frame.at(16, 10), {255, 255, 255, 255}, "the top of the panel");
    expectNear(frame.at(4, 60), background, "a corner");
}

TEST_F(DocSamplesGLTest, TheFirstAndTheFullerSceneDoWhatTheGuideSays) {
    runCommands("model-format.md");
    addPhotos();

    ASSERT_EQ(loadSaved("scene.xml"), dorv_OK) << lastError();
    tick(2);
    send(kGestureClick, 4, 60);
    tickUntilIdle();
    EXPECT_EQ(worldPosition(7)[0], 0.0f) << "a click beside the square";
    send(kGestureClick, kMiddle, kMiddle);
    tickUntilIdle();
    EXPECT_NEAR(worldPosition(7)[0], 2.0f, 1e-4f);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 0", "flow 1"}));

    ASSERT_EQ(loadSaved("fuller.xml"), dorv_OK) << lastError();
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"ready=ball"});
    for (const auto& expected :
         {std::vector<std::string>{"flow 1", "slid"}, std::vector<std::string>{}}) {
        send(kGestureFlickLeft);
        tickUntilIdle();
        EXPECT_EQ(takeCalls(), expected);
    }
    EXPECT_NEAR(worldPosition(7)[0], 2.0f, 1e-4f);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// A 2d element counts the image's rows from its first, which is at the bottom of the panel; of the
// elements that a click hits, the first in the file takes it.
TEST_F(DocSamplesGLTest, ATwoDimensionalElementCountsRowsUpAndTheFirstElementHitWins) {
    runCommands("model-format.md");
    addPhotos();
    std::string scene = mFolder.read("scene.xml");
    scene.replace(scene.find("<trigger type=\"CLICK\">") + 22, 0,
                  R"(<element type="2d" mesh_id="8" x="0" y="0" width="4" height="1">
                       <action type="send_event" name="first row"/></element>
                     <element type="3d" id_list="8"><action type="send_event" name="panel"/>
                     </element>)");
    mFolder.write("rows.xml", scene);
    ASSERT_EQ(loadSaved("rows.xml"), dorv_OK) << lastError();
    tick(2);
    // The panel covers pixels 8 to 24 across and down; each of its four rows is 4 pixels high.
    for (const auto& [y, expected] : {std::pair{22, std::vector<std::string>{"first row"}},
                                      std::pair{10, std::vector<std::string>{"panel"}}}) {
        send(kGestureClick, 16, y);
        tickUntilIdle();
        EXPECT_EQ(takeCalls(), expected) << "at y = " << y;
    }
}

// A plain appearance draws nothing under the player, and a sampler not named "tex_0" never gets
// the provider's image; neither is logged.
TEST_F(DocSamplesGLTest, OnlyTheShadersOfTheModelGuideShowWhatTheSceneGives) {
    addCamera();
    AppearanceRecord plain;
    plain.material = mModel.add(MaterialRecord());
    const auto add = [&](int id, RecordIndex appearance, const Float3& position) {
        MeshRecord mesh = addGeometry(mModel, quadShape(2, 2), appearance);
        mesh.userId = id;
        mesh.translation = position;
        mModel.add(mesh);
    };
    add(7, mModel.add(plain), {-2, 2, 0});
    add(8, addTexturedShader(mModel, addTexture(mModel, "white.8888", 4, 4)), {2, 2, 0});
    mFolder.write("blue.8888", Bytes{0, 0, 255, 255});
    add(9, addFaceShader(mModel, addTexture(mModel, "blue.8888", 1, 1), 90), {-2, -2, 0});
    add(10, addFaceShader(mModel, addTexture(mModel, "blue.8888", 1, 1), 100), {2, -2, 0});
    add(11, addColorShader(mModel, {1, 0, 0, 1}, 110), {0, 0, 0});
    saveModel();
    mFolder.write("items.xml", R"(<data><items>
  <item static="1" mesh_list="8" dp_name="photos"><layout geometry_id="8" field_index="0"
      image_width="4" image_height="4" image_format="e8888"/></item>
  <item static="1" mesh_list="10" dp_name="photos"><layout geometry_id="10" field_index="0"
      image_width="4" image_height="4" image_format="e8888"/></item>
</items></data>)");
    mFolder.write("themes.xml", R"(<scene_themes><theme name="blue">
  <material><diffuse a="255" r="255" g="0" b="255"/><mesh id="11" sub="0"/></material>
  <background a="255" r="32" g="32" b="32"/>
</theme></scene_themes>)");
    addPhotos();
    SceneFile scene;
    scene.attributes = R"(items_layout_file="./items.xml" themes_file_name="themes.xml"
                          background_3d_enabled="1")";
    ASSERT_EQ(load(scene), dorv_OK) << lastError();
    ASSERT_EQ(DORV_SetTheme(mPlayer, "blue"), dorv_OK) << lastError();
    tick(3);
    saveFrame("what_draws");

    ASSERT_EQ(pixelAt(1, 1), (Pixel{32, 32, 32, 255})) << "the background";
    EXPECT_EQ(pixelAt(16, 48), (Pixel{32, 32, 32, 255})) << "the plain appearance";
    EXPECT_EQ(pixelAt(48, 48), (Pixel{255, 255, 255, 255})) << "the sampler u_texture";
    EXPECT_EQ(pixelAt(16, 16), (Pixel{0, 0, 255, 255})) << "a face shader without an image";
    EXPECT_EQ(pixelAt(48, 16), (Pixel{0, 255, 0, 255})) << "a face shader with the image";
    EXPECT_EQ(pixelAt(kMiddle, kMiddle), (Pixel{255, 0, 255, 255})) << "the themed colour shader";
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

/// Each mistake of the guide's table, made in its first scene.
TEST_F(DocSamplesGLTest, TheMistakesOfTheTableFailTheLoadOrAreLoggedAndDropped) {
    runCommands("model-format.md");
    addPhotos();
    const std::string scene = mFolder.read("scene.xml");
    const std::string items = mFolder.read("items.xml");
    struct Mistake {
        const char* what;
        std::string from;
        std::string to;
        bool inItems;
        dorv_Result preload;
        const char* logged;
    };
    const Mistake mistakes[] = {
        {"no scene file", "", "", false, dorv_XML_LOAD_FILE_ERROR, "vexo_XML_LOAD_FILE_ERROR"},
        {"no model name", "scene_name=\"./ball.my\"", "", false, dorv_XML_ATT_NOT_VALID,
         "dorv_XML_ATT_NOT_VALID: An XML attribute <scene_name> in node <scene> is not valid."},
        {"no camera type", "main_camera_type=\"built_in_camera\"", "", false,
         dorv_XML_ATT_NOT_VALID, "<main_camera_type> in node <scene> is not valid."},
        {"no model file", "./ball.my", "./none.my", false, dorv_VYRN_LOADING_MODEL_ERROR,
         "dorv_VYRN_LOADING_MODEL_ERROR"},
        {"no such camera", "built_in_camera\"", "built_in_camera\" main_camera_id=\"5\"", false,
         dorv_VYRN_CAMERA_OBJECT_NOT_FOUND, "dorv_VYRN_CAMERA_OBJECT_NOT_FOUND"},
        {"no items file", "./items.xml", "./none.xml", false, dorv_XML_LOAD_FILE_ERROR,
         "vexo_XML_LOAD_FILE_ERROR"},
        {"an item without a layout", "<layout", "<nolayout", true, dorv_XML_NODE_NOT_FOUND,
         "dorv_XML_NODE_NOT_FOUND: The XML node <layout> in parent node <item> not found."},
        {"an unknown gesture", "CLICK", "TAP", false, dorv_OK,
         "The value <TAP> of XML attribute <type> in node <trigger> is not of type <Gesture>."},
        {"an unknown element", "type=\"3d\"", "type=\"4d\"", false, dorv_OK,
         "The value <4d> of XML attribute <type> in node <element> is not of type <Element>."},
        {"an unknown action", "type=\"animation\"", "type=\"animate\"", false, dorv_OK,
         "dorv_ELEMENT_HAS_NO_ACTION: The element <3d> has no valid actions."},
        {"a missing attribute", "name=\"ball_slide.clp\"", "", false, dorv_OK,
         "dorv_XML_ATT_NOT_FOUND: The XML attribute <name> in node <action> of type <animation> "
         "not found."},
        {"an unknown clip", "ball_slide.clp", "none.clp", false, dorv_OK,
         "dorv_VYRN_LOADING_CLIP_ERROR: Failure in loading of animation clip from file name "
         "<none.clp>."},
        {"an unknown provider", "photos", "albums", true, dorv_OK,
         "dorv_DATA_PROVIDER_NOT_FOUND: The data provider <albums> does not exist."},
        {"a layout without its mesh", "geometry_id=\"8\"", "", true, dorv_OK,
         "dorv_XML_ATT_NOT_FOUND: The XML attribute <geometry_id> in node <layout>"},
        {"a layout naming no mesh", "geometry_id=\"8\"", "geometry_id=\"99\"", true, dorv_OK,
         nullptr},
        {"an element naming no mesh", "id_list=\"7\"", "id_list=\"99\"", false, dorv_OK,
         "MeshID <99> not found"},
        {"no themes file", "themes.xml", "none.xml", false, dorv_OK, nullptr},
    };
    int index = 0;
    for (const Mistake& mistake : mistakes) {
        SCOPED_TRACE(mistake.what);
        const std::string name = "mistake" + std::to_string(index++);
        std::string changed = mistake.inItems ? items : scene;
        if (const size_t at = changed.find(mistake.from); !mistake.from.empty()) {
            ASSERT_NE(at, std::string::npos);
            changed.replace(at, mistake.from.size(), mistake.to);
        }
        std::string itemsName = "items.xml";
        if (mistake.inItems) {
            itemsName = name + "_items.xml";
            mFolder.write(itemsName, changed);
            changed = scene;
            changed.replace(changed.find("items.xml"), 9, itemsName);
        }
        if (!mistake.from.empty() || mistake.inItems) {
            mFolder.write(name + ".xml", changed);
        }
        mLog.clear();
        const std::string path = mFolder.path(name + ".xml");
        EXPECT_EQ(DORV_PreloadScene(mPlayer, path.c_str(), mFolder.path().c_str()),
                  mistake.preload);
        const dorv_Result loaded = loadSaved(name + ".xml");
        EXPECT_EQ(loaded, mistake.preload == dorv_OK ? dorv_OK : dorv_SCENE_NOT_FOUND);
        if (loaded == dorv_OK) {
            tick(2);
            send(kGestureClick, kMiddle, kMiddle);
            tickUntilIdle();
            DORV_UnloadScene(mPlayer);
        }
        if (mistake.logged != nullptr) {
            EXPECT_TRUE(mLog.contains(mistake.logged)) << testing::PrintToString(errors());
        } else {
            EXPECT_EQ(errors(), std::vector<std::string>{});
        }
    }
}

/// The mistakes of the table that no error line shows, and what does show them.
TEST_F(DocSamplesGLTest, TheQuietMistakesOfTheTableShowWhereTheTableSays) {
    runCommands("model-format.md");
    static int noSceneReports = 0;
    DORV_RegisterFlowEvent(
        mPlayer,
        [](void*, dorv_ActionEvent code, void*) { noSceneReports += code == kFlowNoActiveScene; },
        nullptr);
    // A provider that takes every request and never answers it.
    mPhotos.mRecord.GetImageDataAsync = [](vexo_int32, vexo_int32, vexo_int32*, vexo_int32*,
                                           dorv_ImageFormat, vexo_uint8* buffer,
                                           dorv_ImageReadyFunction, void*, void*) {
        return vexo_uint32{buffer != nullptr ? 7u : 0u};
    };
    addPhotos();
    std::string scene = mFolder.read("scene.xml");
    scene.replace(scene.find("ball_slide.clp"), 14, "none.clp");
    mFolder.write("quiet.xml", scene);
    ASSERT_EQ(loadSaved("quiet.xml"), dorv_OK);
    tick(2);
    for (int click = 0; click < 2; ++click) {
        send(kGestureClick, kMiddle, kMiddle);
        tickUntilIdle();
    }
    // The clip is named once, at the load; its later starts fail without a line.
    EXPECT_EQ(mLog.count("dorv_VYRN_LOADING_CLIP_ERROR"), 1u);
    EXPECT_EQ(errors().size(), 1u) << testing::PrintToString(errors());
    EXPECT_EQ(DORV_GetActivityState(mPlayer), kActivityIdle);
    expectNear(pixelAt(16, 48), {128, 128, 128, 255}, "the panel waiting for its image");
    ASSERT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);

    // A model image that cannot be read is told only below warning priority.
    std::remove(mFolder.path("grey.8888").c_str());
    mLog.clear();
    ASSERT_EQ(loadSaved("scene.xml"), dorv_OK);
    tick(2);
    EXPECT_EQ(errors(), std::vector<std::string>{});
    bool toldBelowWarning = false;
    for (const LogCapture::Line& line : mLog.lines()) {
        toldBelowWarning |= line.text.find("grey.8888 couldn't be read") != std::string::npos &&
                            line.priority < ANDROID_LOG_WARN;
    }
    EXPECT_TRUE(toldBelowWarning) << testing::PrintToString(mLog.texts());
    ASSERT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    tick(1);

    // With no scene, every tick reports flow event 18, and input is taken and dropped.
    EXPECT_EQ(loadSaved("none.xml"), dorv_SCENE_NOT_FOUND);
    noSceneReports = 0;
    dorv_Event click;
    click.gesture = kGestureClick;
    EXPECT_EQ(DORV_HandleEvent(mPlayer, click), dorv_OK);
    tick(3);
    EXPECT_EQ(noSceneReports, 3);
}

} // namespace
