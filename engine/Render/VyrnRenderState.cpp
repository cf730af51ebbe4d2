/*
 * Compares each value that is about to be set with the last one noted, so that callers can skip
 * work that would change nothing. The setters here make no GL calls: they update the cache and
 * return whether something is left to apply, while capabilities are switched through the virtual
 * enableState and disableState. Each capability also has a small stack of flags, which saveState
 * pushes and restoreState pops.
 */
#include "Render/VyrnRenderState.h"

#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnMaterial.h"
#include "Appearance/VyrnPolygonMode.h"
#include "Core/VyrnLog.h"

#include <cstdio>

namespace {

// Turns an empty value into -1, so an unknown colour, logged in hex, reads ffffffff.
template <typename T>
int32_t known(const std::optional<T>& value) {
    return value ? static_cast<int32_t>(*value) : -1;
}

int32_t bit(uint8_t mask, uint8_t which) {
    return (mask & which) != 0 ? 1 : 0;
}

} // namespace

// The stacks of saved flags go too, so a flag saved before a reset cannot be restored after it.
void VyrnRenderState::reset() {
    mCache = Cache();
    mView = View();
}

VyrnRenderState::Flag VyrnRenderState::getState(CapabilityStates capability) const {
    return capability < kCapabilityCount ? mCache.capabilities[capability].flag : kUnknown;
}

bool VyrnRenderState::saveState(CapabilityStates capability) {
    if (capability >= kCapabilityCount) {
        return false;
    }
    Capability& state = mCache.capabilities[capability];
    if (state.depth >= kSaveDepth) {
        return false;
    }
    // A refused save pushes nothing. Restore only after a save that returned true, or the pop
    // takes the flag of an outer save.
    state.saved[state.depth++] = state.flag;
    return true;
}

bool VyrnRenderState::restoreState(CapabilityStates capability) {
    if (capability >= kCapabilityCount) {
        return false;
    }
    Capability& state = mCache.capabilities[capability];
    if (state.depth == 0) {
        return false;
    }
    const Flag saved = state.saved[--state.depth];
    if (saved == kEnabled) {
        enableState(capability);
    } else if (saved == kDisabled) {
        disableState(capability);
    }
    // An unknown flag is written back as well: neither call above was made for it, and the cache
    // must not vouch for whatever was set since the save.
    state.flag = saved;
    return true;
}

bool VyrnRenderState::setMaterial(VyrnMaterial* material, float alphaFactor) {
    if (!material) {
        return false;
    }
    // Every property is compared and stored, so the mask names all that differ. After a reset it
    // is 0x3F; when only the shininess differs it is 0x10.
    uint8_t changes = 0;
    changes |=
        update(mCache.ambient, material->getColor(VyrnMaterial::kAmbient)) ? kAmbientChanged : 0;
    changes |=
        update(mCache.specular, material->getColor(VyrnMaterial::kSpecular)) ? kSpecularChanged : 0;
    changes |=
        update(mCache.diffuse, material->getColor(VyrnMaterial::kDiffuse)) ? kDiffuseChanged : 0;
    changes |=
        update(mCache.emissive, material->getColor(VyrnMaterial::kEmissive)) ? kEmissiveChanged : 0;
    changes |= update(mCache.shininess, material->getShininess()) ? kShininessChanged : 0;
    changes |=
        update(mCache.tracking, material->isVertexColorTrackingEnabled()) ? kTrackingChanged : 0;
    mCache.alphaFactor = alphaFactor;
    mCache.materialChanges = changes;
    return changes != 0;
}

bool VyrnRenderState::setPolygonMode(const VyrnPolygonMode* mode) {
    return mode && update(mCache.polygonMode, mode->getProperty().getBits());
}

bool VyrnRenderState::setCompositingMode(VyrnCompositingMode* mode) {
    if (!mode) {
        return false;
    }
    // The mode's own flag is read and cleared before the pointers are compared, so a mode edited
    // in place is reported once more although it is the one already noted.
    const bool changed = mode->isChanged();
    mode->setChanged(false);
    if (mCache.compositingMode == mode && !changed) {
        return false;
    }
    mCache.compositingMode = mode;
    return true;
}

void VyrnRenderState::clearCameraFlags() {
    mView.viewChanged = false;
    mView.projectionChanged = false;
}

void VyrnRenderState::printStatus(const char* title) const {
    const uint8_t mask = mCache.materialChanges;
    VYRN_LOG("%s\n", title ? title : "");
    VYRN_LOG("PM %d\n", known(mCache.polygonMode));
    VYRN_LOG("MAT %x %x %x %x\n", known(mCache.ambient), known(mCache.diffuse),
             known(mCache.emissive), known(mCache.specular));
    VYRN_LOG("VT %d \n", known(mCache.tracking));
    VYRN_LOG("MC %x %d %d %d %d %d %d\n", mask, bit(mask, kAmbientChanged),
             bit(mask, kDiffuseChanged), bit(mask, kEmissiveChanged), bit(mask, kShininessChanged),
             bit(mask, kSpecularChanged), bit(mask, kTrackingChanged));
    VYRN_LOG("MS %d \n", mCache.shininess ? static_cast<int32_t>(*mCache.shininess) : -1);
    VYRN_LOG("MM %d \n", known(mCache.matrixMode));
    VYRN_LOG("BT %d \n", known(mCache.boundTexture));
    VYRN_LOG("CA %d %d \n", mView.projectionChanged ? 1 : 0, mView.viewChanged ? 1 : 0);
    // Four characters per flag are enough: the longest, -1 and its tab, takes three.
    char line[kCapabilityCount * 4 + 1] = {};
    int32_t length = 0;
    for (const Capability& capability : mCache.capabilities) {
        length += std::snprintf(line + length, sizeof line - length, "%d\t", capability.flag);
    }
    VYRN_LOG("%s", line);
    VYRN_LOG("\n%d %d %d %d %d %d\n", known(mCache.colorMask), known(mCache.alphaMask),
             known(mCache.depthMask), known(mCache.depthFunction), known(mCache.clearColor),
             mCache.alphaFactor ? static_cast<int32_t>(*mCache.alphaFactor * 1000.0f) : -1);
}
