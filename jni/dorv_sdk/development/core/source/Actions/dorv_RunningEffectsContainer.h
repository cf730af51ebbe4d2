#pragma once

#include "Actions/dorv_Pool.h"
#include "vexo_String.h"

class VyrnEffect;

/// The full-screen effects that run in one scene, by name. Whoever removes one deletes it.
class dorv_RunningEffectsContainer {
public:
    VyrnEffect* GetEffect(const vexo_String& name) const { return mEffects.GetData(name); }
    void AddEffect(const vexo_String& name, VyrnEffect* effect) { mEffects.SetData(name, effect); }
    void RemoveEffect(const vexo_String& name) { mEffects.RemoveData(name); }

private:
    dorv_Pool<vexo_String, VyrnEffect> mEffects;
};
