#pragma once

#include "Scene/VyrnObject3D.h"

class VyrnCompositingMode;
class VyrnPolygonMode;

/// What the fixed-function and the programmable appearance share. A null mode stands for the
/// renderer's default one.
class VyrnAppearanceBase : public VyrnObject3D {
public:
    VyrnAppearanceBase() = default;

    int32_t getLayer() const { return mLayer; }
    /// A change drops the render lists, so that the next frame files the meshes again.
    void setLayer(int32_t layer);

    VyrnCompositingMode* getCompositingMode() const { return mCompositingMode; }
    /// A change drops the render lists.
    void setCompositingMode(VyrnCompositingMode* mode);

    VyrnPolygonMode* getPolygonMode() const { return mPolygonMode; }
    void setPolygonMode(VyrnPolygonMode* mode) { mPolygonMode = mode; }

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;
    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;

private:
    VyrnPolygonMode* mPolygonMode = nullptr;
    VyrnCompositingMode* mCompositingMode = nullptr;
    int32_t mLayer = 0;
};
