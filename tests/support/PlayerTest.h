#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "ModelWriter/Shapes.h"
#include "Player/DORV.h"
#include "support/LogCapture.h"
#include "support/SteppedClock.h"
#include "support/TempDir.h"

/// A scene file. Attributes and sections are given as XML text.
struct SceneFile {
    /// Attributes of the "scene" element beyond the three below.
    std::string attributes;
    std::string extraGeometry;
    /// Made with `onEvent` and `onGesture`.
    std::string triggers;
    std::string interactions;

    std::string model = "./model.my";
    std::string camera = R"(main_camera_type="built_in_camera")";
    std::string memory = R"(mem_usage="400")";

    /// These two append a trigger.
    SceneFile& onEvent(const std::string& event, const std::string& action);
    /// With an `area` around the action.
    SceneFile& onGesture(const std::string& gesture, const std::string& action);

    std::string xml() const;
};

/// A "trigger" of that type around the elements that it holds.
std::string trigger(const std::string& type, const std::string& elements);
/// An "area" element, which takes the gesture wherever it is, around its conditions and actions.
std::string area(const std::string& contents);

/// The XML of a "send_event" action.
std::string sendEvent(const std::string& name, const std::string& parameter = "");

/// A player, driven through its flat interface, with real files and a stepped clock. It has no GL
/// context and draws nothing, so nothing can be picked either; PlayerGLTest does both.
///
/// The test fails if an engine block leaks or is freed under the wrong memory unit.
class PlayerTest : public testing::Test {
protected:
    static constexpr int kDisplaySize = 64;
    static constexpr int kFrameMs = 20;
    static constexpr int kCameraId = 100;
    /// Of the camera that `addCamera` adds.
    static constexpr int kPixelsPerUnit = 8;
    /// A panel's appearance has the panel's id plus this.
    static constexpr int kAppearanceIdOffset = 1000;

    /// A flow event with a copy of its record, whose text is in `name`.
    struct Flow {
        dorv_ActionEvent code;
        std::string name;
        std::variant<std::monostate, dorv_ClipEventData, dorv_BlendEventData,
                     dorv_StreamingEventData, dorv_EffectEventData, dorv_TouchEffectEventData,
                     dorv_RotationEventData>
            record;
    };

    struct Touch {
        std::string providerId;
        long dataIndex;
        long fieldIndex;
        std::string id;
    };

    PlayerTest();
    ~PlayerTest() override;

    /// The constructor has made one. Providers must outlive it: a fixture that holds some deletes
    /// the player in its own destructor.
    void createPlayer();
    void deletePlayer();

    /// Adds a parallel camera at z = 10 to `mModel`. It looks at the origin, which is the middle of
    /// the display, and sees 8 by 8 units.
    void addCamera();
    /// Adds a square facing the camera to `mModel`. It shows its texture "tex_0", white at first,
    /// times its "material_state.diffuse_color".
    RecordIndex addPanel(int id, const Float3& position = {0, 0, 0}, float size = 2,
                         const Float4& rgba = {1, 1, 1, 1});
    /// The same in any shape, for the caller to place and add.
    MeshRecord makePanel(int id, const ShapeData& shape, const Float4& rgba = {1, 1, 1, 1});
    /// Writes `mModel` and starts an empty one.
    void saveModel(const std::string& name = "model.my");
    /// Writes a clip that moves an object along x from 0 to `distance`, at an even pace.
    void saveSlideClip(const std::string& name, int objectId, int durationMs, float distance);

    /// Files lie in `mFolder`, which is the model and the sound folder too.
    std::string saveScene(const SceneFile& scene, const std::string& name = "scene.xml");
    dorv_Result loadSaved(const std::string& name = "scene.xml");
    dorv_Result load(const SceneFile& scene, const std::string& name = "scene.xml");
    /// Loads the scene and ticks it `ticks` times, the first keeping the time of the load; then
    /// forgets the calls so far. Fails the test when the scene does not load.
    void startScene(const SceneFile& scene, int ticks = 1);

    /// Each tick first moves the clock on.
    void tick(int count = 1, int milliseconds = kFrameMs);
    /// Ticks at least once; fails the test if the scene stays busy. Returns the number of ticks.
    int tickUntilIdle(int limit = 1000);
    /// Queues a gesture for the next tick.
    void send(int gesture, int x = 0, int y = 0);
    void send(const dorv_Event& event);
    /// Sends a gesture with its progress values, one for each row of a layout, and ticks.
    void sendProgress(int gesture, std::vector<long> values);

    dorv_ActivityState activity() const { return DORV_GetActivityState(mPlayer); }
    Float16 worldTransform(int id) const;
    Float3 worldPosition(int id) const;
    static std::string lastError();
    /// Empties `mCalls` and returns what it held.
    std::vector<std::string> takeCalls();

    TempDir mFolder;
    LogCapture mLog;
    ModelFile mModel;
    void* mPlayer = nullptr;
    /// Whether there is a GL context to draw in.
    bool mRenders = false;

    /// Every callback in order: "flow 19" for a flow event, "name" or "name=parameter" for a user
    /// event, "touched" and "rows" for the common events.
    std::vector<std::string> mCalls;
    std::vector<Flow> mFlows;
    std::vector<Touch> mTouches;
    std::vector<std::vector<long>> mRowIds;
    /// Runs inside every callback, with its entry in `mCalls`.
    std::function<void(const std::string&)> mOnCall;

private:
    static void onFlow(void* user, dorv_ActionEvent code, void* record);
    static void onUser(void* user, const char* name, void* parameter);
    static void onCommon(void* user, dorv_CommonEvent code, void* record);
    void noteCall(const std::string& call);
};
