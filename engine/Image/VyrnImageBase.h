#pragma once

#include "Scene/VyrnObject3D.h"

/// The format and size of a picture. Rows are tightly packed.
class VyrnImageBase : public VyrnObject3D {
public:
    /// The 16-bit formats are little-endian words with red in the top bits.
    enum e_component_type : int32_t {
        kNoFormat = 0,
        kAlpha = 96,
        kLuminance = 97,
        kLuminanceAlpha = 98,
        kRGB = 99,
        kRGBA = 100,
        kRGB565 = 101,
        kRGBA5551 = 102,
        kRGBA4444 = 103,
        kPvrRGBA = 104,
        kPvrtc2RGB = 105,
        kPvrtc2RGBA = 106,
        kPvrtc4RGB = 107,
        kPvrtc4RGBA = 108,
    };

    e_component_type getFormat() const { return mFormat; }
    int32_t getWidth() const { return mWidth; }
    int32_t getHeight() const { return mHeight; }
    int32_t getBytesPerPixel() const { return mBytesPerPixel; }
    /// Width x height x bytes per pixel.
    uint32_t getByteSize() const { return mByteSize; }
    /// The bytes of a .pvr file's data; 0 for any other image.
    uint32_t getCompressedSize() const { return mCompressedSize; }

    bool hasPowerOfTwoSides() const;

    /// Whether the format has an alpha channel. Those of .pvr files count as opaque.
    bool isTransparent() const;

    bool isMutable() const { return mMutable; }
    void commit() { mMutable = false; }

    /// Set whenever the pixels are defined anew.
    bool isChanged() const { return mChanged; }
    void setChanged(bool changed) { mChanged = changed; }

    /// In this mode the renderer may drop the pixels of a file once it has uploaded them.
    virtual bool inSaveMemoryMode() const { return mSaveMemory; }
    void setSaveMemoryMode(bool saveMemory) { mSaveMemory = saveMemory; }

    virtual void cleanImage() = 0;
    virtual uint8_t* getImageArray() = 0;
    virtual bool isFromFile() const = 0;

    /// Derives the bytes per pixel, which only the formats up to kRGBA4444 define, and the byte
    /// size. A negative side, or 2 GiB and more, makes the image 0 x 0 and gives false.
    bool applyFormat();

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;

protected:
    VyrnImageBase() = default;

    /// Stores the three and applies the format.
    bool setLayout(int32_t format, int32_t width, int32_t height);
    /// No format and no size.
    void clearLayout();
    void setBytesPerPixel(int32_t bytes) { mBytesPerPixel = bytes; }
    void setCompressedSize(uint32_t bytes) { mCompressedSize = bytes; }
    void setMutable(bool isMutable) { mMutable = isMutable; }

private:
    e_component_type mFormat = kNoFormat;
    int32_t mHeight = 0;
    int32_t mWidth = 0;
    bool mMutable = true;
    int32_t mBytesPerPixel = 0;
    uint32_t mCompressedSize = 0;
    uint32_t mByteSize = 0;
    bool mChanged = true;
    bool mSaveMemory = true;
};
