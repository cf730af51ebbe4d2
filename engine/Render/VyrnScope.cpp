/*
 * Files nodes as entries in an opaque and a transparent array, then culls, sorts and draws them
 * once per pass. Filing, updating and removing touch the full arrays and the index, and raise a
 * changed flag; a pass rebuilds a visible array when its flag or the caller's is set. The visible
 * arrays borrow their entries from the full ones, so an entry has to leave both before it is
 * deleted. Drawing runs node callbacks that may change these lists, which is why removal acts
 * differently during a pass.
 */
#include "Render/VyrnScope.h"

#include <cmath>
#include <cstring>

#include "Appearance/VyrnAppearance.h"
#include "Core/VyrnError.h"
#include "Core/VyrnPrefetch.h"
#include "Geometry/VyrnBoundingSphere.h"
#include "Geometry/VyrnMesh.h"
#include "Image/VyrnTexture2D.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

// Distance along one axis from which the squared distance loses its fraction.
constexpr float kWholeDistance = 255.0f;

bool isMesh(const VyrnNode* node) {
    const Object3DType type = node->getType();
    return type == Object3DType::kMesh || type == Object3DType::kMorphingMesh ||
           type == Object3DType::kSkinnedMesh;
}

/// The texture of unit 0 of the last fixed-function appearance in the layer that has one.
void takeTextureKey(VyrnSortedNode& entry, int32_t layer) {
    // Key 0 puts such nodes ahead of higher texture numbers when sorting by texture.
    if (!isMesh(entry.mNode)) {
        entry.mTextureKey = 0;
        return;
    }
    VyrnMesh* mesh = entry.mNode->getMeshObject();
    for (uint32_t i = 0; mesh && i < mesh->getAppearanceCount(); ++i) {
        VyrnAppearanceBase* base = mesh->getAppearance(i);
        if (!base || base->getType() != Object3DType::kAppearance || base->getLayer() != layer) {
            continue;
        }
        // The loop runs on after a hit, so a later appearance in the layer overwrites the key of
        // an earlier one. The type check above is what makes the cast valid.
        if (VyrnTexture2D* texture = static_cast<VyrnAppearance*>(base)->getTexture(0)) {
            entry.mTextureKey = texture->getTextureNumber();
        }
    }
}

} // namespace

void VyrnSortedNode::draw(int32_t, VyrnVisitor* visitor, int32_t pass) {
    visitor->render(mNode, mTransform, static_cast<int32_t>(pass), kRenderAll);
}

// The reservations are only a head start: a failed one is ignored here, and addEntry copes when
// the array cannot grow later.
VyrnScope::VyrnScope(int32_t mask) : mMask(mask), mContext(VyrnGraphics3D::Instance()) {
    (void)mVisibleTransparent.reserveFirstBlock();
    (void)mVisibleOpaque.reserveFirstBlock();
    (void)mAllOpaque.reserveFirstBlock();
    (void)mAllTransparent.reserveFirstBlock();
}

// Writes to each filed node, so the nodes must still be alive here. Null slots are gaps left by
// removals. The visible arrays own nothing and need no walk.
VyrnScope::~VyrnScope() {
    for (Entries* entries : {&mAllOpaque, &mAllTransparent}) {
        for (VyrnSortedNode* entry : *entries) {
            if (entry) {
                entry->mNode->setInRenderList(false);
                delete entry;
            }
        }
    }
}

// Entry, index place and array slot come into being together or not at all: when one fails, the
// entry is deleted and a place that counts no entries leaves the index again.
void VyrnScope::addEntry(Kind kind, VyrnNode* node, const VyrnTransform* transform) {
    VyrnSortedNode* entry = new VyrnSortedNode(node, transform);
    if (!entry) {
        return;
    }
    Entries& entries = all(kind);
    VyrnNodeIndex::Place* place = mIndex.insert(node);
    if (!place || !entries.push_back(entry)) {
        delete entry;
        if (place && place->count[kOpaque] + place->count[kTransparent] == 0) {
            mIndex.erase(node);
        }
        return;
    }
    // Only the first filing sets the position, as later ones go to higher slots. A node filed at
    // slots 3 and 7 has first 3 and count 2, and a search starts at 3.
    if (place->count[kind]++ == 0) {
        place->first[kind] = entries.size() - 1;
    }
}

