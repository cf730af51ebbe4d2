#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_TickedAction.h"
#include "Actions/dorv_Transient.h"
#include "Image/VyrnTexture2D.h"

/// Fades the diffuse colour of a mesh's first appearance, and lets that colour tint its texture.
class dorv_BlendAnimationAction
    : public dorv_ConcreteAction<dorv_BlendAnimationAction, dorv_TickedAction> {
public:
    static constexpr const char* kType = "blend_animation";

    dorv_BlendAnimationAction() = default;
    dorv_BlendAnimationAction(const dorv_BlendAnimationAction&) = default;
    dorv_BlendAnimationAction& operator=(const dorv_BlendAnimationAction&) = default;
    /// Reports the end, running or not.
    ~dorv_BlendAnimationAction() override { SetFinished(); }

    /// Colours are 0xAARRGGBB.
    void SetBlendingColor(vexo_uint32 from, vexo_uint32 to) {
        mFromColor = from;
        mToColor = to;
    }
    void SetDuration_ms(vexo_uint32 duration) { mDuration = duration; }
    void SetMeshId(int meshId) { mMeshId = meshId; }
    /// Makes the end of a run put back the colour and the texture's blending.
    void SetIsResetOnFinish(bool reset) { mResetOnFinish = reset; }
    /// The colour at a progress from 0 to 1.
    vexo_uint32 BlendColor(float progress) const;

    dorv_Result Deserialize(vexo_IxNode* node) override;
    void Init() override;
    /// dorv_NULL_ARGUMENT when the model has no such mesh.
    dorv_Result Start() override;
    dorv_Result Tick(vexo_time_t now, vexo_time_t delta) override;
    /// Goes back to the first colour.
    void Abort() override;
    /// Goes on to the last colour.
    void Finish() override;
    void ReleaseResources() override;

private:
    static constexpr vexo_uint32 kDefaultColor = 0xFFFFFF;

    struct Run {
        vexo_uint32 elapsed = 0;
        VyrnTexture2D::Blending savedBlending = VyrnTexture2D::kFuncModulate;
        vexo_uint32 savedColor = 0;
    };

    void SetFinished();
    void RestoreMesh() const;
    dorv_BlendEventData MakeRecord() const { return {mFromColor, mToColor, mDuration}; }

    vexo_uint32 mFromColor = kDefaultColor;
    vexo_uint32 mToColor = kDefaultColor;
    vexo_uint32 mDuration = 0;
    int mMeshId = 0;
    bool mResetOnFinish = false;
    /// Found by Init, and kept by a copy; null after a release.
    VyrnMesh* mMesh = nullptr;
    dorv_Transient<Run> mRun;
};
