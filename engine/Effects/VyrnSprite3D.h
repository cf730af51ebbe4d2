#pragma once

#include "Image/VyrnCrop.h"
#include "Scene/VyrnNode.h"

class VyrnAppearance;
class VyrnImage2D;
class VyrnTexture2D;

/// A screen-aligned image at the place of a node: of its own size in pixels or, when scaled, a unit
/// square that shrinks with distance. It owns neither its image nor its appearance.
class VyrnSprite3D : public VyrnNode {
public:
    VyrnSprite3D();
    ~VyrnSprite3D() override;

    void init(bool scaled, VyrnImage2D* image, VyrnAppearance* appearance);

    bool isScaled() const { return mScaled; }
    VyrnAppearance* getAppearance() const { return mAppearance; }

    /// The image as it was given, or null. The texture may hold a padded copy of it.
    VyrnImage2D* getImage() const { return mImage; }
    VyrnTexture2D* getTexture() const { return mTexture; }
    /// The crop becomes as much of the image as the graphics context allows.
    void setImage(VyrnImage2D* image);

    /// A negative width or height mirrors the sprite.
    const VyrnCrop& getCrop() const { return mCrop; }
    void setCrop(int32_t x, int32_t y, int32_t width, int32_t height) {
        mCrop = {x, y, width, height};
    }
    /// Writes s0, t0, s1, t1 of the crop within the image, unless there is no image. True when
    /// there is nothing to show.
    bool cropAll(float* texCoords) const;

    /// The projected size of the node's unit square when it is turned to face the viewer.
    void getScaleFactors(const VyrnTransform* modelView, const VyrnTransform* projection,
                         float& width, float& height) const;

    bool isDirty() const { return false; }
    void clean() {}
    /// Pads the texture's image to sides that are powers of two.
    void updateTexture();

    void draw(VyrnVisitor* visitor, const VyrnTransform* transform) override;
    bool isValid() const override;
    bool isTransparent() const override;
    bool isOpaque() const override;

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override;
    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;
    int32_t doGetReferences(VyrnObject3D** references) override;
    int32_t applyAnimation(int32_t worldTime) override;
    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;

private:
    /// The body that both file formats share after the node, told how to read the scaled flag.
    template <typename Loader, typename ReadFlag>
    bool readBody(Loader* loader, ReadFlag readScaled);
    static VyrnImage2D* createPotImage(VyrnImage2D* image);
    void releaseTexture();

    bool mScaled = false;
    VyrnAppearance* mAppearance = nullptr;
    VyrnCrop mCrop;
    VyrnTexture2D* mTexture = nullptr;
    VyrnImage2D* mPaddedImage = nullptr;
    VyrnImage2D* mImage = nullptr;
};
