#pragma once

#include "Core/VyrnStl_Vector.h"
#include "Render/VyrnNodeIndex.h"
#include "Render/VyrnRenderTypes.h"

class VyrnGraphics3D;
class VyrnNode;
class VyrnTransform;
class VyrnVisitor;

/// One filing of a node: where it stands in the frame's drawing order.
class VyrnSortedNode : public VyrnAllocated {
public:
    VyrnSortedNode(VyrnNode* node, const VyrnTransform* transform)
        : mNode(node), mTransform(transform) {}
    virtual ~VyrnSortedNode() = default;

    virtual void draw(int32_t layer, VyrnVisitor* visitor, int32_t pass);

    /// The squared distance to the camera.
    float mDistance = 0.0f;
    /// The GL texture of the node's first texture unit in this layer.
    int32_t mTextureKey = 0;
    VyrnNode* mNode;
    /// Null for the node's own world transform.
    const VyrnTransform* mTransform;
};

/// The nodes of one layer that share a scope mask. It culls, sorts and draws them: every opaque
/// entry before every transparent one. An index finds a node's entries, so that filing, updating
/// and removing a node cost the same however many the scope holds; a removed entry leaves a gap
/// in its array until the array is next culled, or until gaps make up half of it. A visible
/// array that lost an entry is culled again at the next pass; while it is drawn, the entry that
/// a callback removes is skipped.
class VyrnScope : public VyrnAllocated {
public:
    using Entries = VyrnStl_Vector<VyrnSortedNode*>;

    explicit VyrnScope(int32_t mask);
    virtual ~VyrnScope();

    int32_t getMask() const { return mMask; }
    /// The entries that the last pass drew, in order; one that a callback removed meanwhile is
    /// null until the next pass.
    const Entries& getVisibleOpaque() const { return mVisibleOpaque; }
    const Entries& getVisibleTransparent() const { return mVisibleTransparent; }

    void addRenderObject(VyrnNode* node, const VyrnTransform* transform);
    void updateRenderObject(VyrnNode* node, const VyrnTransform* transform);
    /// True when an entry was removed.
    bool removeRenderObject(VyrnNode* node);

    /// False when a callback dropped the render lists, which ends the pass at once.
    bool render(bool changed, int32_t layer);
    void cullSortOpaque(bool changed, int32_t layer);
    void cullSortTransparent(bool changed);
    /// Measures the entry's distance; false when it lies outside the frustum.
    bool cullNode(VyrnSortedNode& entry);

    // Inclusive ranges of the visible arrays.
    void quicksortOpaqueByDistance(int32_t first, int32_t last);
    void quicksortOpaqueByDistanceBackToFront(int32_t first, int32_t last);
    void quicksortOpaqueByTex(int32_t first, int32_t last);
    void quicksortTransparent(int32_t first, int32_t last);
    static void swapPointers(VyrnSortedNode** a, VyrnSortedNode** b);

private:
    /// Which of the node index's positions and counts an array's are.
    enum Kind : uint32_t { kOpaque = 0, kTransparent = 1 };

    /// `same` tells keys of one value apart from keys that only neither go before the other.
    template <typename Before, typename Same>
    static void quicksort(Entries& entries, int32_t first, int32_t last, Before before, Same same);
    void addEntry(Kind kind, VyrnNode* node, const VyrnTransform* transform);
    /// Visits the node's entries of one array, in order, with their positions.
    template <typename Visit>
    void forEachEntry(Kind kind, const VyrnNodeIndex::Place& place, Visit visit);
    bool removeEntries(Kind kind, VyrnNode* node);
    /// Takes a removed entry out of the visible array that borrows it.
    void forgetVisible(Kind kind, const VyrnSortedNode* entry);
    /// Closes the gaps, keeping the order of the rest.
    void compact(Kind kind);
    Entries& all(Kind kind) { return kind == kOpaque ? mAllOpaque : mAllTransparent; }
    Entries& visible(Kind kind) { return kind == kOpaque ? mVisibleOpaque : mVisibleTransparent; }
    bool drawEntries(const Entries& entries, int32_t layer, eRenderFilter pass);
    /// Drawing takes the entries in sorted order, far apart in memory, and its first read of a
    /// node would wait for the entry that names it. While the entry at `drawing` is drawn, this
    /// asks for an entry further on and for the node of a nearer one, so that the loads overlap.
    static void prefetchAhead(const Entries& entries, uint32_t drawing);
    /// In entries: enough drawing in between for a load from main memory to arrive.
    static constexpr uint32_t kPrefetchDistance = 4;

    Entries mVisibleTransparent;
    Entries mVisibleOpaque;
    Entries mAllOpaque;
    Entries mAllTransparent;
    bool mTransparentChanged = false;
    bool mOpaqueChanged = false;
    int32_t mMask;
    VyrnGraphics3D* mContext;
    VyrnNodeIndex mIndex;
    /// The removed entries' slots, null, of each array.
    uint32_t mGaps[2] = {};
    /// While a pass draws the visible arrays, a removal leaves a null in them.
    bool mDrawing = false;
};

/// Compares two records by the float in their third word, larger first; for sorts of cities.
int compare_VyrnCitySortedNode(const void* a, const void* b);

/// Owns an array of integers.
class CIntLookup {
public:
    CIntLookup() = default;
    CIntLookup(const CIntLookup&) = delete;
    CIntLookup& operator=(const CIntLookup&) = delete;
    virtual ~CIntLookup() { delete[] mValues; }

private:
    int32_t* mValues = nullptr;
};
