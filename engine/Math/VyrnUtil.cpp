/*
 * Converts colours between packed integers and floats, widens bytes, and tests a ray against a
 * triangle and two rectangles against each other. The two tests store results while they are still
 * checking. Their outputs therefore hold an answer only when the call returns true.
 */
#include "Math/VyrnUtil.h"

#include <algorithm>
#include <cmath>

#include "Math/VyrnMath.h"
#include "Math/VyrnVec4.h"

namespace {

using Vector = Point3D<float>;

constexpr float kByteMax = 255.0f;
constexpr uint32_t kWhite = VyrnUtil::kRgbMask;
constexpr uint32_t kOpaque = VyrnUtil::kAlphaMask;
constexpr float kParallelDeterminant = 1e-5f;

uint32_t toByte(float component) {
    // Clamping turns NaN into 0 and keeps the result within 0..255; adding 0.5 rounds to nearest,
    // so 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint32_t>(VyrnUtil::clamp(component) * kByteMax + 0.5f);
}

Vector spatialPart(const VyrnVec4& v) {
    return {v.x, v.y, v.z};
}

bool overlapSpans(int start1, int length1, int start2, int length2, int& start, int& length) {
    const int first = std::max(start1, start2);
    // The far edges are added in 64 bits because start plus length may exceed an int. Spans 0..10
    // and 10..15 meet at start 10 with length 0, which counts as an overlap.
    const int64_t end = std::min(int64_t{start1} + length1, int64_t{start2} + length2);
    if (end < first) {
        return false;
    }
    start = first;
    length = static_cast<int>(end - first);
    return true;
}

} // namespace

int VyrnUtil::roundToInt(float value) {
    return FXNearestInt(value);
}

void VyrnUtil::byteToFloat(const int8_t* source, float* destination, int count) {
    for (int i = 0; i < count; ++i) {
        destination[i] = static_cast<float>(b2ub(source[i]));
    }
}

void VyrnUtil::getFloatColor(uint32_t argb, float scale, float* out) {
    for (const int shift : {16, 8, 0, 24}) {
        *out++ = static_cast<float>((argb >> shift) & 0xFF) * scale / kByteMax;
    }
}

uint32_t VyrnUtil::getIntColor(const float* components, int count) {
    if (count == 1) {
        return toByte(components[0]) << 24 | kWhite;
    }
    const uint32_t alpha = count == 4 ? toByte(components[3]) << 24 : kOpaque;
    return alpha | toByte(components[0]) << 16 | toByte(components[1]) << 8 | toByte(components[2]);
}

bool VyrnUtil::intersectTriangle(const VyrnVec4& origin, const VyrnVec4& direction,
                                 const VyrnVec4& p0, const VyrnVec4& p1, const VyrnVec4& p2,
                                 VyrnVec4& result, int cull) {
    const Vector ray = spatialPart(direction);
    const Vector edge1 = spatialPart(p1) - spatialPart(p0);
    const Vector edge2 = spatialPart(p2) - spatialPart(p0);
    const Vector p = ray.cross(edge2);
    const float determinant = edge1.dot(p);
    // The sign of the determinant tells which side of the triangle the ray meets. Near 0 the ray
    // runs parallel to the plane, and the reciprocal below would be huge or infinite.
    if ((cull == kCullClockwise && determinant <= 0.0f) ||
        (cull == kCullCounterClockwise && determinant >= 0.0f) ||
        std::fabs(determinant) < kParallelDeterminant) {
        return false;
    }

    const float reciprocal = 1.0f / determinant;
    const Vector s = spatialPart(origin) - spatialPart(p0);
    result.y = s.dot(p) * reciprocal;
    if (result.y < 0.0f || result.y > 1.0f) {
        return false;
    }
    const Vector q = s.cross(edge1);
    result.z = ray.dot(q) * reciprocal;
    // `result.y` is at least 0 by now, so the limit on the sum also rules out z above 1.
    if (result.z < 0.0f || result.y + result.z > 1.0f) {
        return false;
    }
    result.x = edge2.dot(q) * reciprocal;
    return true;
}

bool VyrnUtil::intersectRectangle(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2,
                                  int* out) {
    return overlapSpans(x1, w1, x2, w2, out[0], out[2]) &&
           overlapSpans(y1, h1, y2, h2, out[1], out[3]);
}
