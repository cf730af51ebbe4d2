#include "Effects/VyrnEffectManager.h"

#include "Effects/VyrnEffect.h"

void VyrnEffectManager::addEffect(VyrnEffect* effect) {
    // An effect may outlive the scene that started it, so its node must not sit in that scene's
    // memory unit.
    EngineUnitScope engineUnit;
    mEffects.push_back(effect);
}

bool VyrnEffectManager::removeEffect(VyrnEffect* effect) {
    EngineUnitScope engineUnit;
    return mEffects.remove(effect);
}

void VyrnEffectManager::preRender(int32_t time) {
    for (VyrnEffect* effect : mEffects) {
        effect->preRender(time);
    }
}

void VyrnEffectManager::postRender(int32_t time) {
    for (VyrnEffect* effect : mEffects) {
        effect->postRender(time);
    }
}

void VyrnEffectManager::handleEvent(int32_t type, int32_t x, int32_t y) {
    for (VyrnEffect* effect : mEffects) {
        effect->handleEvent(type, x, y);
    }
}

void VyrnEffectManager::handleEvent(int32_t type) {
    for (VyrnEffect* effect : mEffects) {
        effect->handleEvent(type);
    }
}
