/*
 * Drives a player through its C interface for scene tests. A test fills mModel, saves it and a
 * scene's XML into the temporary folder, loads the scene and then ticks it on a stepped clock. The
 * player's callbacks come back through static functions that receive the fixture as their user
 * pointer, and they store copies of the records along with a readable list of calls.
 */
#include "support/PlayerTest.h"

#include <utility>

#include "Render/VyrnGraphics3D.h"
#include "support/PanelShaders.h"
#include "vexo_LastError.h"

namespace {

/// Copies a record, and moves its text, which does not outlive the callback, into `name`.
template <typename Record>
Record copyRecord(void* record, const char* Record::*text, std::string& name) {
    Record copy = *static_cast<Record*>(record);
    // Takes the text while the pointer is still valid and leaves null in the copy, so the kept
    // record has no dangling pointer.
    name = std::exchange(copy.*text, nullptr);
    return copy;
}

} // namespace

std::string trigger(const std::string& type, const std::string& elements) {
    return "<trigger type=\"" + type + "\">" + elements + "</trigger>";
}

std::string area(const std::string& contents) {
    return "<element type=\"area\">" + contents + "</element>";
}

SceneFile& SceneFile::onEvent(const std::string& event, const std::string& action) {
    triggers += trigger(event, action);
    return *this;
}

// Unlike an event's action, a gesture's action is wrapped in an area element and goes under
// interactions.
SceneFile& SceneFile::onGesture(const std::string& gesture, const std::string& action) {
    interactions += trigger(gesture, area(action));
    return *this;
}

// Strings are inserted without escaping, so each part must already be valid XML where it lands.
std::string SceneFile::xml() const {
    return "<dorv><scene scene_name=\"" + model + "\" " + camera + " " + memory + " " + attributes +
           "><extra_geometry>" + extraGeometry + "</extra_geometry></scene><triggers>" + triggers +
           "</triggers><interactions>" + interactions + "</interactions></dorv>";
}

std::string sendEvent(const std::string& name, const std::string& parameter) {
    return "<action type=\"send_event\" name=\"" + name + "\" param=\"" + parameter + "\"/>";
}

PlayerTest::PlayerTest() {
    SteppedClock::reset();
    // The 64 bytes are a white 4 by 4 RGBA texture. Multiplied by white, a panel shows just its
    // own colour.
    mFolder.write("white.8888", Bytes(4 * 4 * 4, 0xFF));
    createPlayer();
}

PlayerTest::~PlayerTest() {
    // Deleted before the log is examined, so that lines written during the deletion are checked
    // too.
    deletePlayer();
    for (const std::string& line : mLog.texts()) {
        const bool leak =
            line.find("Left Memory Calls") != line.npos && line.find("Calls: 0 ") == line.npos;
        EXPECT_FALSE(leak || line.find("not from MU") != line.npos) << line;
    }
}

void PlayerTest::createPlayer() {
    DORV_SetStackTracePrintThreshold_ms(UINT32_MAX);
    mPlayer = DORV_New(nullptr);
    // The callbacks are registered before DORV_Initialize, so events raised during it are recorded
    // as well.
    DORV_RegisterFlowEvent(mPlayer, onFlow, this);
    DORV_RegisterUserEvent(mPlayer, onUser, this);
    DORV_RegisterCommonEvent(mPlayer, onCommon, this);
    EXPECT_EQ(DORV_Initialize(mPlayer), dorv_OK);
    DORV_SetDisplayDimensions(kDisplaySize, kDisplaySize);
}

void PlayerTest::deletePlayer() {
    // mPlayer is already null while DORV_Delete runs, so a callback made then does not find the
    // old pointer there.
    DORV_Delete(std::exchange(mPlayer, nullptr));
}

void PlayerTest::addCamera() {
    CameraRecord camera;
    camera.userId = kCameraId;
    camera.projection = CameraRecord::kParallel;
    // The display's size in scene units, so one unit spans kPixelsPerUnit pixels. The cast keeps
    // the fraction.
    camera.fieldOfView = static_cast<float>(kDisplaySize) / kPixelsPerUnit;
    camera.translation = {0, 0, 10};
    mModel.add(camera);
}

