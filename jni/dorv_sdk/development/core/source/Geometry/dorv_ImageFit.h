#pragma once

#include "vexo_Types.h"

/// How an object that shows an image on the screen fits it: each side of the object is fixed or,
/// when it wraps, taken from the image, and the scale stretches the image to the object's size.
/// False, and nothing changes, while a fixed side is 0 or the image has no size.
bool dorv_FitImage(bool wrapWidth, bool wrapHeight, vexo_uint32 imageWidth, vexo_uint32 imageHeight,
                   int& width, int& height, float& scaleX, float& scaleY);
