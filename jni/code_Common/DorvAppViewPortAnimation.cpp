/*
 * Animates a viewport rectangle by measuring, at each tick, how far each changing number has
 * travelled from its starting value. Start creates an interpolator for each number that differs
 * from the target, and Tick adds the signed distances to mInitial, sets the viewport and checks
 * whether all motion has stopped. The last Tick copies mCurrent to mInitial, so that the next
 * Start sets out from there. The object owns its interpolators and returns them to the factory on
 * a new Start or on destruction.
 */
#include "DorvAppViewPortAnimation.h"

#include <cmath>
#include <cstdlib>

#include "Algorithms/dorv_InterpolatorFactory.h"
#include "Core/VyrnNumeric.h"
#include "vexo_OS.h"

namespace {

struct Law {
    const char* type;
    double acceleration;
    float velocity;
};

// Indexed directly by the law, so the rows have to stay in the order of the enumeration, and a new
// law needs a row here and a wider range check in Start.
constexpr Law kLaws[] = {
    {"const_velocity", 0.0, 0.0f},
    {"acceleration", 1.0, 0.0f},
    {"deceleration", 1.0, 10.0f},
};

} // namespace

DorvAppViewPortAnimation::~DorvAppViewPortAnimation() {
    DisposeInterpolators();
}

DorvAppViewPortAnimation::DorvAppViewPortAnimation(const DorvAppViewPortAnimation&) {
    // If the assertion lets execution go on, the new object holds the default member values, so
    // two objects never own the same interpolators.
    vexo_assert_msg(__FILE__, __LINE__, 0, "a viewport animation must not be copied");
}

DorvAppViewPortAnimation& DorvAppViewPortAnimation::operator=(
    const DorvAppViewPortAnimation& other) {
    if (this != &other) {
        vexo_assert_msg(__FILE__, __LINE__, 0, "a viewport animation must not be assigned");
    }
    return *this;
}

void DorvAppViewPortAnimation::DisposeInterpolators() {
    for (dorv_IInterpolator*& interpolator : mInterpolators) {
        dorv_InterpolatorFactory::Instance()->DisposeInterpolator(interpolator);
        interpolator = nullptr;
    }
}

void DorvAppViewPortAnimation::Start(const vexo_Rect& target, unsigned int durationMs,
                                     App_InterpolationType law) {
    DisposeInterpolators();
    // Widths and heights are compared as unsigned numbers, in 64 bits, so that a difference can
    // neither wrap nor lose its sign.
    const int64_t deltas[kComponentCount] = {
        static_cast<int64_t>(target.x) - mInitial[kX],
        static_cast<int64_t>(target.y) - mInitial[kY],
        static_cast<int64_t>(static_cast<vexo_uint32>(target.width)) -
            static_cast<vexo_uint32>(mInitial[kWidth]),
        static_cast<int64_t>(static_cast<vexo_uint32>(target.height)) -
            static_cast<vexo_uint32>(mInitial[kHeight])};
    // The old interpolators are already gone here: after an unknown law, an animation that was
    // running stands still, and the next Tick ends it at mCurrent.
    if (law < kAppConstVelocity || law > kAppDeceleration) {
        vexo_assert_msg(__FILE__, __LINE__, 0, "unknown viewport law %d", law);
        return;
    }
    const Law& settings = kLaws[law];
    const vexo_time_t now = vexo_get_uptime_ms();
    for (int i = 0; i < kComponentCount; ++i) {
        if (deltas[i] == 0) {
            continue;
        }
        dorv_IInterpolator* interpolator =
            dorv_InterpolatorFactory::Instance()->CreateInterpolator(settings.type);
        if (interpolator == nullptr) {
            continue;
        }
        // The interpolator is given the size of the change, and the sign is kept apart. For x from
        // 100 to 40 the direction is -1 and the distance 60; at a distance of 30.7, Tick truncates
        // -30.7 to -30 and sets x to 70.
        mDirection[i] = deltas[i] < 0 ? -1 : 1;
        interpolator->SetEstimatedConstantAcceleration(settings.acceleration);
        interpolator->SetTimeLimit_ms(durationMs);
        interpolator->InitByVelocity(settings.velocity);
        interpolator->SetAccurateDistance(static_cast<double>(std::llabs(deltas[i])));
        interpolator->SetAccurateTime(durationMs);
        interpolator->StartInterpolation(now);
        mInterpolators[i] = interpolator;
    }
    mFinished = false;
    mJustStarted = true;
    // A number without an interpolator is skipped by Tick, so it has to hold its starting value
    // from here on.
    for (int i = 0; i < kComponentCount; ++i) {
        mCurrent[i] = mInitial[i];
    }
}

void DorvAppViewPortAnimation::Tick() {
    // One reading of the clock serves all four numbers and the check for the end, so they all
    // belong to the same moment.
    const vexo_time_t now = vexo_get_uptime_ms();
    mJustStarted = false;
    for (int i = 0; i < kComponentCount; ++i) {
        if (mInterpolators[i] != nullptr) {
            const double distance = mDirection[i] * mInterpolators[i]->GetDistance_t(now);
            mCurrent[i] = saturate(mInitial[i] + std::trunc(distance));
        }
    }
    DORV_SetViewPort(static_cast<vexo_uint32>(mCurrent[kX]), static_cast<vexo_uint32>(mCurrent[kY]),
                     static_cast<vexo_uint32>(mCurrent[kWidth]),
                     static_cast<vexo_uint32>(mCurrent[kHeight]));
    mFinished = true;
    for (const dorv_IInterpolator* interpolator : mInterpolators) {
        if (interpolator != nullptr && !interpolator->IsMotionStopped_t(now)) {
            mFinished = false;
            break;
        }
    }
    if (mFinished) {
        for (int i = 0; i < kComponentCount; ++i) {
            mInitial[i] = mCurrent[i];
        }
    }
}

void DorvAppViewPortAnimation::SetInitialViewport(vexo_int32 x, vexo_int32 y, vexo_uint32 width,
                                                  vexo_uint32 height) {
    mInitial[kX] = x;
    mInitial[kY] = y;
    mInitial[kWidth] = static_cast<vexo_int32>(width);
    mInitial[kHeight] = static_cast<vexo_int32>(height);
    mFinished = true;
    mJustStarted = false;
}

vexo_Rect DorvAppViewPortAnimation::GetInitialViewport() const {
    return {mInitial[kX], mInitial[kY], mInitial[kWidth], mInitial[kHeight]};
}

vexo_Rect DorvAppViewPortAnimation::GetCurrentViewport() const {
    return {mCurrent[kX], mCurrent[kY], mCurrent[kWidth], mCurrent[kHeight]};
}
