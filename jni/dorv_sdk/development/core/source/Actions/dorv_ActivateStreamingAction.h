#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_Pool.h"
#include "Actions/dorv_SceneShare.h"
#include "Actions/dorv_TickedAction.h"

class dorv_ActivateStreamingAction;
class dorv_IStreamable;

/// By geometry id, the action that switched streaming on. It stays here, even once it has finished,
/// until another action switches streaming off.
using dorv_RunningStreamsPool = dorv_Pool<int, dorv_ActivateStreamingAction>;

/// Switches a face's streaming on or off. The action that switches it on goes on running, and has
/// the face ask for a new image at every tick.
class dorv_ActivateStreamingAction
    : public dorv_ConcreteAction<dorv_ActivateStreamingAction, dorv_TickedAction> {
public:
    static constexpr const char* kType = "activate_streaming";

    dorv_ActivateStreamingAction() = default;
    dorv_ActivateStreamingAction(const dorv_ActivateStreamingAction&) = default;
    dorv_ActivateStreamingAction& operator=(const dorv_ActivateStreamingAction&) = default;
    ~dorv_ActivateStreamingAction() override { LeavePool(); }

    dorv_Result Deserialize(vexo_IxNode* node) override;
    void Init() override;
    bool DryRun() const override { return FindStreamable() != nullptr; }
    /// dorv_ERROR for a geometry without a face.
    dorv_Result Start() override;
    dorv_Result Tick(vexo_time_t now, vexo_time_t delta) override;
    /// Both report the end even when the action was not running.
    void Abort() override { Finish(); }
    void Finish() override;
    void ReleaseResources() override;

private:
    dorv_IStreamable* FindStreamable() const;
    void SwitchStreaming(dorv_IStreamable& streamable);
    void LeavePool();
    dorv_StreamingEventData MakeRecord() const { return {mGeometryId, mActivate}; }

    bool mActivate = false;
    int mGeometryId = -1;
    dorv_SceneShare<dorv_RunningStreamsPool> mPool;
};