// Adds the texture, appearance and geometry to mModel but not the mesh itself, which the caller
// can still change and must add, as addPanel does. Records refer to each other by the index that
// adding returns, so the parts are added first.
MeshRecord PlayerTest::makePanel(int id, const ShapeData& shape, const Float4& rgba) {
    const RecordIndex texture = addTexture(mModel, "white.8888", 4, 4);
    ShaderAppearanceRecord appearance =
        addShaders(mModel, kPanelVertexSource, kPanelFragmentSource,
                   {UniformEntry::ofTextures("tex_0", {texture}),
                    UniformEntry::ofFloats("material_state.diffuse_color", UniformEntry::kVec4,
                                           {rgba.begin(), rgba.end()})});
    // Keeps the appearance's id apart from the mesh's, so a test can address either one.
    appearance.userId = id + kAppearanceIdOffset;
    appearance.compositingMode = mModel.add(CompositingModeRecord());
    MeshRecord mesh = addGeometry(mModel, shape, mModel.add(appearance));
    mesh.userId = id;
    return mesh;
}

RecordIndex PlayerTest::addPanel(int id, const Float3& position, float size, const Float4& rgba) {
    MeshRecord mesh = makePanel(id, quadShape(size, size), rgba);
    mesh.translation = position;
    return mModel.add(mesh);
}

void PlayerTest::saveModel(const std::string& name) {
    // Leaves mModel empty, so the next model starts afresh and needs its own camera.
    mFolder.write(name, std::exchange(mModel, ModelFile()).bytes());
}

void PlayerTest::saveSlideClip(const std::string& name, int objectId, int durationMs,
                               float distance) {
    // A separate file, so a model being built in mModel is untouched. The two keys run linearly
    // along x: with 1000 ms and a distance of 4, x is 1 at 250 ms.
    ModelFile clip;
    clip.addTrack(
        objectId, AnimationTrackRecord::kTranslation,
        {KeyframeSequenceRecord::kLinear, {{0, {0, 0, 0}}, {durationMs, {distance, 0, 0}}}});
    mFolder.write(name, clip.bytes());
}

std::string PlayerTest::saveScene(const SceneFile& scene, const std::string& name) {
    return mFolder.write(name, scene.xml());
}

dorv_Result PlayerTest::loadSaved(const std::string& name) {
    if (!mRenders) {
        // Keeps the load from setting the renderer up, so that the GL table goes on doing nothing.
        VyrnGraphics3D::Instance()->setProperty(kPropRendererReady, true);
    }
    const std::string folder = mFolder.path();
    return DORV_LoadScene(mPlayer, mFolder.path(name).c_str(), folder.c_str(), folder.c_str());
}

dorv_Result PlayerTest::load(const SceneFile& scene, const std::string& name) {
    saveScene(scene, name);
    return loadSaved(name);
}

void PlayerTest::startScene(const SceneFile& scene, int ticks) {
    // A failed assertion returns from this function only, so the calling test carries on unless it
    // checks for that.
    ASSERT_EQ(load(scene), dorv_OK) << lastError();
    tick(ticks);
    // Drops the calls made while loading, so a test sees only later ones. The flows, touches and
    // row ids stay.
    takeCalls();
}

void PlayerTest::tick(int count, int milliseconds) {
    for (int i = 0; i < count; ++i) {
        // The clock moves first, so the tick already sees the new time.
        SteppedClock::advance(milliseconds);
        EXPECT_EQ(DORV_TimeTick(mPlayer, mRenders), dorv_OK);
    }
}

// Activity is looked at after each tick, so a scene that is idle from the start still gets one and
// returns 1. Reaching the limit while busy records a failure without stopping the test.
int PlayerTest::tickUntilIdle(int limit) {
    for (int ticks = 1; ticks <= limit; ++ticks) {
        tick();
        if (activity() <= kActivityIdle) {
            return ticks;
        }
    }
    ADD_FAILURE() << "The scene is still busy after " << limit << " ticks.";
    return limit;
}

void PlayerTest::send(int gesture, int x, int y) {
    dorv_Event event;
    event.gesture = gesture;
    event.x = x;
    event.y = y;
    send(event);
}

void PlayerTest::send(const dorv_Event& event) {
    EXPECT_EQ(DORV_HandleEvent(mPlayer, event), dorv_OK);
}