void VyrnScope::addRenderObject(VyrnNode* node, const VyrnTransform* transform) {
    if (!node || !node->isRenderable()) {
        return;
    }
    // The two tests are independent: a node that is both transparent and opaque gets an entry in
    // each array and is drawn in both halves of the pass.
    if (node->isTransparent()) {
        addEntry(kTransparent, node, transform);
        mTransparentChanged = true;
    }
    if (node->isOpaque()) {
        addEntry(kOpaque, node, transform);
        mOpaqueChanged = true;
    }
}

template <typename Visit>
void VyrnScope::forEachEntry(Kind kind, const VyrnNodeIndex::Place& place, Visit visit) {
    Entries& entries = all(kind);
    const VyrnNode* node = place.node;
    // Entries filed twice are rare: only then does this look past the first.
    uint32_t left = place.count[kind];
    // Stops as soon as the counted entries are found, so a node filed once costs a single step.
    // This relies on `first` being exact, which compact has to preserve.
    for (uint32_t i = place.first[kind]; left > 0 && i < entries.size(); ++i) {
        if (entries[i] && entries[i]->mNode == node) {
            --left;
            visit(i);
        }
    }
}

void VyrnScope::updateRenderObject(VyrnNode* node, const VyrnTransform* transform) {
    if (!node || !node->isRenderable()) {
        return;
    }
    const Kind kind = node->isTransparent() ? kTransparent : kOpaque;
    if (const VyrnNodeIndex::Place* place = mIndex.find(node)) {
        Entries& entries = all(kind);
        forEachEntry(kind, *place, [&](uint32_t i) { entries[i]->mTransform = transform; });
    }
    (kind == kTransparent ? mTransparentChanged : mOpaqueChanged) = true;
}

// Leaves the index place as it was, with its old count, so the caller must erase the node from the
// index afterwards.
bool VyrnScope::removeEntries(Kind kind, VyrnNode* node) {
    const VyrnNodeIndex::Place* place = mIndex.find(node);
    if (!place || place->count[kind] == 0) {
        return false;
    }
    Entries& entries = all(kind);
    forEachEntry(kind, *place, [&](uint32_t i) {
        // Must precede the delete, since the visible array holds the same pointer.
        forgetVisible(kind, entries[i]);
        delete entries[i];
        entries[i] = nullptr;
        ++mGaps[kind];
    });
    return true;
}

void VyrnScope::forgetVisible(Kind kind, const VyrnSortedNode* entry) {
    Entries& entries = visible(kind);
    if (!mDrawing) {
        // Culled again before the next pass draws, for the array lost an entry.
        entries.clear();
        return;
    }
    // The pass that draws the array goes on with the entries still filed.
    for (uint32_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == entry) {
            entries[i] = nullptr;
        }
    }
}

// Slides the entries down over the gaps. `kept` does not run ahead of `i`, so no unread slot is
// overwritten.
void VyrnScope::compact(Kind kind) {
    if (mGaps[kind] == 0) {
        return;
    }
    Entries& entries = all(kind);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < entries.size(); ++i) {
        VyrnSortedNode* entry = entries[i];
        if (!entry) {
            continue;
        }
        if (i != kept) {
            entries[kept] = entry;
            VyrnNodeIndex::Place* place = mIndex.find(entry->mNode);
            // Only the node's first entry moves the recorded position. With a gap at slot 1 and a
            // node filed at 3 and 7, the entry at 3 goes to 2 and `first` becomes 2; the one at 7
            // then matches nothing and leaves it alone.
            if (place && place->first[kind] == i) {
                place->first[kind] = kept;
            }
        }
        ++kept;
    }
    (void)entries.resize(kept);
    mGaps[kind] = 0;
}

