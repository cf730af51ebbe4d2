/*
 * Decodes a JPEG file into tightly packed RGB rows with libjpeg. Its fatal errors are turned into
 * a jump back into decode, which frees the decoder and returns false; readJpeg opens and closes
 * the file and composes the error text.
 */
#include "JpegPixels.h"

#include <csetjmp>
#include <cstdio>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

struct Errors {
    // Must stay first: leave casts the manager's address back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf exit;
    char message[JMSG_LENGTH_MAX];
};

// An error_exit handler may not return to libjpeg, and the default one ends the process.
[[noreturn]] void leave(j_common_ptr jpeg) {
    auto* errors = reinterpret_cast<Errors*>(jpeg->err);
    (*jpeg->err->format_message)(jpeg, errors->message);
    std::longjmp(errors->exit, 1);
}

/// Kept apart from readJpeg so that no object with a destructor lives across the jump.
bool decode(std::FILE* file, RgbPixels& pixels, Errors& errors) {
    jpeg_decompress_struct jpeg{};
    jpeg.err = jpeg_std_error(&errors.manager);
    // Comes after jpeg_std_error, which fills in every handler.
    errors.manager.error_exit = leave;
    if (setjmp(errors.exit)) {
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_stdio_src(&jpeg, file);
    jpeg_read_header(&jpeg, TRUE);
    // Set after the header is read, since that resets it to a default.
    jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&jpeg);
    pixels.width = static_cast<int>(jpeg.output_width);
    pixels.height = static_cast<int>(jpeg.output_height);
    const size_t stride = static_cast<size_t>(pixels.width) * 3;
    pixels.bytes.resize(stride * static_cast<size_t>(pixels.height));
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row = pixels.bytes.data() + stride * jpeg.output_scanline;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    return true;
}

} // namespace

bool readJpeg(const std::string& path, RgbPixels& pixels, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    Errors errors{};
    const bool decoded = decode(file, pixels, errors);
    std::fclose(file);
    if (!decoded) {
        error = "cannot decode " + path + ": " + errors.message;
    }
    return decoded;
}