// The event holds only a pointer to the values. Taking the vector by value gives it writable
// storage that lasts through the send and the tick.
void PlayerTest::sendProgress(int gesture, std::vector<long> values) {
    dorv_Event event;
    event.gesture = gesture;
    event.progressValues = values.data();
    event.progressCount = static_cast<vexo_uint32>(values.size());
    send(event);
    tick();
}

Float16 PlayerTest::worldTransform(int id) const {
    Float16 matrix{};
    EXPECT_EQ(DORV_GetObjectWorldTransform(mPlayer, id, matrix.data()), dorv_OK);
    return matrix;
}

Float3 PlayerTest::worldPosition(int id) const {
    const Float16 matrix = worldTransform(id);
    // The matrix is stored row by row, so the translation is the fourth entry of each of the first
    // three rows.
    return {matrix[3], matrix[7], matrix[11]};
}

std::string PlayerTest::lastError() {
    return vexo_LastError::Instance().GetLastErrorStr();
}

std::vector<std::string> PlayerTest::takeCalls() {
    return std::exchange(mCalls, {});
}

void PlayerTest::noteCall(const std::string& call) {
    // Stored before the hook runs, so a hook that calls takeCalls gets this call too.
    mCalls.push_back(call);
    if (mOnCall) {
        mOnCall(call);
    }
}

// The code decides which type the record is cast to, so a new code needs its own case; the default
// expects no record at all.
void PlayerTest::onFlow(void* user, dorv_ActionEvent code, void* record) {
    Flow flow{code, "", {}};
    switch (code) {
        case kFlowClipStarted:
        case kFlowClipFinished:
            flow.record = copyRecord(record, &dorv_ClipEventData::clipName, flow.name);
            break;
        case kFlowSceneLoadStarted:
        case kFlowSceneLoadFinished:
        case kFlowSceneRemoved:
            // Only the name is kept for scene events, and flow.record stays as it was initialised.
            flow.name = static_cast<dorv_SceneEventData*>(record)->sceneName;
            break;
        case kFlowBlendStarted:
        case kFlowBlendFinished: flow.record = *static_cast<dorv_BlendEventData*>(record); break;
        case kFlowStreamingStarted:
        case kFlowStreamingFinished:
            flow.record = *static_cast<dorv_StreamingEventData*>(record);
            break;
        case kFlowWaterEffectStarted:
        case kFlowWaterEffectFinished:
            flow.record = copyRecord(record, &dorv_EffectEventData::effectId, flow.name);
            break;
        case kFlowTouchEffectStarted:
        case kFlowTouchEffectFinished:
            flow.record = *static_cast<dorv_TouchEffectEventData*>(record);
            break;
        case kFlowRotationStarted:
        case kFlowRotationFinished:
            flow.record = *static_cast<dorv_RotationEventData*>(record);
            break;
        default: EXPECT_EQ(record, nullptr); break;
    }
    auto* test = static_cast<PlayerTest*>(user);
    // Stored ahead of noteCall, so the mOnCall hook already finds this flow in mFlows.
    test->mFlows.push_back(flow);
    test->noteCall("flow " + std::to_string(code));
}

void PlayerTest::onUser(void* user, const char* name, void* parameter) {
    // The parameter must point to a string, even if an empty one. An event "hit" with "3" is noted
    // as "hit=3", and with an empty parameter as "hit".
    const std::string text = static_cast<const char*>(parameter);
    static_cast<PlayerTest*>(user)->noteCall(text.empty() ? name : name + ("=" + text));
}

void PlayerTest::onCommon(void* user, dorv_CommonEvent code, void* record) {
    auto* test = static_cast<PlayerTest*>(user);
    if (code == kCommonContentTouched) {
        const auto* touch = static_cast<dorv_ContentTouchedEventData*>(record);
        test->mTouches.push_back(
            {touch->providerId, touch->dataIndex, touch->fieldIndex, touch->id});
        test->noteCall("touched");
    } else {
        const auto* rows = static_cast<dorv_RowIdsEventData*>(record);
        // Copies the positions themselves, so the test keeps no pointer into the record.
        test->mRowIds.emplace_back(rows->positions, rows->positions + rows->count);
        test->noteCall("rows");
    }
}
