#pragma once

#include "Scene/VyrnNode.h"

/// A light of the fixed-function pipeline. It is not filed for drawing: `preRender` enters it in
/// the rendering order's table of lights, which only its destructor takes it out of.
class VyrnLight : public VyrnNode {
public:
    enum Mode : int32_t { kAmbient = 128, kDirectional, kOmni, kSpot };

    struct Parameters {
        /// Whether an omni light gives no highlights. A light read from a file does give them.
        bool omniSpecularOff = true;
        /// A Mode, though a model file may hold any number.
        int32_t mode = kDirectional;
        /// 0x00RRGGBB; animation may leave an alpha in the top byte.
        uint32_t color = 0xFFFFFF;
        float intensity = 1.0f;
        float constantAttenuation = 1.0f;
        float linearAttenuation = 0.0f;
        float quadraticAttenuation = 0.0f;
        /// In degrees, from 0 to 90.
        float spotAngle = 45.0f;
        /// From 0 to 128.
        float spotExponent = 0.0f;
    };

    VyrnLight();
    /// Takes the parameters of `source`, but nothing of its node part.
    explicit VyrnLight(const VyrnLight* source);
    ~VyrnLight() override;

    const Parameters& getParameters() const { return mParameters; }
    void setParameters(const Parameters& parameters) { mParameters = parameters; }

    void preRender(bool visible, const VyrnTransform* transform, float alpha) override;
    void draw(VyrnVisitor* visitor, const VyrnTransform* transform) override;
    bool isOpaque() const override { return false; }
    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;

    VyrnObject3D* createDuplicate() override;
    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;

private:
    Parameters mParameters;
};
