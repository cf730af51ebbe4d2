/*
 * Fades a mesh's diffuse colour from one value to another over a fixed duration. Start saves the
 * mesh's colour and texture blending, registers for ticks and paints the first colour through
 * Tick, which adds up elapsed time and repaints. Abort and Finish reuse Tick with a chosen elapsed
 * time, and the end goes through SetFinished, which restores the saved look if asked and reports
 * to the host.
 */
#include "Actions/dorv_BlendAnimationAction.h"

#include <algorithm>
#include <cstdlib>

#include "Player/dorv_Xml.h"
#include "Scene/dorv_VYRN_Utils.h"
#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

namespace {

constexpr int kAppearance = 0;
constexpr int kTextureUnit = 0;

/// An opaque colour may be written as a negative number or as one above 2^31.
vexo_uint32 readColor(const vexo_IxNode* node, const char* attribute, vexo_uint32 fallback) {
    constexpr int kDecimal = 10;
    const vexo_String text = node->GetAttribute(attribute);
    // Parsing in 64 bits before narrowing gives "-1" and "4294967295" the same colour, 0xFFFFFFFF.
    return text.empty() ? fallback
                        : static_cast<vexo_uint32>(std::strtoll(text.c_str(), nullptr, kDecimal));
}

VyrnTexture2D* textureOf(VyrnMesh* mesh) {
    return dorv_VYRN_Utils::GetTexture2d(mesh, kAppearance, kTextureUnit);
}

void setColor(VyrnMesh* mesh, vexo_uint32 color) {
    dorv_VYRN_Utils::SetMaterialColor(mesh, dorv_VYRN_Utils::kDiffuse, color, kAppearance);
}

} // namespace

vexo_uint32 dorv_BlendAnimationAction::BlendColor(float progress) const {
    vexo_uint32 color = 0;
    for (const int shift : {0, 8, 16, 24}) {
        const int from = static_cast<vexo_uint8>(mFromColor >> shift);
        const int to = static_cast<vexo_uint8>(mToColor >> shift);
        // Signed arithmetic lets a channel fall as well as rise: from 200 to 100 at progress 0.25
        // gives 175.
        const int channel = from + static_cast<int>(static_cast<float>(to - from) * progress);
        color |= vexo_uint32{static_cast<vexo_uint8>(channel)} << shift;
    }
    return color;
}

dorv_Result dorv_BlendAnimationAction::Deserialize(vexo_IxNode* node) {
    DeserializeEventFlags(node);
    // A negative duration counts as 0; cast directly, it would become a huge unsigned one.
    SetDuration_ms(static_cast<vexo_uint32>(std::max(node->GetIntAttribute("duration_ms"), 0)));
    SetBlendingColor(readColor(node, "color_from", mFromColor),
                     readColor(node, "color_to", mToColor));
    SetIsResetOnFinish(dorv_ReadFlag(node, "toReset"));
    return dorv_ReadRequired(node, "mesh", "action", kType, mMeshId);
}

void dorv_BlendAnimationAction::Init() {
    dorv_TickedAction::Init();
    const dorv_MeshTable* meshes = Find(dorv_DATA_MESH_TABLE_ID);
    mMesh = meshes ? meshes->find(mMeshId) : nullptr;
}

dorv_Result dorv_BlendAnimationAction::Start() {
    VEXO_TRACE(kTraceAction);
    // The earlier run must end before the colour is saved below; otherwise a reset would bring
    // back a half-blended colour.
    Abort();
    if (!mMesh) {
        return dorv_NULL_ARGUMENT;
    }
    mRun.savedColor =
        dorv_VYRN_Utils::GetMaterialColor(mMesh, dorv_VYRN_Utils::kDiffuse, kAppearance);
    if (VyrnTexture2D* texture = textureOf(mMesh)) {
        mRun.savedBlending = texture->getBlending();
        texture->setBlending(VyrnTexture2D::kFuncModulate);
    }
    mRun.elapsed = 0;
    RegisterForTick();
    // Running already, so that a host that unloads the scene on hearing of the start hears of the
    // end too; the run is then over.
    dorv_BlendEventData record = MakeRecord();
    SendPreEvent(kFlowBlendStarted, &record);
    return IsFinished() ? dorv_OK : Tick(0, 0);
}

dorv_Result dorv_BlendAnimationAction::Tick(vexo_time_t, vexo_time_t delta) {
    if (!mMesh) {
        SetFinished();
        return dorv_NULL_ARGUMENT;
    }
    UpdateGLChangesObserver();
    // The step is cut to the time left, so elapsed lands exactly on the duration and the equality
    // test below holds. With 490 of 500 ms elapsed, a delta of 16 adds 10.
    mRun.elapsed +=
        static_cast<vexo_uint32>(std::min<vexo_time_t>(delta, mDuration - mRun.elapsed));
    const float progress =
        mDuration == 0 ? 0 : static_cast<float>(mRun.elapsed) / static_cast<float>(mDuration);
    setColor(mMesh, BlendColor(progress));
    if (mRun.elapsed == mDuration) {
        SetFinished();
    }
    return dorv_OK;
}

void dorv_BlendAnimationAction::Abort() {
    if (!IsFinished()) {
        mRun.elapsed = 0;
        // With no time elapsed, this paints the starting colour.
        Tick(0, 0);
        SetFinished();
    }
}

void dorv_BlendAnimationAction::Finish() {
    if (!IsFinished()) {
        // A delta of the full duration is cut to what remains, so this always paints the end of
        // the fade.
        Tick(0, mDuration);
    }
}

void dorv_BlendAnimationAction::ReleaseResources() {
    // Aborting repaints and may restore the mesh, so it must precede clearing the pointer.
    Abort();
    mRun.Reset();
    mMesh = nullptr;
}

void dorv_BlendAnimationAction::SetFinished() {
    // Being registered shows that a run has saved a look to restore, so this test must come before
    // unregistering.
    if (IsRegisteredForTick() && mResetOnFinish && mMesh) {
        RestoreMesh();
    }
    UnregisterForTick();
    dorv_BlendEventData record = MakeRecord();
    SendPostEvent(kFlowBlendFinished, &record);
}

void dorv_BlendAnimationAction::RestoreMesh() const {
    if (VyrnTexture2D* texture = textureOf(mMesh)) {
        texture->setBlending(mRun.savedBlending);
    }
    setColor(mMesh, mRun.savedColor);
}
