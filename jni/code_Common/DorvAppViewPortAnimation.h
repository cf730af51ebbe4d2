#pragma once

#include "DorvApp.h"

class dorv_IInterpolator;

/// Moves the player's viewport from where it is to a target rectangle over a given time, each of
/// its four numbers under its own interpolator. Rectangles are from the display's top-left corner.
class DorvAppViewPortAnimation {
public:
    DorvAppViewPortAnimation() = default;
    virtual ~DorvAppViewPortAnimation();
    DorvAppViewPortAnimation(const DorvAppViewPortAnimation& other);
    DorvAppViewPortAnimation& operator=(const DorvAppViewPortAnimation& other);

    /// An unknown law starts nothing.
    void Start(const vexo_Rect& target, unsigned int durationMs, App_InterpolationType law);
    /// Sets the player's viewport for this moment.
    void Tick();
    /// Stops the animation where it is.
    void SetInitialViewport(vexo_int32 x, vexo_int32 y, vexo_uint32 width, vexo_uint32 height);

    vexo_Rect GetInitialViewport() const;
    vexo_Rect GetCurrentViewport() const;
    bool IsFinished() const { return mFinished; }
    /// Until the first tick after Start.
    bool IsJustStarted() const { return mJustStarted; }

private:
    enum Component { kX, kY, kWidth, kHeight, kComponentCount };

    void DisposeInterpolators();

    vexo_int32 mInitial[kComponentCount] = {0, 0, 0, 0};
    vexo_int32 mCurrent[kComponentCount] = {0, 0, 0, 0};
    dorv_IInterpolator* mInterpolators[kComponentCount] = {nullptr, nullptr, nullptr, nullptr};
    /// The laws move forward; a shrinking component is moved by the mirror of its growth.
    vexo_int32 mDirection[kComponentCount] = {1, 1, 1, 1};
    bool mFinished = true;
    bool mJustStarted = false;
};
