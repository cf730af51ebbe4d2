/*
 * Holds the display size and the viewport, and tells the registered observers when the viewport is
 * set. A new display size goes through SetViewPort, so observers hear of both by one route.
 */
#include "Player/dorv_DisplayState.h"

#include <algorithm>

#include "Player/dorv_DisplayStateObserver.h"

void dorv_DisplayState::SetDisplaySize(unsigned long width, unsigned long height) {
    // Clamped so that the casts below cannot turn negative: 3000000000 becomes 2147483647.
    mWidth = std::min<unsigned long>(width, INT32_MAX);
    mHeight = std::min<unsigned long>(height, INT32_MAX);
    SetViewPort(0, 0, static_cast<vexo_int32>(mWidth), static_cast<vexo_int32>(mHeight));
}

void dorv_DisplayState::SetViewPort(vexo_int32 x, vexo_int32 y, vexo_int32 width,
                                    vexo_int32 height) {
    mViewPort = {x, y, width, height};
    for (dorv_DisplayStateObserver* observer : mObservers) {
        observer->OnViewPortChanged(mWidth, mHeight, mViewPort);
    }
}

void dorv_DisplayState::RegisterObserver(dorv_DisplayStateObserver* observer) {
    // An observer is listed at most once, so a single UnregisterObserver is enough to remove it.
    if (observer != nullptr && !mObservers.contains(observer)) {
        mObservers.push_back(observer);
    }
}

void dorv_DisplayState::UnregisterObserver(dorv_DisplayStateObserver* observer) {
    mObservers.remove(observer);
}
