/*
 * Works out an object's size in pixels and the scale that stretches an image to it, with every
 * check made before the first output is written.
 */
#include "Geometry/dorv_ImageFit.h"

#include <algorithm>
#include <cstdint>

bool dorv_FitImage(bool wrapWidth, bool wrapHeight, vexo_uint32 imageWidth, vexo_uint32 imageHeight,
                   int& width, int& height, float& scaleX, float& scaleY) {
    const bool sized = (width != 0 || wrapWidth) && (height != 0 || wrapHeight);
    if (!sized || imageWidth == 0 || imageHeight == 0) {
        return false;
    }
    if (wrapWidth) {
        width = static_cast<int>(std::min<vexo_uint32>(imageWidth, INT32_MAX));
    }
    if (wrapHeight) {
        height = static_cast<int>(std::min<vexo_uint32>(imageHeight, INT32_MAX));
    }
    // A fixed width of 200 with an image 100 wide gives 2.0.
    scaleX = static_cast<float>(width) / static_cast<float>(imageWidth);
    scaleY = static_cast<float>(height) / static_cast<float>(imageHeight);
    return true;
}
