/*
 * Builds a Java program and runs it in a JVM of its own, so the library is driven through its
 * natives in a child process while this process judges the outcome. The fixture drops its own
 * player and writes the scene first; the test then compiles the classes, starts the host with the
 * scene path and folder as arguments, and checks the exit status and the printed text. Both
 * commands go through one helper, which appends to a string that the caller owns.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/PlayerTest.h"

namespace {

// The scene below repeats ids 10, 20, 21, 200 and 201 as text in its events and items layout, so a
// change here needs the same change there.
constexpr int kRotationNode = 10;
constexpr int kDarkNode = 20;
constexpr int kCityObject = 21;
constexpr int kCityPanel = 200;
constexpr int kMapPanel = 201;

/// Runs a command through the shell; gives its exit status and everything it printed.
int run(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char chunk[4096];
    size_t count = 0;
    // Reading to the end before pclose lets the child write all it has without blocking on a full
    // pipe.
    while ((count = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        output.append(chunk, count);
    }
    const int status = pclose(pipe);
    // pclose gives a wait status, not an exit code: on Linux exit(1) arrives as 256 and is
    // unpacked to 1. An end by signal gives -1, so it can't pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";
}

/// The Java host of tests/globe/java, run against the shipped library with the JVM's JNI checks
/// on. Their warnings go to standard output and leave the exit status at 0, so any of them fails
/// the test too. Exceptions that the library describes and clears are printed, and are no fault.
class HostJvmGLTest : public PlayerTest {
protected:
    HostJvmGLTest() {
        deletePlayer();
        writeScene();
    }

    void writeScene() {
        addCamera();
        GroupRecord rotation;
        rotation.userId = kRotationNode;
        rotation.children = {addPanel(11, {0, 3, 0}, 0.2f), addPanel(12, {0, 0, 3}, 0.2f),
                             addPanel(kCityObject, {3, 0, 0}, 0.2f),
                             addPanel(kDarkNode, {0, -3.5f, 0}, 0.5f)};
        mModel.add(rotation);
        addPanel(kCityPanel, {-2, 0, 1}, 2);
        addPanel(kMapPanel, {2, 0, 1}, 2);
        saveModel();
        mFolder.write("items.xml",
                      "<data><items>"
                      "<item mesh_list=\"200\" dp_name=\"cities\"><layout geometry_id=\"200\" "
                      "field_index=\"0\" field_name=\"0_._._21_._._0_._._5_._._photo\" "
                      "image_format=\"e8888\"/></item>"
                      "<item mesh_list=\"201\" dp_name=\"map\"><layout geometry_id=\"201\" "
                      "field_index=\"0\" image_format=\"e888\"/></item>"
                      "</items></data>");
        SceneFile scene;
        scene.camera = R"(main_camera_type="built_in_camera" main_camera_id="100")";
        scene.attributes = R"(items_layout_file="./items.xml")";
        scene.onEvent("ONLOAD", "<action type=\"sequenced\">" + sendEvent("rotation_node", "10") +
                                    sendEvent("north_node", "11") + sendEvent("front_node", "12") +
                                    sendEvent("camera_id", "100") + sendEvent("dark_node", "20") +
                                    sendEvent("ONLOAD_finished") + "</action>");
        scene.onGesture("CUSTOM4", R"(<action type="refresh_content" force_refresh="1"/>)");
        // The zoom gestures answer with an event alone and play no clip, so this scene needs no
        // animation file.
        scene.onGesture("CUSTOM64", sendEvent("zoom_change", "4"));
        scene.onGesture("CUSTOM69", sendEvent("zoom_change", "4"));
        scene.onGesture("CUSTOM68", sendEvent("zoom_change", "3"));
        scene.onGesture("CUSTOM80", sendEvent("timezone_set", "Asia/Kathmandu"));
        // The zone that an offset of -1 hours selects.
        scene.onGesture("CUSTOM28", sendEvent("timezone_set", "UTC-01:00"));
        mScenePath = saveScene(scene);
    }

    std::string mScenePath;
};

TEST_F(HostJvmGLTest, AHostDrivesTheWholeLifeCycleThroughTheNatives) {
    const std::string source = GLOBE_SOURCE_DIR;
    const std::string java = std::string(GLOBE_JAVA_HOME) + "/bin/";
    const std::string classes = mFolder.path("classes");
    std::string output;
    ASSERT_EQ(run(java + "javac -Xlint:none -d " + shellQuoted(classes) + " " +
                      shellQuoted(source + "/example/com/zorvik/vexo/dorvglobe") + "/*.java " +
                      shellQuoted(source + "/tests/globe/java") + "/*.java",
                  output),
              0)
        << output;

    // These assignments stand in front of the java command, so they hold for that child alone;
    // each part ends in a space to stay apart from what follows.
    std::string environment = "MESA_GLES_VERSION_OVERRIDE=2.0 ";
    if (std::string(GLOBE_PRELOAD).size() > 0) {
        // The JVM catches its own faults with signals, which the sanitizers must leave to it.
        environment += "LD_PRELOAD=" + shellQuoted(GLOBE_PRELOAD) +
                       " ASAN_OPTIONS=detect_leaks=0:handle_segv=0:handle_sigbus=0:"
                       "handle_sigfpe=0:allow_user_segv_handler=1:use_sigaltstack=0 ";
    }
    // run() appends, so the compiler's messages would otherwise be searched along with the host's.
    output.clear();
    const int status =
        run(environment + java + "java -Xcheck:jni -Djava.library.path=" +
                shellQuoted(GLOBE_LIBRARY_PATH) + " -cp " + shellQuoted(classes) +
                " GlobeHostTest " + shellQuoted(mScenePath) + " " + shellQuoted(mFolder.path()),
            output);
    EXPECT_EQ(status, 0) << output;
    // A host that stopped early could still exit with 0, so its closing line is required as well.
    EXPECT_NE(output.find("DONE failures=0"), std::string::npos) << output;
    for (const char* bad : {"WARNING", "FATAL", "ERROR: AddressSanitizer", "runtime error"}) {
        EXPECT_EQ(output.find(bad), std::string::npos) << bad << "\n" << output;
    }
}

} // namespace
