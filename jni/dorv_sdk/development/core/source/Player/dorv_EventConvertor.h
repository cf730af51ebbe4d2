#pragma once

#include "Player/dorv_Singleton.h"
#include "vexo_OldHash.h"
#include "vexo_String.h"

/// Translates between gesture codes and the names that scene files give them.
class dorv_EventConvertor : public dorv_Singleton<dorv_EventConvertor> {
public:
    dorv_EventConvertor() { FillMaps(); }

    /// "unknown" for a code below 1.
    vexo_String Gesture2String(int gesture) const;
    /// kGestureUnknown for an unknown name; case matters.
    int String2Gesture(const vexo_String& name) const;

private:
    void FillMaps();

    vexo_OldHash<int, const char*> mNames;
    vexo_OldHash<vexo_String, int> mGestures;
};
