#pragma once

#include "Core/VyrnMemory.h"
#include "Image/VyrnPixelBuffer.h"

/// One record of the texture cache: the pixels and the GL objects behind one or more images. It
/// lives in the engine's unit, and so do pixels that come from a file, since scenes share them.
struct TextureData : VyrnAllocated {
    static constexpr int32_t kNoTexture = -1;
    static constexpr size_t kFileNameSize = 255;
    static constexpr size_t kDirectorySize = 257;

    /// Where the pixels can be had again. Changing them makes it kMemory.
    enum class Source { kMemory, kRawFile, kPvrFile, kEncodedFile };

    struct RenderTarget {
        bool valid = false;
        uint32_t frameBuffer = 0;
        uint32_t depthBuffer = 0;
    };

    TextureData() = default;
    /// Deletes the GL objects.
    ~TextureData();

    void loadToDriver() {}

    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    int32_t bytesPerPixel = 0;
    /// The bytes of a .pvr file's data; 0 for any other source.
    uint32_t compressedSize = 0;
    /// Empty while dropped.
    VyrnPixelBuffer pixels;
    /// The size of the pixels, also while they are dropped.
    uint32_t dataSize = 0;
    Source source = Source::kMemory;
    int32_t referenceCount = 1;
    char fileName[kFileNameSize] = {};
    char directory[kDirectorySize] = {};
    int32_t textureNumber = kNoTexture;
    RenderTarget renderTarget;
};
