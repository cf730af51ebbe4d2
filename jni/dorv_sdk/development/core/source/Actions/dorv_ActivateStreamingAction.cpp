/*
 * Switches streaming for one geometry, and lets the action that switched it on tick until another
 * one switches it off. The two find each other through a shared pool keyed by geometry id: the
 * first enters itself, the second removes that entry and finishes the action it held. Init takes
 * the pool, so it has to run before Start.
 */
#include "Actions/dorv_ActivateStreamingAction.h"

#include "Content/dorv_IStreamable.h"
#include "Content/dorv_StreamableTable.h"
#include "Player/dorv_Errors.h"
#include "Player/dorv_Xml.h"
#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_ActivateStreamingAction::Deserialize(vexo_IxNode* node) {
    DeserializeEventFlags(node);
    const vexo_String operation = node->GetAttribute("operation");
    mActivate = operation == "activate";
    const dorv_Result operationResult = mActivate || operation == "deactivate"
                                            ? dorv_OK
                                            : dorv_FailAttributeNotValid("operation", kType);
    // Read even after a bad operation. When both are wrong, the failure of the id is the one
    // returned.
    const dorv_Result idResult =
        dorv_ReadRequired(node, "geometry_id", kType, "Numeric", mGeometryId);
    return dorv_Failed(idResult) ? idResult : operationResult;
}

void dorv_ActivateStreamingAction::Init() {
    dorv_TickedAction::Init();
    mPool.Take();
}

dorv_Result dorv_ActivateStreamingAction::Start() {
    VEXO_TRACE(kTraceAction);
    dorv_StreamingEventData record = MakeRecord();
    SendPreEvent(kFlowStreamingStarted, &record);

    dorv_IStreamable* streamable = FindStreamable();
    if (streamable) {
        SwitchStreaming(*streamable);
    }
    // An action that is not ticking by now has nothing left to wait for: it switched streaming
    // off, found no face, or found the geometry already in the pool. It ends within Start.
    if (!IsRegisteredForTick()) {
        Finish();
    }
    return streamable ? dorv_OK : dorv_ERROR;
}

dorv_Result dorv_ActivateStreamingAction::Tick(vexo_time_t, vexo_time_t) {
    if (dorv_IStreamable* streamable = FindStreamable()) {
        streamable->UpdateContent();
    }
    return dorv_OK;
}

void dorv_ActivateStreamingAction::Finish() {
    UnregisterForTick();
    dorv_StreamingEventData record = MakeRecord();
    SendPostEvent(kFlowStreamingFinished, &record);
}

void dorv_ActivateStreamingAction::ReleaseResources() {
    LeavePool();
    if (!IsFinished()) {
        Finish();
    }
}

dorv_IStreamable* dorv_ActivateStreamingAction::FindStreamable() const {
    const dorv_StreamableTable* table = Find(dorv_DATA_GEOMETRY_2_STREAMABLE_TABLE_ID);
    return table ? table->Find(mGeometryId) : nullptr;
}

void dorv_ActivateStreamingAction::SwitchStreaming(dorv_IStreamable& streamable) {
    streamable.SetStreamingActive(mActivate);
    dorv_RunningStreamsPool* pool = mPool.Get();
    dorv_ActivateStreamingAction* streaming = pool ? pool->GetData(mGeometryId) : nullptr;
    // With an entry already in the pool this action does not tick as well, so the face is not
    // updated twice in a tick.
    if (mActivate && !streaming) {
        RegisterForTick();
        if (pool) {
            pool->SetData(mGeometryId, this);
        }
    } else if (!mActivate && streaming) {
        // The entry is gone before Finish sends the post event.
        pool->RemoveData(mGeometryId);
        streaming->Finish();
    }
}

void dorv_ActivateStreamingAction::LeavePool() {
    if (dorv_RunningStreamsPool* pool = mPool.Get()) {
        pool->Withdraw(mGeometryId, this);
    }
}
