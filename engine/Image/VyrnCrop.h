#pragma once

#include <cstdint>

/// A part of an image, in pixels.
struct VyrnCrop {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
