#pragma once

#include "Animation/VyrnAnimatedProperty.h"
#include "Scene/VyrnObject3D.h"

class VyrnAnimationController;
class VyrnKeyframeSequence;

/// Binds a keyframe sequence, timed by a controller, to one property of the object that holds the
/// track. It owns neither. In a clip, its user id is that of the model object that it animates.
class VyrnAnimationTrack : public VyrnObject3D {
public:
    VyrnAnimationTrack();
    VyrnAnimationTrack(VyrnKeyframeSequence* sequence, int32_t property);

    /// A sequence that does not suit the property records kErrIncompatibleTrack and changes
    /// nothing.
    bool init(VyrnKeyframeSequence* sequence, int32_t property);
    static bool checkComponentSizeCompatibility(int32_t property, uint32_t components);

    int32_t getTargetProperty() const { return mProperty; }
    VyrnKeyframeSequence* getKeyframeSequence() const { return mSequence; }
    virtual uint32_t getNumAnimatedComponents() const;

    /// Without one the track contributes nothing.
    void setController(VyrnAnimationController* controller) { mController = controller; }
    VyrnAnimationController* getController() const { return mController; }

    /// Marks a track of a blended start, before it is added: it plays only the first segment of its
    /// sequence, and belongs to the object that holds it.
    void setDeleteOnRemoval(bool deleted) { mDeleteOnRemoval = deleted; }
    bool isDeletedOnRemoval() const { return mDeleteOnRemoval; }

    /// Whether the track acts at that time; only then is its value written to `out`. `validity`
    /// receives for how many milliseconds the answer holds.
    virtual bool getContribution(int32_t worldTime, float* out, float& weight, int32_t& validity);

    /// A record whose property the sequence cannot animate gives a track that never contributes,
    /// and notes kErrIncompatibleTrack without failing.
    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;
    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;
    int32_t doGetReferences(VyrnObject3D** references) override;

private:
    int32_t heldTime(int32_t worldTime) const;
    int32_t idleValidity(int32_t worldTime) const;
    int32_t sample(float sequenceTime, float* out);

    int32_t mProperty = 0;
    bool mDeleteOnRemoval = false;
    VyrnAnimationController* mController = nullptr;
    VyrnKeyframeSequence* mSequence = nullptr;
};
