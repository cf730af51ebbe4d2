#pragma once

#include "Player/dorv_Singleton.h"
#include "vexo_OldList.h"
#include "vexo_Types.h"

class dorv_DisplayStateObserver;

/// The size of the display and the viewport within it, in pixels.
class dorv_DisplayState : public dorv_Singleton<dorv_DisplayState> {
public:
    /// Also makes the whole display the viewport.
    void SetDisplaySize(unsigned long width, unsigned long height);
    /// Tells the observers, in the order in which they registered.
    void SetViewPort(vexo_int32 x, vexo_int32 y, vexo_int32 width, vexo_int32 height);

    unsigned long GetDisplayWidth() const { return mWidth; }
    unsigned long GetDisplayHeight() const { return mHeight; }
    /// From the bottom-left corner, as GL counts. The origin may be negative and the size 0.
    const vexo_Rect& GetViewPort() const { return mViewPort; }

    void RegisterObserver(dorv_DisplayStateObserver* observer);
    void UnregisterObserver(dorv_DisplayStateObserver* observer);

private:
    unsigned long mWidth = 0;
    unsigned long mHeight = 0;
    vexo_Rect mViewPort{};
    vexo_OldList<dorv_DisplayStateObserver*> mObservers;
};
