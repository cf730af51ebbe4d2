#pragma once

#include "Scene/VyrnObject3D.h"

class VyrnVisitor;

class VyrnFog : public VyrnObject3D {
public:
    /// A file may hold any other value too; the renderer sets a fog mode for the first two only.
    enum Mode : int32_t { kExponential = 80, kLinear = 81, kExponentialSquared = 82 };

    VyrnFog() { setType(Object3DType::kFog, "FOG"); }

    Mode getMode() const { return mMode; }
    void setMode(Mode mode) { mMode = mode; }

    float getDensity() const { return mDensity; }
    void setDensity(float density) { mDensity = density; }

    float getNearDistance() const { return mNear; }
    float getFarDistance() const { return mFar; }
    void setLinear(float nearDistance, float farDistance) {
        mNear = nearDistance;
        mFar = farDistance;
    }

    /// 0x00RRGGBB; the top byte means nothing.
    uint32_t getColor() const { return mColor; }
    void setColor(uint32_t rgb) { mColor = rgb; }

    virtual void apply(VyrnVisitor* visitor);

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;
    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;

private:
    Mode mMode = kLinear;
    float mDensity = 1;
    float mNear = 0;
    float mFar = 1;
    uint32_t mColor = 0;
};