bool VyrnScope::removeRenderObject(VyrnNode* node) {
    const bool transparent = removeEntries(kTransparent, node);
    const bool opaque = removeEntries(kOpaque, node);
    // Comes after both removals, which look the node up, and before compact, which looks up the
    // remaining nodes only.
    mIndex.erase(node);
    for (const Kind kind : {kOpaque, kTransparent}) {
        // With 10 slots, 5 gaps stay and the sixth triggers the closing. Doing this during a pass
        // does not disturb the drawing, which walks the visible array.
        if (2 * mGaps[kind] > all(kind).size()) {
            compact(kind);
        }
    }
    // A removal may raise the flag but must not clear one raised earlier.
    mTransparentChanged = mTransparentChanged || transparent;
    mOpaqueChanged = mOpaqueChanged || opaque;
    return transparent || opaque;
}

// Works in two steps: the frustum test may reject the entry, then the distance used as sort key is
// measured for those that remain.
bool VyrnScope::cullNode(VyrnSortedNode& entry) {
    VyrnNode* node = entry.mNode;
    const bool skipTest = mContext->getProperty(kPropSkipFrustumTest) != 0 && isMesh(node);
    const Object3DType type = node->getType();
    if (type == Object3DType::kSprite3D || type == Object3DType::kParticleEmitter ||
        type == Object3DType::kBillboard) {
        // These types skip the frustum test. Distance 0 places them first in a front-to-back order
        // and last in a back-to-front one.
        entry.mDistance = 0;
        return true;
    }
    VyrnMesh* mesh = node->getMeshObject();
    if (!mesh) {
        entry.mDistance = 0;
        return true;
    }
    VyrnBoundingSphere* volume = mesh->getMeshVolume();
    if (!volume || !volume->isActive()) {
        return true;
    }
    const float* matrix =
        entry.mTransform ? entry.mTransform->elements() : mesh->getWorldTransform().elements();
    if (!skipTest) {
        if (!mesh->inFrustum(matrix, mContext->getProperty(kPropNearCulling) != 0,
                             mContext->getProperty(kPropFarCulling) != 0)) {
            return false;
        }
        if (mContext->getGfxImpl() == kGfxSoftware) {
            mesh->intersectFrustum(matrix);
        }
    }
    float center[3];
    mesh->getCenter(center);
    const float* w = mesh->getWorldTransform().elements();
    float point[4];
    for (int32_t row = 0; row < 4; ++row) {
        // The matrix is stored row by row, with the translation in elements 3, 7 and 11.
        point[row] = w[4 * row] * center[0] + w[4 * row + 1] * center[1] +
                     w[4 * row + 2] * center[2] + w[4 * row + 3];
    }
    // Back from homogeneous coordinates; a zero fourth component would make the division
    // meaningless.
    if (point[3] != 0.0f) {
        for (int32_t i = 0; i < 3; ++i) {
            point[i] /= point[3];
        }
    }
    const Point3D<float> camera =
        VyrnGLRenderState::Instance()->getCameraTransform().getTranslation();
    const float dx = camera.x - point[0];
    const float dy = camera.y - point[1];
    const float dz = camera.z - point[2];
    float distance = dx * dx + dy * dy + dz * dz;
    // Offsets of 3, 4 and 0 give 25 with any fraction kept; an offset of 300.5 on one axis alone
    // gives 90300.25, cut to 90300. The negated form also sends a NaN offset into this branch.
    if (!(std::fabs(dx) < kWholeDistance && std::fabs(dy) < kWholeDistance &&
          std::fabs(dz) < kWholeDistance)) {
        distance = std::trunc(distance);
    }
    entry.mDistance = distance;
    return true;
}

