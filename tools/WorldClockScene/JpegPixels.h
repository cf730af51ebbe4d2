#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The pixels of a JPEG file, three bytes to a pixel, the top row first.
struct RgbPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
};

/// False, with `error` set, when the file cannot be read or decoded.
bool readJpeg(const std::string& path, RgbPixels& pixels, std::string& error);
