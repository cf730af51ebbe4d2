#include "Image/VyrnJPGImage.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "Core/VyrnError.h"

namespace {

/// The library's error manager, and where its errors return to.
struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

/// A progressive RGB image of 40 million pixels still fits.
constexpr long kWorkingMemoryLimit = 256L << 20;

[[noreturn]] void exitWithError(j_common_ptr jpeg) {
    (*jpeg->err->output_message)(jpeg);
    setStatus(kErrUndecodableImage);
    longjmp(reinterpret_cast<JpegErrors*>(jpeg->err)->jump, 1);
}

/// Whether a file of that size can hold the image that its header declares, which a damaged
/// header may put at gigabytes of pixels. With Huffman codes the first scan of a component spends
/// at least a bit on each of its 8 x 8 blocks, so a file holds at most 512 pixels a byte; twice
/// that is allowed. Arithmetic codes have no such floor.
bool fitsIn(const jpeg_decompress_struct& jpeg, uint32_t size) {
    return jpeg.arith_code ||
           uint64_t{jpeg.image_width} * jpeg.image_height <= uint64_t{size} * 1024;
}

/// Grey stays grey and any colour that is not CMYK becomes RGB; false for CMYK.
bool chooseOutput(jpeg_decompress_struct& jpeg) {
    switch (jpeg.jpeg_color_space) {
        case JCS_GRAYSCALE: jpeg.out_color_space = JCS_GRAYSCALE; return true;
        case JCS_RGB:
        case JCS_YCbCr: jpeg.out_color_space = JCS_RGB; return true;
        default: return false;
    }
}

} // namespace

bool VyrnJPGImage::load(const uint8_t* data, uint32_t size) {
    jpeg_decompress_struct jpeg{};
    JpegErrors errors{};
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = exitWithError;
    const bool decoded = data && size > 0 && decodeGuarded(jpeg, data, size);
    jpeg_destroy_decompress(&jpeg);
    if (!decoded) {
        discardPixels();
        setStatus(kErrUndecodableImage);
        return false;
    }
    return true;
}

bool VyrnJPGImage::decodeGuarded(jpeg_decompress_struct& jpeg, const uint8_t* data, uint32_t size) {
    // Nothing between here and the library's errors may need a destructor.
    if (setjmp(reinterpret_cast<JpegErrors*>(jpeg.err)->jump)) {
        return false;
    }
    return decode(jpeg, data, size);
}

bool VyrnJPGImage::decode(jpeg_decompress_struct& jpeg, const uint8_t* data, uint32_t size) {
    jpeg_create_decompress(&jpeg);
    // A header may declare an image far beyond what the file holds, and a progressive one makes
    // the library allocate all of its coefficients at the start; past this it refuses the file.
    jpeg.mem->max_memory_to_use = kWorkingMemoryLimit;
    jpeg_mem_src(&jpeg, data, size);
    if (jpeg_read_header(&jpeg, TRUE) != JPEG_HEADER_OK || !chooseOutput(jpeg) ||
        !fitsIn(jpeg, size)) {
        return false;
    }
    jpeg_start_decompress(&jpeg);
    const int components = jpeg.output_components;
    if ((components != 1 && components != 3) || jpeg.output_width > INT32_MAX ||
        jpeg.output_height > INT32_MAX) {
        return false;
    }
    uint8_t* pixels =
        allocatePixels(components == 3 ? kRGB : kLuminance, static_cast<int32_t>(jpeg.output_width),
                       static_cast<int32_t>(jpeg.output_height));
    if (!pixels) {
        return false;
    }
    // Each row goes straight to its place, bottom row first, so the pixels need no second pass.
    const size_t rowBytes = static_cast<size_t>(jpeg.output_width) * components;
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW line = pixels + (jpeg.output_height - 1 - jpeg.output_scanline) * rowBytes;
        if (jpeg_read_scanlines(&jpeg, &line, 1) != 1) {
            return false;
        }
    }
    jpeg_finish_decompress(&jpeg);
    return true;
}
