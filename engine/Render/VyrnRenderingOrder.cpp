/*
 * Files scene nodes into numbered layers, and within a layer into scopes by mask, then draws them
 * in ascending layer order: negative layers, layer 0, positive layers. Adding, updating or
 * removing a node sets mChanged, which makes the next render sort the layer lists and is handed on
 * to the scopes. Lights are kept apart in mLights, with their transforms at the same indices of
 * mLightTransforms, and are set up anew before each scope that is drawn. A reset requested during
 * a pass only raises mResetCount and mResetPending; the pass sees the new count, stops, and then
 * empties the lists itself.
 */
#include "Render/VyrnRenderingOrder.h"

#include "Appearance/VyrnAppearance.h"
#include "Core/VyrnError.h"
#include "Effects/VyrnBillboard.h"
#include "Effects/VyrnSprite3D.h"
#include "Geometry/VyrnMesh.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnScope.h"
#include "Render/VyrnVisitor.h"
#include "Scene/VyrnLight.h"

namespace {

constexpr int32_t kSortStackSize = 32;

/// Sorts layers by ascending number with a quicksort that keeps its ranges on a stack of its own.
void render_helper(VyrnRenderingOrder::VyrnLayer** layers, int32_t count) {
    struct Range {
        int32_t first;
        int32_t last;
    };
    Range stack[kSortStackSize];
    int32_t top = 0;
    stack[0] = {0, count - 1};
    while (top >= 0) {
        const Range range = stack[top];
        if (range.first >= range.last) {
            --top;
            continue;
        }
        // The last element is the pivot, moved to the front.
        std::swap(layers[range.first], layers[range.last]);
        VyrnRenderingOrder::VyrnLayer* pivot = layers[range.first];
        // Everything from the pivot up to meet is smaller than the pivot. For 5, 9, 3, 7 the pivot
        // 7 goes to the front, giving 7, 9, 3, 5; the loop leaves 7, 3, 5, 9 with meet at 3, and
        // the swap after it gives 5, 3, 7, 9.
        int32_t meet = range.first + 1;
        for (int32_t i = range.first + 1; i <= range.last; ++i) {
            if (VyrnLayer_compareSmall(&layers[i], &pivot) && layers[i] && pivot &&
                layers[i]->getNumber() < pivot->getNumber()) {
                std::swap(layers[i], layers[meet++]);
            }
        }
        std::swap(layers[range.first], layers[meet - 1]);
        // The left part takes the place of the current range and the right part goes on top, so
        // the right is finished first. The pivot at meet - 1 belongs to neither, since it is
        // already in place.
        stack[top] = {range.first, meet - 2};
        if (top + 1 >= kSortStackSize) {
            return;
        }
        stack[++top] = {meet, range.last};
    }
}

} // namespace

bool VyrnLayer_compareSmall(VyrnRenderingOrder::VyrnLayer* const* a,
                            VyrnRenderingOrder::VyrnLayer* const* b) {
    // A null on either side gives true here and in compareBig, so the sort tests for null itself
    // before it reads a number.
    return !*a || !*b || (*a)->getNumber() < (*b)->getNumber();
}

bool VyrnLayer_compareBig(VyrnRenderingOrder::VyrnLayer* const* a,
                          VyrnRenderingOrder::VyrnLayer* const* b) {
    return !*a || !*b || !((*a)->getNumber() < (*b)->getNumber());
}

VyrnRenderingOrder::VyrnLayer::~VyrnLayer() {
    clear();
}

// The mask must match exactly. Only drawing tests for shared bits, so masks 1 and 3 have separate
// scopes even though a camera with mask 1 draws both.
VyrnScope* VyrnRenderingOrder::VyrnLayer::findScope(int32_t mask) const {
    for (VyrnScope* scope : mScopes) {
        if (scope->getMask() == mask) {
            return scope;
        }
    }
    return nullptr;
}

VyrnScope* VyrnRenderingOrder::VyrnLayer::getScope(int32_t mask) {
    if (VyrnScope* scope = findScope(mask)) {
        return scope;
    }
    EngineUnitScope engineUnit;
    VyrnScope* scope = new VyrnScope(mask);
    if (!scope) {
        return nullptr;
    }
    // The scope with mask -1 goes to the front, so within its layer it is drawn before the others.
    // A scope that could not be listed is deleted, since nothing else would own it.
    if (!(mask == -1 ? mScopes.push_front(scope) : mScopes.push_back(scope))) {
        delete scope;
        return nullptr;
    }
    return scope;
}

void VyrnRenderingOrder::VyrnLayer::addNode(VyrnNode* node, const VyrnTransform* transform) {
    if (VyrnScope* scope = getScope(node->getScope())) {
        EngineUnitScope engineUnit;
        scope->addRenderObject(node, transform);
    }
}

