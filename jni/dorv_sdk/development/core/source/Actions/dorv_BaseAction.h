#pragma once

#include "Actions/dorv_IAction.h"
#include "Player/dorv_Branch.h"

/// What every action has: a repository branch of its own, and the choice of reporting its beginning
/// and its end to the host.
class dorv_BaseAction : public dorv_IAction {
public:
    void Init() override { mBranch.Open(); }
    bool DryRun() const override { return true; }

protected:
    /// Scope-trace categories. That of each kind of action includes kTraceAction.
    static constexpr vexo_uint32 kTraceAction = 0x100000;
    static constexpr vexo_uint32 kTraceClipAction = 0x300000;
    static constexpr vexo_uint32 kTraceSoundAction = 0x500000;
    static constexpr vexo_uint32 kTraceContentAction = 0x900000;
    static constexpr vexo_uint32 kTraceEffectAction = 0x1100000;
    static constexpr vexo_uint32 kTraceRotationAction = 0x2100000;

    template <typename T>
    T* Find(const dorv_DataId<T>& id) const {
        return mBranch.Get(id);
    }
    /// The scene that the action belongs to; null before Init.
    dorv_Scene* GetScene() const { return Find(dorv_DATA_ACTIVE_SCENE_ID); }
    void UpdateGLChangesObserver() const { mBranch.NotifyGLChanges(); }

    /// Reads "preevent" and "postevent", without which the two senders do nothing.
    void DeserializeEventFlags(const vexo_IxNode* node);
    void SendPreEvent(dorv_ActionEvent code, void* record = nullptr) const;
    void SendPostEvent(dorv_ActionEvent code, void* record = nullptr) const;

private:
    void SendFlowEvent(dorv_ActionEvent code, void* record) const;

    dorv_Branch mBranch;
    bool mPreEvent = false;
    bool mPostEvent = false;
};
