/*
 * Packs six rasterisation settings into a byte and unpacks them again. Bits 0 and 1 hold the
 * culling, 2 and 3 the winding, and 4 to 7 one switch each, so equal bytes mean equal states.
 */
#pragma once

#include <cstdint>

/// The rasterisation state, packed into one byte so that the state cache compares it at once.
class VyrnPolygonModeProperty {
public:
    enum Culling : uint8_t { kCullBack = 0, kCullFront = 1, kCullNone = 2 };
    enum Winding : uint8_t { kWindingCcw = 0, kWindingCw = 1 };
    enum Shading : uint8_t { kShadeFlat = 0, kShadeSmooth = 1 };

    // Packs to 0x10, as smooth shading is the only nonzero setting.
    constexpr VyrnPolygonModeProperty()
        : VyrnPolygonModeProperty(kCullBack, kWindingCcw, kShadeSmooth, 0, 0, 0) {}

    /// Each value is masked to its width, so the M3G constants serve as well as the bare codes.
    constexpr VyrnPolygonModeProperty(uint32_t culling, uint32_t winding, uint32_t shading,
                                      uint32_t twoSidedLighting, uint32_t localCameraLighting,
                                      uint32_t perspectiveCorrection)
        : mBits(static_cast<uint8_t>(
              (culling & kCodeMask) | (winding & kCodeMask) << kWindingShift |
              bitIf(shading, kSmoothBit) | bitIf(twoSidedLighting, kTwoSidedBit) |
              bitIf(localCameraLighting, kLocalCameraBit) |
              bitIf(perspectiveCorrection, kPerspectiveBit))) {}

    uint8_t getBits() const { return mBits; }

    Culling getCulling() const { return static_cast<Culling>(mBits & kCodeMask); }
    void setCulling(Culling culling) {
        // The old code must be cleared first: joining front (1) onto none (2) would give 3, which
        // names no culling.
        mBits = static_cast<uint8_t>((mBits & ~kCodeMask) | (culling & kCodeMask));
    }

    // The shift comes before the mask, which removes the switches above: 0x14 >> 2 is 5, and 5 & 3
    // is 1, clockwise.
    Winding getWinding() const { return static_cast<Winding>(mBits >> kWindingShift & kCodeMask); }
    bool isSmoothShading() const { return (mBits & kSmoothBit) != 0; }
    bool isTwoSidedLighting() const { return (mBits & kTwoSidedBit) != 0; }
    bool isLocalCameraLighting() const { return (mBits & kLocalCameraBit) != 0; }
    bool isPerspectiveCorrection() const { return (mBits & kPerspectiveBit) != 0; }

private:
    static constexpr uint32_t kCodeMask = 3;
    static constexpr uint32_t kWindingShift = 2;
    static constexpr uint32_t kSmoothBit = 0x10;
    static constexpr uint32_t kTwoSidedBit = 0x20;
    static constexpr uint32_t kLocalCameraBit = 0x40;
    static constexpr uint32_t kPerspectiveBit = 0x80;

    // Looks at the lowest bit only, which lets 165 set the smooth bit and 164 leave it clear. A
    // switch given as 2 therefore counts as off.
    static constexpr uint32_t bitIf(uint32_t value, uint32_t bit) { return (value & 1) * bit; }

    uint8_t mBits;
};
