#include "Effects/VyrnEffect.h"

#include "Effects/VyrnEffectManager.h"

VyrnEffect::~VyrnEffect() {
    // During shut-down the manager may be gone already, and then there is no list to leave.
    // An effect may have been added more than once, and each entry would be called after this.
    if (VyrnEffectManager* manager = VyrnEffectManager::existing()) {
        while (manager->removeEffect(this)) {
        }
    }
}