void VyrnScope::cullSortOpaque(bool changed, int32_t layer) {
    if (!changed && !mOpaqueChanged) {
        return;
    }
    // The loop below dereferences every slot, so the gaps have to be closed first.
    compact(kOpaque);
    mVisibleOpaque.clear();
    for (VyrnSortedNode* entry : mAllOpaque) {
        if (cullNode(*entry)) {
            takeTextureKey(*entry, layer);
            (void)mVisibleOpaque.push_back(entry);
        }
        // Leaves the changed flag up, so the next pass culls again; render draws nothing from the
        // partial array while the error is pending.
        if (isErrorPending()) {
            return;
        }
    }
    // Signed, so that an empty array gives -1 and the sorts end at once.
    const int32_t last = static_cast<int32_t>(mVisibleOpaque.size()) - 1;
    // Any other setting keeps the order of filing.
    switch (mContext->getSortOpaqueHuristic()) {
        case kSortFrontToBack: quicksortOpaqueByDistance(0, last); break;
        case kSortBackToFront: quicksortOpaqueByDistanceBackToFront(0, last); break;
        case kSortByTexture: quicksortOpaqueByTex(0, last); break;
        default: break;
    }
    mOpaqueChanged = false;
}

void VyrnScope::cullSortTransparent(bool changed) {
    if (!changed && !mTransparentChanged) {
        return;
    }
    compact(kTransparent);
    mVisibleTransparent.clear();
    for (VyrnSortedNode* entry : mAllTransparent) {
        if (cullNode(*entry)) {
            (void)mVisibleTransparent.push_back(entry);
        }
        if (isErrorPending()) {
            return;
        }
    }
    // Farthest first, whatever the opaque setting, because blending needs what lies behind to be
    // drawn already.
    quicksortTransparent(0, static_cast<int32_t>(mVisibleTransparent.size()) - 1);
    mTransparentChanged = false;
}

// Sorts an inclusive range in place; equal keys may change their relative order. Distances 5 2 9 1
// take 2 as pivot and become 1 2 9 5, after which the right part is sorted to 5 9.
template <typename Before, typename Same>
void VyrnScope::quicksort(Entries& entries, int32_t first, int32_t last, Before before, Same same) {
    while (first < last) {
        swapPointers(&entries[first], &entries[(first + last) / 2]);
        const VyrnSortedNode* pivot = entries[first];
        int32_t divide = first;
        bool allSame = true;
        for (int32_t i = first + 1; i <= last; ++i) {
            allSame = allSame && same(*entries[i], *pivot);
            // Slots from first + 1 to divide hold entries that go before the pivot; those after
            // divide, up to i, do not.
            if (before(*entries[i], *pivot)) {
                ++divide;
                swapPointers(&entries[divide], &entries[i]);
            }
        }
        // Four equal entries a b c d arrive as b a c d after the swap above and leave as b c a d.
        if (allSame) {
            // Each further pass would only move the middle entry to the front and scan the rest
            // in vain, which makes a long run of equal keys cost its square; the moves alone
            // give the same order.
            for (int32_t front = first + 1; front < last; ++front) {
                swapPointers(&entries[front], &entries[(front + last) / 2]);
            }
            return;
        }
        // Puts the pivot in its final slot. The left part recurses, while the right one continues
        // in the loop and uses no further stack.
        swapPointers(&entries[first], &entries[divide]);
        quicksort(entries, first, divide - 1, before, same);
        first = divide + 1;
    }
}

namespace {

// False for NaN, which is neither before nor equal to another key, so such a range is partitioned
// in full.
bool sameDistance(const VyrnSortedNode& a, const VyrnSortedNode& b) {
    return a.mDistance == b.mDistance;
}

} // namespace

void VyrnScope::quicksortOpaqueByDistance(int32_t first, int32_t last) {
    quicksort(
        mVisibleOpaque, first, last,
        [](const VyrnSortedNode& a, const VyrnSortedNode& b) { return a.mDistance < b.mDistance; },
        sameDistance);
}

void VyrnScope::quicksortOpaqueByDistanceBackToFront(int32_t first, int32_t last) {
    quicksort(
        mVisibleOpaque, first, last,
        [](const VyrnSortedNode& a, const VyrnSortedNode& b) { return a.mDistance > b.mDistance; },
        sameDistance);
}

