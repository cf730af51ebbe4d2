/*
 * Declares the lighting state of a surface, which the visitor receives through apply(). Colours
 * are addressed by target bits, so one call can set several, while reading takes one target at a
 * time.
 */
#pragma once

#include "Scene/VyrnObject3D.h"

class VyrnVisitor;

/// Lighting colours, as 0xAARRGGBB. Only the diffuse colour has an alpha, which is the material's.
class VyrnMaterial : public VyrnObject3D {
public:
    // Single bits that do not overlap, so they can be joined with |.
    enum Target : uint32_t {
        kAmbient = 0x400,
        kDiffuse = 0x800,
        kEmissive = 0x1000,
        kSpecular = 0x2000,
    };

    // Inclusive upper bound: animation clamps to it, and load() refuses anything above it.
    static constexpr float kMaxShininess = 128.0f;

    VyrnMaterial() { setType(Object3DType::kMaterial, "MATERIAL"); }

    /// `targets` may join several.
    void setColor(uint32_t targets, uint32_t argb);
    /// 0xFFFFFFFF unless exactly one target is named.
    uint32_t getColor(uint32_t target) const;

    float getShininess() const { return mShininess; }
    void setShininess(float shininess) { mShininess = shininess; }

    bool isVertexColorTrackingEnabled() const { return mVertexColorTracking; }
    void setVertexColorTrackingEnable(bool enable) { mVertexColorTracking = enable; }

    virtual void apply(VyrnVisitor* visitor);

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;
    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;

private:
    // No alpha byte here, in keeping with what setColor() stores for this target.
    uint32_t mAmbient = 0x333333;
    uint32_t mDiffuse = 0xFFCCCCCC;
    uint32_t mEmissive = 0;
    uint32_t mSpecular = 0;
    float mShininess = 0;
    bool mVertexColorTracking = false;
};
