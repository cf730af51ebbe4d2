#pragma once

#include <cstdint>
#include <limits>

/// Truncates toward zero like a cast, but stops at the integer's limits and turns NaN into 0.
template <typename Integer = int32_t>
constexpr Integer saturate(double value) {
    using Limits = std::numeric_limits<Integer>;
    if (value >= static_cast<double>(Limits::max())) {
        return Limits::max();
    }
    if (value > static_cast<double>(Limits::min())) {
        return static_cast<Integer>(value);
    }
    return value <= static_cast<double>(Limits::min()) ? Limits::min() : 0;
}

/// Sums and differences of 32-bit times, which wrap.
constexpr int32_t wrappingAdd(int32_t first, int32_t second) {
    return static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(second));
}

constexpr int32_t wrappingSubtract(int32_t first, int32_t second) {
    return static_cast<int32_t>(static_cast<uint32_t>(first) - static_cast<uint32_t>(second));
}
