#pragma once

/// Content that can be asked for afresh at every frame.
class dorv_IStreamable {
public:
    virtual ~dorv_IStreamable() = default;

    virtual void UpdateContent() = 0;
    /// While streaming is active, image caches are neither read nor filled.
    virtual void SetStreamingActive(bool active) = 0;
};
