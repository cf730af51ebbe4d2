#pragma once

#include "Scene/VyrnGroup.h"

class VyrnBackground;

/// The root of a scene, with the camera it is seen through and the background behind it; it owns
/// neither. A world never has a parent, and its own transform is never applied.
class VyrnWorld : public VyrnGroup {
public:
    VyrnWorld();

    /// Null also once the camera is deleted.
    VyrnCamera* getActiveCamera() const;
    /// Asks the renderer to take over the camera's view and projection. Null is allowed.
    void setActiveCamera(VyrnCamera* camera);

    VyrnBackground* getBackground() const { return mBackground; }
    void setBackground(VyrnBackground* background) { mBackground = background; }

    /// Removing the active camera leaves the world without one.
    void removeChild(VyrnNode* node) override;

    int32_t applyAnimation(int32_t worldTime) override;
    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;
    int32_t doGetReferences(VyrnObject3D** references) override;

    /// The copy shares the background, and has an active camera only if that was a descendant.
    VyrnObject3D* createDuplicate() override;
    void updateDuplicateReferences() override;

    bool load(VyrnLoader* loader) override;

private:
    void passCameraTo(VyrnWorld* duplicate) const;

    VyrnNodeLink mActiveCamera;
    VyrnBackground* mBackground = nullptr;
};