// Unlike addNode, this and removeNode create no scope. They look under the node's present mask, so
// a node has to be removed before its mask changes.
void VyrnRenderingOrder::VyrnLayer::updateNode(VyrnNode* node, const VyrnTransform* transform) {
    if (VyrnScope* scope = findScope(node->getScope())) {
        scope->updateRenderObject(node, transform);
    }
}

void VyrnRenderingOrder::VyrnLayer::removeNode(VyrnNode* node) {
    if (VyrnScope* scope = findScope(node->getScope())) {
        EngineUnitScope engineUnit;
        scope->removeRenderObject(node);
    }
}

void VyrnRenderingOrder::VyrnLayer::clear() {
    EngineUnitScope engineUnit;
    mScopes.clearAndDelete();
}

// Drops the list but leaves the scopes alive, so someone else must hold them by then.
void VyrnRenderingOrder::VyrnLayer::clearNoDelete() {
    EngineUnitScope engineUnit;
    mScopes.clear();
}

VyrnRenderingOrder::~VyrnRenderingOrder() {
    destroy();
    EngineUnitScope engineUnit;
    // The transforms are owned here and the lights are not, so only the former are deleted.
    for (VyrnTransform* transform : mLightTransforms) {
        delete transform;
    }
    mLightTransforms.reset();
    mLights.reset();
}

// Layer 0 is a member and needs no search. Others are appended on first use, in no particular
// order until render sorts them; null means that the new layer could not be made or listed.
VyrnRenderingOrder::VyrnLayer* VyrnRenderingOrder::getLayer(int32_t number) {
    if (number == 0) {
        return &mDefaultLayer;
    }
    LayerList& layers = number < 0 ? mNegativeLayers : mPositiveLayers;
    for (VyrnLayer* layer : layers) {
        if (layer && layer->getNumber() == number) {
            return layer;
        }
    }
    EngineUnitScope engineUnit;
    VyrnLayer* layer = new VyrnLayer(number);
    if (layer && !layers.push_back(layer)) {
        delete layer;
        return nullptr;
    }
    return layer;
}

void VyrnRenderingOrder::addNodeToLayer(VyrnNode* node, const VyrnTransform* transform,
                                        int32_t layer) {
    if (VyrnLayer* found = getLayer(layer)) {
        found->addNode(node, transform);
    }
    mChanged = true;
}

bool VyrnRenderingOrder::addMesh(VyrnNode* node, const VyrnTransform* transform) {
    VyrnMesh* mesh = node->getMeshObject();
    if (!mesh) {
        return false;
    }
    bool filed = false;
    for (uint32_t i = 0; i < mesh->getAppearanceCount(); ++i) {
        const VyrnAppearanceBase* appearance = mesh->getAppearance(i);
        if (!appearance) {
            continue;
        }
        bool seen = false;
        // A node is filed once per layer, however many of its appearances share it: appearances in
        // layers 0, 2 and 0 file it in 0 and 2. The scope there receives the whole node, not the
        // single submesh.
        for (uint32_t j = 0; j < i; ++j) {
            const VyrnAppearanceBase* earlier = mesh->getAppearance(j);
            seen = seen || (earlier && earlier->getLayer() == appearance->getLayer());
        }
        if (!seen) {
            addNodeToLayer(node, transform, appearance->getLayer());
        }
        // Set for a repeated layer too; the result is false only when the mesh has no appearance
        // at all.
        filed = true;
    }
    return filed;
}

bool VyrnRenderingOrder::addRenderObject(VyrnNode* node, const VyrnTransform* transform) {
    if (!node) {
        return false;
    }
    mChanged = true;
    switch (node->getType()) {
        case Object3DType::kMesh:
        case Object3DType::kMorphingMesh:
        case Object3DType::kSkinnedMesh: return addMesh(node, transform);
        case Object3DType::kSprite3D: {
            const VyrnAppearanceBase* appearance =
                static_cast<VyrnSprite3D*>(node)->getAppearance();
            if (!appearance) {
                return false;
            }
            addNodeToLayer(node, transform, appearance->getLayer());
            return true;
        }
        case Object3DType::kCurrentMesh: return false;
        case Object3DType::kBillboard: {
            const VyrnShaderAppearance& appearance =
                static_cast<VyrnBillboard*>(node)->getShaderAppearance();
            addNodeToLayer(node, transform, appearance.getLayer());
            return true;
        }
        // Types without an appearance of their own to ask are filed in layer 0.
        default: addNodeToLayer(node, transform, 0); return true;
    }
}

