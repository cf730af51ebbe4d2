#pragma once

#include <cstdint>

#include "vexo_Types.h"

/// Sums and differences of the host's pixel coordinates, which may be any int. They are held
/// within +-INT32_MAX, so that none wraps and the size of each can be taken.
constexpr vexo_int32 ClampPixels(int64_t value) {
    return value > INT32_MAX    ? INT32_MAX
           : value < -INT32_MAX ? -INT32_MAX
                                : static_cast<vexo_int32>(value);
}

constexpr vexo_int32 AddPixels(vexo_int32 a, vexo_int32 b) {
    return ClampPixels(static_cast<int64_t>(a) + b);
}

constexpr vexo_int32 SubtractPixels(vexo_int32 a, vexo_int32 b) {
    return ClampPixels(static_cast<int64_t>(a) - b);
}
