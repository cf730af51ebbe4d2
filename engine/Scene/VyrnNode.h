#pragma once

#include "Scene/VyrnNodeLink.h"
#include "Scene/VyrnTransformable.h"

class VyrnBillboard;
class VyrnBoundingVolume;
class VyrnGroup;
class VyrnMesh;
class VyrnNodeUser;
class VyrnRecordReader;
class VyrnRenderingOrder;
class VyrnVisitor;

/// A transformable in a scene graph. In every frame `updateWorldTransform` places it, `preRender`
/// files it into the rendering order or takes it out, and the renderer calls `draw` on those filed.
///
/// The nodes of a tree may be deleted in any order: each unlinks itself.
class VyrnNode : public VyrnTransformable {
public:
    /// What of a reference node an axis is turned towards.
    enum AlignmentTarget : int32_t { kNone = 144, kOrigin, kXAxis, kYAxis, kZAxis };

    static constexpr int32_t kAllScopes = -1;
    /// The deepest tree that a file may describe; the passes over a tree are recursive.
    static constexpr uint32_t kMaxNesting = 1024;

    VyrnNode();
    ~VyrnNode() override;

    VyrnNode* getNodeObject() override { return this; }
    virtual VyrnMesh* getMeshObject() { return nullptr; }
    virtual VyrnGroup* getGroupObject() { return nullptr; }

    /// The group that holds the node or, for a skeleton, its skinned mesh. A world has none.
    VyrnNode* getParent() const { return getType() == Object3DType::kWorld ? nullptr : mHolder; }
    /// Only stores the link: it is for the parent to call, which clears it before it goes. A
    /// holder that reads its node from a record checks its nesting afterwards.
    void setParent(VyrnNode* parent);
    /// Whether a group or a skinned mesh holds the node; unlike getParent, true for a world that
    /// is a child.
    bool isHeld() const { return mHolder != nullptr; }
    VyrnNode* getRoot();
    int32_t getDepth() const;
    /// These two look at all ancestors, but not at the node itself.
    bool isChildOf(const VyrnNode* ancestor) const;
    bool isDescendantOfType(Object3DType type) const;

    /// `user` hears when this node is destroyed. A user is listed once, however often it is added;
    /// false when memory runs out.
    bool addUser(VyrnNodeUser* user);
    void removeUser(VyrnNodeUser* user) { mUsers.remove(user); }

    /// Makes the node follow the world transform of `leader` in place of its parent's.
    void setParentTransform(VyrnNode* leader);
    VyrnNode* getParentTransform() const { return mTransformParent; }

    /// As of the last `updateWorldTransform`, which expects the parent's to be current.
    const VyrnTransform& getWorldTransform() const { return mWorldTransform; }
    /// Asks the processor ahead of drawing for the parts of the node that drawing reads first:
    /// its class and events, its world transform and its frame number. Changes nothing.
    void prefetchForDrawing() const;
    virtual void updateWorldTransform();
    /// Whether the last update computed the world transform anew.
    bool isWorldChanged() const { return mWorldChanged; }
    /// Whether the next update may skip this node, unless its parent moves.
    bool isTransformUpToDate() const { return mUpToDate && mUpToDateRevision == getRevision(); }

    /// The matrix from this node's space into the target's; it needs no world transforms. Fails,
    /// leaving `out` alone, between different trees and when the target's side is singular.
    bool getTransformTo(VyrnNode* target, VyrnTransform* out);

    /// A null reference stands for the node given to `align`. Nothing is checked until then.
    void setAlignment(VyrnNode* zRef, int32_t zTarget, VyrnNode* yRef, int32_t yTarget);
    /// An axis other than kYAxis and kZAxis records kErrBadAlignmentTarget.
    int32_t getAlignmentTarget(int32_t axis) const;
    VyrnNode* getAlignmentReference(int32_t axis) const;
    bool hasAlignment() const { return mHasAlignment; }
    /// Turns the node, and a group's whole subtree. A node that fails keeps its orientation.
    bool align(VyrnNode* reference) { return doAlign(reference ? reference : this); }
    virtual bool doAlign(VyrnNode* reference) { return computeAlignment(reference); }
    bool computeAlignment(VyrnNode* reference);
    /// Carries the origin or axis that `target` names through `transform`; other targets leave
    /// `out` alone.
    static void transformTarget(int32_t target, const VyrnTransform* transform, VyrnVec4* out);