// Visits layer 0 first, which is not the drawing order. Updates and removals go through all layers
// because a mesh can be filed in several.
template <typename Function>
void VyrnRenderingOrder::forEachLayer(Function function) {
    function(mDefaultLayer);
    for (LayerList* layers : {&mNegativeLayers, &mPositiveLayers}) {
        for (VyrnLayer* layer : *layers) {
            if (layer) {
                function(*layer);
            }
        }
    }
}

void VyrnRenderingOrder::updateNodeInAllLayers(VyrnNode* node, const VyrnTransform* transform) {
    forEachLayer([&](VyrnLayer& layer) { layer.updateNode(node, transform); });
}

void VyrnRenderingOrder::removeNodeFromAllLayers(VyrnNode* node) {
    forEachLayer([&](VyrnLayer& layer) { layer.removeNode(node); });
}

void VyrnRenderingOrder::updateRenderObject(VyrnNode* node, const VyrnTransform* transform) {
    if (node) {
        updateNodeInAllLayers(node, transform);
    }
    // Set for a null node too, so such a call merely marks the order as changed.
    mChanged = true;
}

void VyrnRenderingOrder::removeRenderObject(VyrnNode* node) {
    if (!node) {
        return;
    }
    node->setInRenderList(false);
    removeNodeFromAllLayers(node);
    mChanged = true;
}

void VyrnRenderingOrder::resetRenderList() {
    mChanged = true;
    // Raised even when the reset has to wait, because the loops in render and renderLayer compare
    // this count to learn that they must stop.
    ++mResetCount;
    if (mRendering) {
        // The pass is walking the lists: they go when it has stopped.
        mResetPending = true;
        return;
    }
    EngineUnitScope engineUnit;
    for (LayerList* layers : {&mNegativeLayers, &mPositiveLayers}) {
        for (VyrnLayer* layer : *layers) {
            delete layer;
        }
        layers->reset();
    }
    // Layer 0 is emptied rather than deleted, since it is a member.
    mDefaultLayer.clear();
}

void VyrnRenderingOrder::destroy() {
    // With the flag still set, resetRenderList would only note the request and delete nothing.
    mRendering = false;
    resetRenderList();
}

VyrnScope* VyrnRenderingOrder::getDefaultScope() {
    return mDefaultLayer.getScope(-1);
}

void VyrnRenderingOrder::renderLayer(VyrnLayer& layer, int32_t cameraScope) {
    const uint32_t resets = mResetCount;
    for (VyrnScope* scope : layer.getScopes()) {
        // One shared bit is enough: a camera mask of 6 draws a scope of 4 and skips one of 1. The
        // scope of mask -1 is drawn for any camera mask but 0.
        if ((cameraScope & scope->getMask()) != 0) {
            renderLights(scope->getMask());
            // A false result ends this layer only, whereas a changed reset count also ends the
            // loops in render.
            if (!scope->render(mChanged, layer.getNumber()) || mResetCount != resets) {
                return;
            }
        }
        if (isErrorPending()) {
            return;
        }
    }
}

void VyrnRenderingOrder::render(int32_t cameraScope) {
    mRendering = true;
    // Layers 3, -2, 0, 1 and -5 are drawn as -5, -2, 0, 1, 3. Each later stage checks this count
    // first, so that nothing more is drawn from lists that are due to be emptied.
    const uint32_t resets = mResetCount;
    if (!mNegativeLayers.empty() && mChanged) {
        render_helper(mNegativeLayers.data(), static_cast<int32_t>(mNegativeLayers.size()));
    }
    for (uint32_t i = 0; i < mNegativeLayers.size() && mResetCount == resets; ++i) {
        if (mNegativeLayers[i]) {
            renderLayer(*mNegativeLayers[i], cameraScope);
        }
    }
    if (mResetCount == resets) {
        renderLayer(mDefaultLayer, cameraScope);
    }
    if (!mPositiveLayers.empty() && mChanged && mResetCount == resets) {
        render_helper(mPositiveLayers.data(), static_cast<int32_t>(mPositiveLayers.size()));
    }
    for (uint32_t i = 0; i < mPositiveLayers.size() && mResetCount == resets; ++i) {
        if (mPositiveLayers[i]) {
            renderLayer(*mPositiveLayers[i], cameraScope);
        }
    }
    // Both flags are cleared before the delayed reset: it would otherwise postpone itself again,
    // and the mChanged it sets has to last until the next pass.
    mRendering = false;
    mChanged = false;
    if (mResetPending) {
        mResetPending = false;
        resetRenderList();
    }
}

