#pragma once

#include "Player/DORV.h"

class VyrnImage2D;

/// Replaces the pixels of the image's GL texture, on the thread that holds the GL context. False,
/// and nothing is done, unless the image has exactly this width, height and engine format. An image
/// that has no texture yet is left to its first upload.
bool dorv_ReplaceTexturePixels(const VyrnImage2D* image, const vexo_uint8* pixels, vexo_int32 width,
                               vexo_int32 height, dorv_ImageFormat format);
