#pragma once

#include "Image/VyrnTexture.h"

class VyrnImage2D;
class VyrnTextureCombiner;

/// An image, which the texture does not own, with the state of a texture unit.
class VyrnTexture2D : public VyrnTexture {
public:
    enum Wrapping : int32_t { kWrapClamp = 240, kWrapRepeat = 241 };

    /// A file may hold any other value too.
    enum Blending : int32_t {
        kFuncAdd = 224,
        kFuncBlend = 225,
        kFuncDecal = 226,
        kFuncModulate = 227,
        kFuncReplace = 228,
    };

    VyrnTexture2D() { setType(Object3DType::kTexture2D, "TEXTURE_2D"); }
    explicit VyrnTexture2D(VyrnImage2D* image) : VyrnTexture2D() { setImage(image); }

    VyrnImage2D* getImage() const { return mImage; }
    /// Enters the image in the texture cache and uploads it, unless that has been done.
    void setImage(VyrnImage2D* image);
    /// Only stores the pointer.
    void setImagePTR(VyrnImage2D* image) { mImage = image; }

    /// The GL texture of the image, or -1.
    virtual int32_t getTextureNumber() const;
    /// Changes the GL texture, not the pixels of the texture's image.
    void replaceSubImage(VyrnImage2D* image, int32_t x, int32_t y);
    void applyDifferedTexture() override;

    Wrapping getWrappingS() const { return mWrapS; }
    Wrapping getWrappingT() const { return mWrapT; }
    /// An unknown code leaves its axis as it was.
    void setWrapping(int32_t wrapS, int32_t wrapT);

    Blending getBlending() const { return mBlending; }
    void setBlending(Blending blending) { mBlending = blending; }
    /// 0xAARRGGBB, for kFuncBlend and for the combiner.
    uint32_t getBlendColor() const { return mBlendColor; }
    void setBlendColor(uint32_t argb) { mBlendColor = argb; }

    /// Not owned. When there is one, it takes the place of the blending.
    VyrnTextureCombiner* getCombiner() const { return mCombiner; }
    void setCombiner(VyrnTextureCombiner* combiner) { mCombiner = combiner; }

    /// 0 counts as a power of two.
    static constexpr bool checkPowerOf2(int32_t value) {
        return (static_cast<uint32_t>(value) & (static_cast<uint32_t>(value) - 1)) == 0;
    }

    /// A record without an image is logged and does not fail; its codes are stored as they stand.
    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override;
    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;
    int32_t doGetReferences(VyrnObject3D** references) override;
    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;

private:
    Wrapping mWrapS = kWrapRepeat;
    Wrapping mWrapT = kWrapRepeat;
    uint32_t mBlendColor = 0;
    Blending mBlending = kFuncModulate;
    VyrnImage2D* mImage = nullptr;
    VyrnTextureCombiner* mCombiner = nullptr;
};