    bool isRenderingEnabled() const { return mRenderingEnabled; }
    virtual void setRenderingEnable(bool enable);
    bool isPickingEnabled() const { return mPickingEnabled; }
    void setPickingEnable(bool enable) { mPickingEnabled = enable; }
    int32_t getScope() const { return mScope; }
    virtual void setScope(int32_t scope);
    float getAlphaFactor() const { return mAlphaFactor; }
    void setAlphaFactor(float alpha) { mAlphaFactor = alpha; }
    /// The alpha factor times those of all ancestors, as of the last `preRender`.
    float getEffectiveAlpha() const { return mEffectiveAlpha; }

    /// Only a node that draws itself or carries billboards is filed for rendering.
    bool isRenderable() const { return mDrawsItself || !mBillboards.empty(); }
    void setRenderable(bool drawsItself) { mDrawsItself = drawsItself; }
    bool isInRenderList() const { return mInRenderList; }
    /// For the rendering order, when it drops the node.
    void setInRenderList(bool listed) { mInRenderList = listed; }

    /// A `transform` stands in for the world transform when the node is drawn.
    virtual void preRender(bool visible, const VyrnTransform* transform, float alpha);
    /// A plain node shows only its billboards.
    virtual void draw(VyrnVisitor* visitor, const VyrnTransform* transform);
    virtual void applyDeformation() {}
    virtual bool isValid() const { return true; }
    virtual bool isTransparent() const { return false; }
    virtual bool isOpaque() const { return true; }

    /// The last frame in which the node or a descendant was drawn, or -1.
    int32_t getLastRenderedFrame() const { return mLastRenderedFrame; }
    void setFrameRendering(int32_t frame);

    /// Billboards are not owned. With `billboardsOnly` a mesh shows them in place of itself. A
    /// billboard that another node carries is refused: it belongs to one node at a time.
    void AddBillboard(VyrnBillboard* billboard, bool billboardsOnly);
    void RemoveBillboard(VyrnBillboard* billboard);
    const VyrnStl_Vector<VyrnBillboard*>& getBillboards() const { return mBillboards; }
    bool showsOnlyBillboards() const { return mBillboardsOnly && !mBillboards.empty(); }
    /// Places and queues the billboards. `world` is the elements of this node's world transform,
    /// which loses the node's own scale until the next update.
    void updateBillboardsPosition(const float* world, VyrnVisitor* visitor,
                                  const VyrnTransform* transform);

    virtual void updateWorldBoundingVolume() {}
    /// Null until `updateWorldBoundingVolume` of a mesh or a group has made them.
    virtual VyrnBoundingVolume* getWorldBoundingVolume() const { return mWorldVolume; }
    virtual VyrnBoundingVolume* getLocalBoundingVolume() const { return mLocalVolume; }
    /// Whether the sphere of `volume` overlaps that of the world bounding volume.
    bool intersectsBoundingVolumeWithWorldMesh(VyrnBoundingVolume* volume) const;

    /// The node's own bounding sphere, in its own space.
    virtual const float* getCenter() const { return mCenter; }
    virtual void getCenter(float (&center)[3]) const;
    void setCenter(const float* center);
    float getRadius() const { return mRadius; }
    void setRadius(float radius) { mRadius = radius; }

    /// A plain node cannot be duplicated.
    VyrnObject3D* createDuplicate() override { return nullptr; }
    void copy(VyrnObject3D* source) override;
    /// The other node of the latest source and copy pair that this node is part of, or null. The
    /// link always goes both ways: a new pair, or either node's destruction, unlinks the old one.
    VyrnNode* getDuplicatedInstance() const { return mDuplicate; }
    /// Called on the source of a copied tree: points references in the copy at the copies.
    virtual void updateDuplicateReferences();
    /// Unlinks this node, and its subtree, from their pairs.
    virtual void clearDuplicateReferences();

    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;
    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;

protected:
    /// Nodes take affine matrices only; any other records kErrTransformNotAffine.
    bool doSetTransform(const float* m) override;

