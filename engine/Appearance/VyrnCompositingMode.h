#pragma once

#include "Appearance/VyrnCompareFunction.h"
#include "Scene/VyrnObject3D.h"

class VyrnBlender;
class VyrnRecordReader;
class VyrnStencil;
class VyrnVisitor;

/// How fragments enter the frame. A copy takes neither the test functions nor the colour write
/// mask, the blender or the stencil.
class VyrnCompositingMode : public VyrnObject3D {
public:
    /// A file may hold any other value too. Only the programmable renderer knows the last four.
    enum Blending : int32_t {
        kAlpha = 64,
        kAlphaAdd = 65,
        kModulate = 66,
        kModulateX2 = 67,
        kReplace = 68,
        kAdd = 69,
        kAlphaDarken = 70,
        kAlphaPremultiplied = 71,
        kModulateInverse = 72,
    };

    VyrnCompositingMode() { setType(Object3DType::kCompositingMode, "COMPOSITING_MODE"); }

    Blending getBlending() const { return mValues.blending; }
    /// Marks the mode as changed. Another value than before also drops the render lists, since it
    /// may move a submesh between the opaque and the transparent pass.
    void setBlending(Blending blending);

    bool isDepthTestEnabled() const { return mValues.depthTest; }
    void setDepthTestEnable(bool enable) { mValues.depthTest = enable; }
    bool isDepthWriteEnabled() const { return mValues.depthWrite; }
    void setDepthWriteEnable(bool enable) { mValues.depthWrite = enable; }
    bool isColorWriteEnabled() const { return mValues.colorWrite; }
    void setColorWriteEnable(bool enable) { mValues.colorWrite = enable; }
    bool isAlphaWriteEnabled() const { return mValues.alphaWrite; }
    void setAlphaWriteEnable(bool enable) { mValues.alphaWrite = enable; }

    /// Fragments of a lower alpha are dropped; 0 switches the test off.
    float getAlphaThreshold() const { return mValues.alphaThreshold; }
    void setAlphaThreshold(float threshold) { mValues.alphaThreshold = threshold; }

    float getDepthOffsetFactor() const { return mValues.depthOffsetFactor; }
    float getDepthOffsetUnits() const { return mValues.depthOffsetUnits; }
    void setDepthOffset(float factor, float units) {
        mValues.depthOffsetFactor = factor;
        mValues.depthOffsetUnits = units;
    }

    VyrnCompareFunction getAlphaTest() const { return mAlphaTest; }
    void setAlphaTest(VyrnCompareFunction function) { mAlphaTest = function; }
    VyrnCompareFunction getDepthTest() const { return mDepthTest; }
    void setDepthTest(VyrnCompareFunction function) { mDepthTest = function; }

    /// A byte for each channel, as in 0xAARRGGBB.
    uint32_t getColorWriteMask() const { return mColorWriteMask; }
    void setColorWriteMask(uint32_t mask) { mColorWriteMask = mask; }

    /// The programmable renderer uses a blender in place of the blending mode.
    VyrnBlender* getBlender() const { return mBlender; }
    void setBlender(VyrnBlender* blender) { mBlender = blender; }
    VyrnStencil* getStencil() const { return mStencil; }
    void setStencil(VyrnStencil* stencil) { mStencil = stencil; }

    /// Tells the state cache, which clears the mark, to apply the mode even if it is current.
    bool isChanged() const { return mChanged; }
    void setChanged(bool changed) { mChanged = changed; }

    virtual void apply(VyrnVisitor* visitor);

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;

private:
    struct Values {
        bool depthTest = true;
        bool depthWrite = true;
        bool colorWrite = true;
        bool alphaWrite = true;
        Blending blending = kReplace;
        float alphaThreshold = 0;
        float depthOffsetFactor = 0;
        float depthOffsetUnits = 0;
    };

    bool readVersion2Part(VyrnRecordReader& reader);

    VyrnStencil* mStencil = nullptr;
    VyrnBlender* mBlender = nullptr;
    Values mValues;
    VyrnCompareFunction mAlphaTest = kCompareGreaterOrEqual;
    VyrnCompareFunction mDepthTest = kCompareLessOrEqual;
    uint32_t mColorWriteMask = 0xFFFFFFFF;
    bool mChanged = true;
};
