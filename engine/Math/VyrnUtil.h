#pragma once

#include <cstdint>

struct VyrnVec4;

/// Clamping, byte and colour conversions, and two intersection tests.
class VyrnUtil {
public:
    /// Which triangles a ray test ignores, by how their corners appear from the ray's origin.
    enum CullMode { kCullNone = -1, kCullClockwise = 0, kCullCounterClockwise = 1 };

    /// The red, green and blue bits of a packed 0xAARRGGBB colour, and its alpha bits.
    static constexpr uint32_t kRgbMask = 0x00FFFFFF;
    static constexpr uint32_t kAlphaMask = 0xFF000000;

    /// The red, green and blue of `colour` with the alpha of `alphaSource`.
    static constexpr uint32_t withAlphaOf(uint32_t colour, uint32_t alphaSource) {
        return (colour & kRgbMask) | (alphaSource & kAlphaMask);
    }

    static constexpr int b2ub(int8_t value) { return static_cast<uint8_t>(value); }
    static constexpr int8_t ub2b(int value) { return static_cast<int8_t>(value); }

    /// NaN gives `low`.
    static constexpr float clamp(float value, float low = 0.0f, float high = 1.0f) {
        if (value > high) {
            return high;
        }
        return value >= low ? value : low;
    }

    /// As `clamp` from 0 to `high`, but NaN gives `high`.
    static constexpr float clampBelow(float value, float high) {
        return value < high ? clampPositive(value) : high;
    }

    static constexpr int clamp(int value, int low, int high) {
        if (value < low) {
            return low;
        }
        return value > high ? high : value;
    }

    /// NaN gives 0.
    static constexpr float clampPositive(float value) { return value >= 0.0f ? value : 0.0f; }

    /// Halves go away from zero.
    static int roundToInt(float value);

    /// Reads the bytes as 0..255 and does not scale them.
    static void byteToFloat(const int8_t* source, float* destination, int count);

    /// Splits 0xAARRGGBB into red, green, blue and alpha, each from 0 to `scale`.
    static void getFloatColor(uint32_t argb, float scale, float* out);

    /// Packs components from 0 to 1 into 0xAARRGGBB. One component is the alpha of white, four
    /// are RGBA, and any other count is read as opaque RGB.
    static uint32_t getIntColor(const float* components, int count);

    /// On a hit `result` holds the ray parameter, which may be negative, in x and the barycentric
    /// coordinates in y and z. `cull` is a CullMode.
    static bool intersectTriangle(const VyrnVec4& origin, const VyrnVec4& direction,
                                  const VyrnVec4& p0, const VyrnVec4& p1, const VyrnVec4& p2,
                                  VyrnVec4& result, int cull);

    /// Writes x, y, width and height of the overlap. Rectangles that only touch overlap.
    static bool intersectRectangle(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2,
                                   int* out);
};
