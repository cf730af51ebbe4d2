#include "Actions/dorv_RotationAction.h"

#include <cmath>

#include "Player/dorv_Xml.h"
#include "Scene/VyrnWorld.h"
#include "Scene/dorv_Scene.h"
#include "Scene/dorv_SceneModel.h"
#include "Scene/dorv_TransformationState.h"
#include "Scene/dorv_VYRN_Utils.h"
#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

namespace {

/// A motion planned with infinity or NaN would never end, and would ruin the orientation.
bool isGiven(float value) {
    return value != 0 && std::isfinite(value);
}

} // namespace

dorv_Result dorv_RotationAction::Deserialize(vexo_IxNode* node) {
    DeserializeEventFlags(node);
    mPivot = {node->GetFloatAttribute("pivot_x"), node->GetFloatAttribute("pivot_y"),
              node->GetFloatAttribute("pivot_z")};
    const dorv_Result idResult =
        dorv_ReadRequired(node, "geometry_id", kType, "Numeric", mGeometryId);
    const dorv_Result interruptResult = DeserializeOnInterrupt(node, kType);
    if (dorv_Failed(interruptResult)) {
        return interruptResult;
    }
    return dorv_Failed(idResult) ? idResult : dorv_ReadInterpolator(node, kType, mInterpolator);
}

void dorv_RotationAction::Init() {
    dorv_TickedContinuousAction::Init();
    mObject = dorv_VYRN_Utils::FindTransformable(Find(dorv_DATA_WORLD_3D_ID), mGeometryId);
}

dorv_Result dorv_RotationAction::Start() {
    VEXO_TRACE(kTraceRotationAction);
    Abort();
    if (!DryRun()) {
        return dorv_ERROR;
    }
    const dorv_Scene* scene = GetScene();
    const dorv_Event& event = scene->GetCurrentEvent();
    mRun.state = scene->GetSceneModel()->GetTransformationState(mGeometryId);
    // Without a record of earlier turns, only the scene file's axis can be used.
    mRun.axis = mRun.state ? ChooseAxis(event, *mRun.state) : mPivot;
    if (!isGiven(mRun.axis.Dot(mRun.axis))) {
        mRun.Reset();
        return dorv_ERROR;
    }
    Register();

    const vexo_time_t now = scene->GetCurrentTickTime();
    float velocity = 0;
    if (mRun.state) {
        velocity = isGiven(event.speed) ? event.speed
                                        : mRun.state->GetSpeed(dorv_TransformationState::kRotation);
    }
    mInterpolator->InitByVelocity(velocity);
    if (isGiven(event.angle)) {
        mInterpolator->SetAccurateDistance(event.angle);
    }
    mInterpolator->StartInterpolation(now);

    dorv_RotationEventData record = MakeRecord(static_cast<float>(mInterpolator->GetDistance()));
    SendPreEvent(kFlowRotationStarted, &record);
    return Tick(now, 0);
}

dorv_Result dorv_RotationAction::Tick(vexo_time_t now, vexo_time_t) {
    VEXO_TRACE(kTraceRotationAction);
    if (IsFinished()) {
        return dorv_OK;
    }
    UpdateGLChangesObserver();

    const auto angle = static_cast<float>(mInterpolator->GetDistance_t(now));
    const float step = angle - mRun.angle;
    if (!std::isfinite(step)) {
        Abort();
        return dorv_OK;
    }
    mRun.angle = angle;
    mObject->preRotate(step, mRun.axis.x, mRun.axis.y, mRun.axis.z);
    if (mRun.state) {
        mRun.state->SetRotation(now, step, mRun.axis);
    }
    GetScene()->GetSceneModel()->SetWorldTransformUpdate(true);

    if (mInterpolator->IsMotionStopped_t(now)) {
        Finish();
    }
    return dorv_OK;
}

void dorv_RotationAction::Abort() {
    if (IsFinished()) {
        return;
    }
    Unregister();
    dorv_RotationEventData record = MakeRecord(mRun.angle);
    mRun.Reset();
    SendPostEvent(kFlowRotationFinished, &record);
}

void dorv_RotationAction::ReleaseResources() {
    Abort();
    mObject = nullptr;
}

dorv_MathVector3D dorv_RotationAction::ChooseAxis(const dorv_Event& event,
                                                  const dorv_TransformationState& state) const {
    const dorv_MathVector3D eventPivot{event.pivotX, event.pivotY, event.pivotZ};
    if (!eventPivot.IsZero()) {
        return eventPivot;
    }
    return mPivot.IsZero() ? state.GetRotationPivot() : mPivot;
}

dorv_RotationEventData dorv_RotationAction::MakeRecord(float angle) const {
    return {mRun.axis.x, mRun.axis.y, mRun.axis.z, angle};
}
