#pragma once

#include "Appearance/VyrnAppearanceBase.h"

class VyrnFog;
class VyrnMaterial;
class VyrnPointSpriteMode;
class VyrnRecordReader;
class VyrnTexture2D;
class VyrnVisitor;

/// How a submesh looks under the fixed-function pipeline.
class VyrnAppearance : public VyrnAppearanceBase {
public:
    VyrnAppearance() { setType(Object3DType::kAppearance, "APPEARANCE"); }

    /// One more than the highest unit ever set.
    uint32_t getTextureCount() const { return mTextures.size(); }
    /// Null for a unit without a texture, also beyond the count.
    VyrnTexture2D* getTexture(uint32_t unit) const {
        return unit < mTextures.size() ? mTextures[unit] : nullptr;
    }
    /// False when the table cannot grow.
    bool setTexture(uint32_t unit, VyrnTexture2D* texture);

    /// Null means unlit.
    VyrnMaterial* getMaterial() const { return mMaterial; }
    void setMaterial(VyrnMaterial* material) { mMaterial = material; }

    VyrnFog* getFog() const { return mFog; }
    void setFog(VyrnFog* fog) { mFog = fog; }

    VyrnPointSpriteMode* getPointSpriteMode() const { return mPointSpriteMode; }
    void setPointSpriteMode(VyrnPointSpriteMode* mode) { mPointSpriteMode = mode; }

    virtual void apply(VyrnVisitor* visitor);

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;
    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;
    /// Lists every texture unit, also those that hold null.
    int32_t doGetReferences(VyrnObject3D** references) override;
    /// Animates what the appearance refers to, but neither its polygon mode nor itself.
    int32_t applyAnimation(int32_t worldTime) override;

private:
    template <typename Visit>
    void forEachPart(Visit visit) const;
    bool readPolygonMode(VyrnRecordReader& reader);
    bool readTextures(VyrnRecordReader& reader, bool required);

    VyrnStl_Vector<VyrnTexture2D*> mTextures;
    VyrnMaterial* mMaterial = nullptr;
    VyrnFog* mFog = nullptr;
    VyrnPointSpriteMode* mPointSpriteMode = nullptr;
};
