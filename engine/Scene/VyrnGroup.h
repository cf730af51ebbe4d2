#pragma once

#include "Scene/VyrnNode.h"

class VyrnCamera;
class VyrnRayIntersection;

/// A node with an ordered list of children, which every pass visits after the group itself. It
/// does not own them: deleting a group only detaches its children.
class VyrnGroup : public VyrnNode {
public:
    VyrnGroup();
    ~VyrnGroup() override;

    VyrnGroup* getGroupObject() override { return this; }

    /// No entry is null.
    const VyrnStl_Vector<VyrnNode*>& getChildren() const { return children(); }
    uint32_t getChildCount() const { return children().size(); }
    VyrnNode* getChild(uint32_t index) const { return children()[index]; }
    /// -1 when `node` is not a child.
    int32_t findChildIndex(VyrnNode* node) const { return children().indexOf(node); }

    /// Appends `node`, whatever the index, taking it from its previous parent; a child keeps its
    /// place. The group itself and its ancestors record kErrChildMakesCycle. Gives whether `node`
    /// is a child afterwards.
    bool addChild(VyrnNode* node, int32_t index = 0);

    /// A bone of a skinned mesh stays and records kErrChildIsBone.
    virtual void removeChild(VyrnNode* node);
    /// Does not spare bones, and leaves the node in the render list.
    void removeChildFast(VyrnNode* node);
    /// Removes the children `first` to `last` inclusive, if all of them exist.
    void removeChildrens(int32_t first, int32_t last);
    /// Removes every child that has one of the types and, with `destroy`, deletes it.
    void removeByType(const Object3DType* types, int32_t count, bool destroy);

    /// Searches through groups, anchors and joint clusters only.
    bool checkDescendant(const VyrnNode* node) const;
    /// Whether `node` is this group or an ancestor; always false for a group without a parent.
    bool checkAncestor(const VyrnNode* node) const;

    /// Animates the subtree, places it and applies its deformations.
    virtual void update(int32_t worldTime);
    /// Whether no world transform in the subtree needs computing.
    virtual bool isSyncronized() const;
    /// Removes the tracks of the group and of the anchors and joint clusters nested in it.
    void removeTreeAnimationTracks();

    /// Picks the nearest node along a ray in world space. `result` may be null.
    bool pick(int32_t scope, float ox, float oy, float oz, float dx, float dy, float dz,
              VyrnRayIntersection* result);
    /// Picks, sprites included, through the point (x, y) of the viewport, each from 0 to 1 and
    /// counted from the top left. The camera must be in the same tree. `result` may be null.
    bool pick(int32_t scope, float x, float y, VyrnCamera* camera, VyrnRayIntersection* result);
    /// Picks `node` or, for a group or a world, its subtree, by the current world transforms.
    static bool re_pick(VyrnNode* node, int32_t scope, const float* origin, const float* direction,
                        VyrnRayIntersection* result, bool sprites);

    /// An inactive group keeps these two from its whole subtree.
    int32_t applyAnimation(int32_t worldTime) override;
    void updateWorldTransform() override;

    void preRender(bool visible, const VyrnTransform* transform, float alpha) override;
    void applyDeformation() override;
    void updateWorldBoundingVolume() override;
    bool doAlign(VyrnNode* reference) override;
    /// The children keep their own scopes.
    void setScope(int32_t scope) override { setScopeOfScene(scope); }

    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;
    int32_t doGetReferences(VyrnObject3D** references) override;

    /// The caller owns the copies of the children too. Those that cannot be copied are left out.
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;
    void updateDuplicateReferences() override;
    void clearDuplicateReferences() override;

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;

protected:
    /// Reads a count and that many references to children; those that name nothing are skipped.
    bool loadChildren(VyrnRecordReader* reader);

private:
    bool addLoadedChild(VyrnRecordReader* reader, VyrnNode* child);
    void dropChild(VyrnNode* child);
    /// The children in order, once the slots of those that left are closed up.
    VyrnStl_Vector<VyrnNode*>& children() const;
    /// Empties the child's slot; false when it is not there.
    bool vacate(VyrnNode* child);
    /// Tells the children from `first` on where they stand, after a change of the list.
    void renumberFrom(uint32_t first);

    /// The children in order, with a null slot for each that left since the list was last
    /// looked at: a child that leaves moves none of the others, and the next look closes the
    /// gaps, so that deleting many children costs no more than their number.
    mutable VyrnStl_Vector<VyrnNode*> mSlots;
    mutable uint32_t mVacated = 0;
};

/// A comparison for sorting slots of node pointers so that the null ones come last.
int VyrnGroup_compareNULL(const void* first, const void* second);

/// Exchanges two slots of node pointers.
void swap(VyrnNode*& first, VyrnNode*& second);
