#pragma once

#include "Core/VyrnSingleton.h"
#include "Core/VyrnStl_List.h"

class VyrnEffect;

/// Passes every call on to the running effects, in the order of their adding. It does not own them:
/// an effect must be deleted before its memory unit is released.
class VyrnEffectManager : public VyrnSingleton<VyrnEffectManager> {
public:
    /// An effect that is added twice is called twice.
    void addEffect(VyrnEffect* effect);
    /// Removes the first entry of the effect; false when there is none.
    bool removeEffect(VyrnEffect* effect);

    void preRender(int32_t time);
    void postRender(int32_t time);
    void handleEvent(int32_t type, int32_t x, int32_t y);
    void handleEvent(int32_t type);

private:
    VyrnStl_List<VyrnEffect*> mEffects;
};