void VyrnRenderingOrder::renderLights(int32_t scope) {
    VyrnGraphics3D* context = VyrnGraphics3D::existing();
    VyrnVisitor* visitor = context ? context->getVisitor() : nullptr;
    if (!visitor) {
        return;
    }
    const uint32_t limit = static_cast<uint32_t>(context->getProperty(kPropMaxLights));
    // The next free light slot, which advances only for lights that are drawn. If the second of
    // three lights is out of scope, the first takes slot 0, slot 1 is turned off, and the third
    // then takes slot 1.
    uint32_t next = 0;
    for (uint32_t j = 0; j < mLights.size() && next < limit; ++j) {
        VyrnLight* light = mLights[j];
        if (light && (light->getScope() & scope) != 0 && light->isRenderingEnabled()) {
            visitor->drawLight(light, mLightTransforms[j], next++);
            mAllLightsOff = false;
        } else {
            visitor->turnLightOff(next);
        }
    }
    // Still true only if no light was drawn now and an earlier call already left the slots off, so
    // the loop below can be skipped.
    if (mAllLightsOff) {
        return;
    }
    for (uint32_t k = next; k < mLightsToSwitchOff; ++k) {
        visitor->turnLightOff(k);
    }
    if (next == 0) {
        mAllLightsOff = true;
    }
}

void VyrnRenderingOrder::resetGraphicsLights() {
    // The transforms stay behind, and setGraphicsLight reuses them for the lights that come next.
    mLights.clear();
    mLightsToSwitchOff = kLightSlots;
    VyrnGraphics3D* context = VyrnGraphics3D::existing();
    if (context && context->getVisitor()) {
        context->getVisitor()->resetLights();
    }
}

void VyrnRenderingOrder::addGraphicsLight(VyrnLight* light, const VyrnTransform* transform) {
    setGraphicsLight(mLights.size(), light, transform);
}

void VyrnRenderingOrder::setGraphicsLight(uint32_t index, VyrnLight* light,
                                          const VyrnTransform* transform) {
    EngineUnitScope engineUnit;
    if (index >= mLights.size() && !mLights.resize(index + 1)) {
        return;
    }
    mLights[index] = light;
    if (light) {
        if (index >= mLightTransforms.size() && !mLightTransforms.resize(index + 1)) {
            // A listed light must have a transform, because renderLights passes it on without a
            // check. The entry is therefore emptied whenever none can be provided.
            mLights[index] = nullptr;
            return;
        }
        if (!mLightTransforms[index]) {
            mLightTransforms[index] = new VyrnTransform;
        }
        if (mLightTransforms[index]) {
            *mLightTransforms[index] = transform ? *transform : VyrnTransform();
        } else {
            mLights[index] = nullptr;
        }
    }
    VyrnGraphics3D* context = VyrnGraphics3D::existing();
    if (context && context->getVisitor()) {
        context->getVisitor()->resetLights();
    }
}

void VyrnRenderingOrder::setLightTransform(VyrnLight* light, const VyrnTransform* transform) {
    bool found = false;
    for (uint32_t i = 0; i < mLights.size(); ++i) {
        if (mLights[i] == light && mLightTransforms[i]) {
            *mLightTransforms[i] = transform ? *transform : VyrnTransform();
            found = true;
        }
    }
    // A light that is not listed yet is appended, so this call can also add one.
    if (!found) {
        addGraphicsLight(light, transform);
    }
}

void VyrnRenderingOrder::removeGraphicsLight(VyrnLight* light) {
    EngineUnitScope engineUnit;
    // Runs backwards, so that a removal shifts only entries already visited and a light listed
    // twice loses both. The transform at the same index goes too, which keeps the two lists in
    // step.
    for (uint32_t i = mLights.size(); i-- > 0;) {
        if (mLights[i] == light) {
            mLights.removeAt(i);
            if (i < mLightTransforms.size()) {
                delete mLightTransforms[i];
                mLightTransforms.removeAt(i);
            }
        }
    }
    VyrnGraphics3D* context = VyrnGraphics3D::existing();
    if (context && context->getVisitor()) {
        context->getVisitor()->resetLights();
    }
}

VyrnLight* VyrnRenderingOrder::getGraphicsLight(uint32_t index, VyrnTransform* transform) const {
    if (index >= mLights.size()) {
        return nullptr;
    }
    // Without a stored transform the caller's is left untouched, so it should be initialised
    // beforehand.
    if (transform && index < mLightTransforms.size() && mLightTransforms[index]) {
        *transform = *mLightTransforms[index];
    }
    return mLights[index];
}

// The pointer is to the stored transform itself, which remains owned here and is deleted when its
// light is removed.
VyrnTransform* VyrnRenderingOrder::getGraphicsLightTransform(uint32_t index) const {
    return index < mLightTransforms.size() ? mLightTransforms[index] : nullptr;
}
