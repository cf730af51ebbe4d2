#include "Effects/VyrnEffect.h"

#include "Effects/VyrnEffectManager.h"

VyrnEffect::~VyrnEffect() {
    // During shut-down the manager may be gone already, and then there is no list to leave.
    if (VyrnEffectManager* manager = VyrnEffectManager::existing()) {
        manager->removeEffect(this);
    }
}
