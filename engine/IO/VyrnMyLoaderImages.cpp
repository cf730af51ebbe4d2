/*
 * Makes an image from a file in one of two ways. loadImage settles the kind, from its argument or
 * from the name, and then either has a VyrnImage2D take stored pixels of a given format and size,
 * or hands a new image of the decoder's class to the texture loader. Both ways delete the image
 * when loading fails, so the caller gets a loaded image or null.
 */
#include "IO/VyrnMyLoader.h"

#include <cstdio>

#include "Image/VyrnBMPImage.h"
#include "Image/VyrnJPGImage.h"
#include "Image/VyrnPNGImage.h"
#include "Image/VyrnTGAImage.h"
#include "Image/VyrnTextureLoader.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

struct Extension {
    const char* text;
    eImageType kind;
};

/// Looked for anywhere in a name, in this order.
constexpr Extension kExtensions[] = {
    {".jpg", kImageJpeg},     {".jpeg", kImageJpeg},    {".png", kImagePng},
    {".tga", kImageTga},      {".bmp", kImageBmp},      {".pvr", kImagePvr},
    {".565", kImageRaw565},   {".4444", kImageRaw4444}, {".5551", kImageRaw5551},
    {".8888", kImageRaw8888}, {".888", kImageRaw888},
};

// Takes a copy, so that lowering the case leaves the caller's name alone. The first entry found
// anywhere in the name wins: "a.tga.png" counts as PNG, because .png stands before .tga in the
// table.
eImageType kindByExtension(VyrnFileName name) {
    name.toLowerCase();
    for (const Extension& extension : kExtensions) {
        if (pVyrnPorting->strstr(name.c_str(), extension.text)) {
            return extension.kind;
        }
    }
    return kImageByExtension;
}

// Matches from the last underscore on, with capital W and H. What does not match leaves its
// argument unchanged: "sky_W512.565" sets the width to 512 and keeps the height.
void readSizeInName(const char* name, int32_t& width, int32_t& height) {
    if (const char* size = pVyrnPorting->strrchr(name, '_')) {
        // Nine digits cannot overflow.
        std::sscanf(size, "_W%9dH%9d", &width, &height);
    }
}

/// kNoFormat for the kinds that need a decoder.
VyrnImageBase::e_component_type storedFormatOf(eImageType kind) {
    switch (kind) {
        case kImagePvr: return VyrnImageBase::kPvrtc4RGBA;
        case kImageRaw565: return VyrnImageBase::kRGB565;
        case kImageRaw888: return VyrnImageBase::kRGB;
        case kImageRaw4444: return VyrnImageBase::kRGBA4444;
        case kImageRaw5551: return VyrnImageBase::kRGBA5551;
        case kImageRaw8888: return VyrnImageBase::kRGBA;
        default: return VyrnImageBase::kNoFormat;
    }
}

VyrnImage2D* loadStored(const char* name, VyrnImageBase::e_component_type format, int32_t width,
                        int32_t height) {
    auto* image = new VyrnImage2D;
    if (!image || !image->setImage(name, width, height, format)) {
        delete image;
        return nullptr;
    }
    if (VyrnVisitor* visitor = VyrnGraphics3D::Instance()->getVisitor()) {
        visitor->setImage2D(image);
    }
    return image;
}

// Takes over the image: it is deleted on failure and returned on success. A null image, from a
// failed allocation, passes through the delete without effect.
VyrnImage2D* decode(VyrnFormatedImage* image, const char* path, int32_t textureArgument) {
    if (!image || !VyrnTextureLoader::Instance()->LoadTexture(path, image, textureArgument)) {
        delete image;
        return nullptr;
    }
    return image;
}

} // namespace

VyrnImage2D* VyrnMyLoader::loadImage(const char* name, eImageType kind, int32_t width,
                                     int32_t height, int32_t textureArgument) {
    VyrnFileName fileName;
    // A name that VyrnFileName cannot hold ends the call even when the kind is given and the copy
    // would not be searched.
    if (!fileName.assign(name)) {
        setStatus(kErrUnreadableFile);
        return nullptr;
    }
    if (kind == kImageByExtension) {
        kind = kindByExtension(fileName);
        // One zero is enough to consult the name, which can then replace the other size as well:
        // 64 by 0 with "_W512H256" becomes 512 by 256.
        if (width == 0 || height == 0) {
            readSizeInName(name, width, height);
        }
    }
    if (const auto format = storedFormatOf(kind); format != VyrnImageBase::kNoFormat) {
        return loadStored(name, format, width, height);
    }
    switch (kind) {
        case kImagePng: return decode(new VyrnPNGImage, name, textureArgument);
        case kImageBmp: return decode(new VyrnBMPImage, name, textureArgument);
        case kImageTga: return decode(new VyrnTGAImage, name, textureArgument);
        case kImageJpeg: return decode(new VyrnJPGImage, name, textureArgument);
        // Reached when no extension was recognised, since kindByExtension then gives
        // kImageByExtension back.
        default: setStatus(kErrUndecodableImage); return nullptr;
    }
}