    /// Takes `child` from whatever holds it and becomes its parent. Refuses this node and its
    /// ancestors, recording kErrChildMakesCycle.
    bool adopt(VyrnNode* child);
    /// For a record body that has adopted or held nodes: fails it beyond kMaxNesting. Gives its
    /// ok().
    bool checkNesting(VyrnRecordReader* reader) const;
    /// Whether this node holds `node`; unlike the parent link, true for a world as well.
    bool holds(const VyrnNode* node) const { return node->mHolder == this; }
    /// The duplicate of `node` if that lies below `root`, else null.
    static VyrnNode* duplicateBelow(const VyrnNode* node, const VyrnNode* root);
    void linkDuplicate(VyrnNode* other);
    void unlinkDuplicate();

    /// For nodes with children, once those have seen whether their parent moved.
    void setTransformUpToDate(bool upToDate);

    /// Makes both bounding volumes, as spheres, unless they exist. False when memory runs out.
    bool ensureBoundingVolumes();

    /// The copy of the transform given to the last `preRender`.
    VyrnTransform& renderTransform() { return mRenderTransform; }
    static VyrnRenderingOrder& renderingOrder();
    static void resetRenderList();
    void leaveRenderList();
    /// Stores the mask and, when it differs, has the whole scene filed anew.
    void setScopeOfScene(int32_t scope);

    /// Scratch space for composites. It does not survive a call into another node.
    static inline VyrnTransform mTemp;

private:
    friend class VyrnGroup;

    struct Alignment {
        VyrnNodeLink reference;
        int32_t target = kNone;

        /// A target value with no meaning aligns nothing, like kNone.
        bool aligns() const { return target >= kOrigin && target <= kZAxis; }
    };

    /// Bytes of the object-stream record that mean nothing to the engine.
    struct Reserved {
        uint8_t bytes[12] = {};
    };

    void leaveParent();
    static void copyAlignment(const Alignment& source, Alignment& copy);
    /// Records that `child`, now held here, hangs its levels below this node.
    void growHeight(const VyrnNode* child);
    bool addChildTransform(VyrnNode* follower) { return mTransformChildren.push_back(follower); }
    void animateVisibility(bool visible);
    const Alignment* findAlignment(int32_t axis) const;
    bool findAlignmentDirection(const Alignment& alignment, VyrnNode* reference,
                                const VyrnQuat& turned, VyrnVec4& direction);
    bool loadAlignment(VyrnLoader* loader);

    VyrnTransform mWorldTransform;
    VyrnTransform mRenderTransform;
    VyrnNode* mHolder = nullptr;
    VyrnNode* mTransformParent = nullptr;
    VyrnStl_Vector<VyrnNode*> mTransformChildren;
    VyrnNode* mDuplicate = nullptr;
    VyrnBoundingVolume* mWorldVolume = nullptr;
    VyrnBoundingVolume* mLocalVolume = nullptr;
    VyrnStl_Vector<VyrnBillboard*> mBillboards;
    VyrnStl_Vector<VyrnNodeUser*> mUsers;
    Alignment mZAlignment;
    Alignment mYAlignment;
    float mAlphaFactor = 1.0f;
    float mEffectiveAlpha = 1.0f;
    float mCenter[3] = {};
    float mRadius = 0.0f;
    int32_t mLastRenderedFrame = -1;
    int32_t mScope = kAllScopes;
    uint32_t mUpToDateRevision = 0;
    /// The most levels that have hung below this node, as its own adds counted them: in full for
    /// a tree built from its leaves up, as every file builds one.
    uint32_t mHeight = 0;
    /// The node's place among its group's children, as of the group's last change to the list.
    uint32_t mChildSlot = 0;
    Reserved mReserved;
    bool mWorldChanged = true;
    bool mUpToDate = false;
    bool mUpdatingLeader = false;
    bool mInRenderList = false;
    bool mRenderingEnabled = true;
    bool mPickingEnabled = true;
    bool mDrawsItself = false;
    bool mBillboardsOnly = false;
    bool mHasAlignment = false;
};
