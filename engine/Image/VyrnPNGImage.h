#pragma once

#include "Image/VyrnFormatedImage.h"

struct png_info_def;
struct png_struct_def;

/// Any PNG, as eight bits a channel. Palettes are expanded, and a tRNS chunk becomes an alpha
/// channel except at 16 bits. A file that does not decode records kErrBadPng.
class VyrnPNGImage : public VyrnFormatedImage {
public:
    using VyrnFormatedImage::load;
    bool load(const uint8_t* data, uint32_t size) override;

    /// Off keeps the file's order of rows, top row first.
    void setFlipImage(bool flip) { mFlip = flip; }

    /// The entries of a palette image in the image's format, and their length in bytes.
    const uint8_t* getPalette() const { return mPalette.data(); }
    int32_t getNumPalette() const { return static_cast<int32_t>(mPalette.size()); }

private:
    /// What decoding holds while the library may jump back, which must not need a destructor.
    struct Scratch;

    bool decodeGuarded(png_struct_def* png, png_info_def* info, Scratch& scratch);
    bool decode(png_struct_def* png, png_info_def* info, Scratch& scratch);
    bool keepPalette(png_struct_def* png, png_info_def* info, const Scratch& scratch);
    bool expandIndices(const Scratch& scratch);
    void finishSamples(const Scratch& scratch);

    VyrnBuffer<uint8_t> mPalette;
    bool mFlip = true;
};