void VyrnScope::quicksortOpaqueByTex(int32_t first, int32_t last) {
    quicksort(
        mVisibleOpaque, first, last,
        [](const VyrnSortedNode& a, const VyrnSortedNode& b) {
            return a.mTextureKey < b.mTextureKey;
        },
        [](const VyrnSortedNode& a, const VyrnSortedNode& b) {
            return a.mTextureKey == b.mTextureKey;
        });
}

void VyrnScope::quicksortTransparent(int32_t first, int32_t last) {
    quicksort(
        mVisibleTransparent, first, last,
        [](const VyrnSortedNode& a, const VyrnSortedNode& b) { return a.mDistance > b.mDistance; },
        sameDistance);
}

void VyrnScope::swapPointers(VyrnSortedNode** a, VyrnSortedNode** b) {
    VyrnSortedNode* kept = *a;
    *a = *b;
    *b = kept;
}

void VyrnScope::prefetchAhead(const Entries& entries, uint32_t drawing) {
    // While slot 10 is drawn, this asks for the entry in slot 18 and the node of slot 14, whose
    // entry was asked for at slot 6. Reading the node dereferences the entry, hence the null test
    // below.
    if (drawing + 2 * kPrefetchDistance < entries.size()) {
        vyrnPrefetch(entries[drawing + 2 * kPrefetchDistance]);
    }
    if (drawing + kPrefetchDistance < entries.size() && entries[drawing + kPrefetchDistance]) {
        entries[drawing + kPrefetchDistance]->mNode->prefetchForDrawing();
    }
}

bool VyrnScope::drawEntries(const Entries& entries, int32_t layer, eRenderFilter pass) {
    VyrnRenderingOrder& order = mContext->getRenderingOrder();
    VyrnVisitor* visitor = mContext->getVisitor();
    const uint32_t resets = order.getResetCount();
    // A callback may take nodes out of this very scope: their entries turn null, and what the
    // entry being drawn holds is copied out first.
    mDrawing = true;
    // Nodes filed by a callback enter the full arrays only and are not drawn before a later cull.
    for (uint32_t i = 0; i < entries.size(); ++i) {
        prefetchAhead(entries, i);
        if (!entries[i]) {
            continue;
        }
        VyrnNode* node = entries[i]->mNode;
        const VyrnTransform* transform = entries[i]->mTransform;
        node->raiseEvent(kEventBeforeDraw);
        // A reset has deleted this scope.
        if (order.getResetCount() != resets) {
            return false;
        }
        if (visitor) {
            visitor->render(node, transform, layer, pass);
        }
        node->raiseEvent(kEventAfterDraw);
        if (order.getResetCount() != resets) {
            return false;
        }
        // Within a frame a node that failed costs only itself.
        if (isErrorPending() && !mContext->setFailureAside()) {
            break;
        }
    }
    mDrawing = false;
    return true;
}

bool VyrnScope::render(bool changed, int32_t layer) {
    {
        // The visible arrays live as long as the scope, whatever unit the frame is drawn in.
        EngineUnitScope engineUnit;
        cullSortOpaque(changed, layer);
        cullSortTransparent(changed);
    }
    // True here means that the lists still stand, not that drawing succeeded; the caller finds the
    // error still pending.
    if (isErrorPending()) {
        return true;
    }
    if (!drawEntries(mVisibleOpaque, layer, kRenderOpaque)) {
        return false;
    }
    if (isErrorPending()) {
        return true;
    }
    return drawEntries(mVisibleTransparent, layer, kRenderTransparent);
}

int compare_VyrnCitySortedNode(const void* a, const void* b) {
    float first;
    float second;
    std::memcpy(&first, static_cast<const uint8_t*>(a) + 2 * sizeof(int32_t), sizeof first);
    std::memcpy(&second, static_cast<const uint8_t*>(b) + 2 * sizeof(int32_t), sizeof second);
    // Negative when the first is larger, as a qsort comparison needs for descending order: 5
    // against 2 gives -1.
    return first > second ? -1 : first < second ? 1 : 0;
}
