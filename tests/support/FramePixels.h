#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnGLTypes.h"
#include "support/ImageFiles.h"

/// Red, green, blue and alpha, 0 to 255.
using Pixel = std::array<int, 4>;

/// One pixel of the current frame, from the bottom-left corner as GL counts.
inline Pixel pixelAt(int x, int y) {
    uint8_t rgba[4] = {};
    pGL_impl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

/// The current frame's RGBA bytes, bottom row first.
inline std::vector<uint8_t> framePixels(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    pGL_impl->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

/// Keeps a PNG of the current frame as `name`.png in the folder that the environment variable
/// `folderVariable` names; without the variable, does nothing.
inline void saveFrameTo(const char* folderVariable, const std::string& name, int width,
                        int height) {
    const char* folder = std::getenv(folderVariable);
    if (folder == nullptr) {
        return;
    }
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 4;
    picture.pixels = framePixels(width, height);
    const ImageBytes png = encodePng(picture.flipped());
    std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}
