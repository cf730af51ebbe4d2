/*
 * Keeps one shared record of the globe's angles and zoom frames, made on demand, and folds each
 * angle as it is stored, so sums of many turns stay bounded.
 */
#include "DorvAppState.h"

#include <cmath>

#include "vexo_OS.h"

DorvAppState* DorvAppState::mspInstance = nullptr;

DorvAppState* DorvAppState::Instance() {
    if (mspInstance == nullptr) {
        mspInstance = new DorvAppState();
    }
    VEXO_ASSERT(mspInstance != nullptr);
    return mspInstance;
}

// Clearing the pointer lets the next Instance() start again from zeros; pointers taken earlier
// dangle.
void DorvAppState::ReleaseInstance() {
    delete mspInstance;
    mspInstance = nullptr;
}

DorvAppState::DorvAppState(const DorvAppState& other)
    : mLatitude(other.mLatitude),
      mLongitude(other.mLongitude),
      mZoomAnimFrames(other.mZoomAnimFrames) {
    vexo_assert_msg(__FILE__, __LINE__, 0, "DorvAppState must not be copied");
}

namespace {

constexpr float kFullTurn = 360.0f;

} // namespace

float DorvAppState::Fold(float degrees) {
    // NaN would fail both comparisons below, be stored, and spoil every later added angle.
    if (!std::isfinite(degrees)) {
        return 0.0f;
    }
    // As repeated steps of a full turn would: a value above 360 may land on 360, one below 0 on 0.
    if (degrees > kFullTurn) {
        degrees = std::fmod(degrees, kFullTurn);
        // 725 gives 5, 720 gives 360.
        return degrees == 0.0f ? kFullTurn : degrees;
    }
    if (degrees < 0.0f) {
        degrees = std::fmod(degrees, kFullTurn);
        // -30 gives 330; -360 leaves a negative zero, returned as plain 0.
        return degrees < 0.0f ? degrees + kFullTurn : 0.0f;
    }
    return degrees;
}

void DorvAppState::SetLatitudeAngle(float degrees) {
    mLatitude = Fold(degrees);
}

void DorvAppState::SetLongitudeAngle(float degrees) {
    mLongitude = Fold(degrees);
}
