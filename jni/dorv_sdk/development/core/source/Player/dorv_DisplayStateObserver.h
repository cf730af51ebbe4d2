#pragma once

#include "vexo_Types.h"

/// Hears of every change of the viewport, from its construction to its destruction.
class dorv_DisplayStateObserver {
public:
    dorv_DisplayStateObserver();
    dorv_DisplayStateObserver(const dorv_DisplayStateObserver& other);
    dorv_DisplayStateObserver& operator=(const dorv_DisplayStateObserver&) = default;
    virtual ~dorv_DisplayStateObserver();

    /// The host's call comes straight here: no scene's memory unit is current.
    virtual void OnViewPortChanged(unsigned long displayWidth, unsigned long displayHeight,
                                   const vexo_Rect& viewport) = 0;
};
