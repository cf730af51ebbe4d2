/*
 * Declares the GL side of the render state, plus a helper that splits a packed colour into the
 * four floats that GL colour calls take. Callers reach the one instance through the singleton base
 * and change state through the overridden setters. The bool setters for single capabilities all
 * meet in one private function, and the camera setter has private helpers for the projection and
 * the view.
 */
#pragma once

#include "Core/VyrnSingleton.h"
#include "Render/VyrnRenderState.h"

/// Red, green, blue and alpha of 0xAARRGGBB, from 0 to 1.
inline void argbToFloats(uint32_t argb, float* out) {
    // The shift binds tighter than the mask, so each byte is moved down first and then cut out.
    // For 0x80FF4000 this gives red 1.0, green 64/255 or about 0.25, blue 0 and alpha 128/255 or
    // about 0.5.
    out[0] = static_cast<float>(argb >> 16 & 0xFF) / 255.0f;
    out[1] = static_cast<float>(argb >> 8 & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>(argb >> 24 & 0xFF) / 255.0f;
}

/// The render state over the GL table. The visitor destroys it.
class VyrnGLRenderState final : public VyrnRenderState, public VyrnSingleton<VyrnGLRenderState> {
public:
    VyrnGLRenderState() = default;

    void Init() override { reset(); }

    // Enabling and disabling differ only in the flag handed to toggle, so a change to how
    // capabilities are switched belongs there.
    bool enableState(CapabilityStates capability) override { return toggle(capability, kEnabled); }
    bool disableState(CapabilityStates capability) override {
        return toggle(capability, kDisabled);
    }

    /// Null switches lighting off.
    bool setMaterial(VyrnMaterial* material, float alphaFactor) override;
    bool setMatrixMode(int32_t mode) override;
    bool setBindTexture(int32_t name) override;
    bool setVertexPointer(VyrnVertexArray* array) override;
    bool setNormalPointer(VyrnVertexArray* array) override;
    bool setColorPointer(VyrnVertexArray* array) override;
    bool multCurrentMatrix(const VyrnTransform* transform) override;
    bool loadCurrentMatrix(const VyrnTransform* transform) override;
    bool setColorMask(bool color, bool alpha) override;
    bool setDepthMask(bool enabled) override;
    bool setDepthFunc(int32_t function) override;
    bool setClearColor(uint32_t argb) override;
    bool setColorMask(uint32_t mask) override;
    bool setTextureBlending(int32_t mode, uint32_t argb) override;
    bool setTextureFiltering(int32_t minifying, int32_t magnifying, int32_t target,
                             bool force) override;
    bool setTextureWrapping(int32_t s, int32_t t, bool force) override;
    bool setCamera(VyrnCamera* camera, const VyrnTransform* transform) override;
    void updateFrustumPlanes() override;
    virtual bool setTexCoordsPointer(VyrnVertexArray* array);

private:
    bool toggle(CapabilityStates capability, Flag flag);
    void takeProjection(VyrnCamera& camera);
    void takeView(VyrnCamera& camera, const VyrnTransform* transform);
};
