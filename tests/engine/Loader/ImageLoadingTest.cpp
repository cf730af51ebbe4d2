/*
 * Checks how loadImage chooses a decoder and a size: from the file name when the kind is left
 * open, or from the caller's arguments. Each test writes its files first, then goes through the
 * fixture's load, which copies the image's properties into a plain record and deletes the image at
 * once.
 */
#include <gtest/gtest.h>

#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "support/EngineTest.h"
#include "support/ImageFiles.h"

namespace {

class ImageLoadingTest : public EngineTest {
protected:
    // The defaults describe a load that made nothing, so a refused file compares equal to a row of
    // zeros.
    struct Loaded {
        bool made = false;
        int32_t width = 0;
        int32_t height = 0;
        int32_t format = 0;
    };

    /// Loads the file, written beforehand, and gives what the image was.
    Loaded load(const std::string& name, eImageType kind, int32_t width = 0, int32_t height = 0) {
        VyrnImage2D* image =
            VyrnMyLoader::Instance()->loadImage(mFolder.path(name).c_str(), kind, width, height);
        Loaded loaded;
        if (image) {
            loaded = {true, image->getWidth(), image->getHeight(), image->getFormat()};
        }
        // Deleting null is harmless, so the failed case needs no branch.
        delete image;
        return loaded;
    }
};

TEST_F(ImageLoadingTest, TheKindFollowsTheFirstExtensionFoundAnywhereInTheName) {
    const Picture picture = noisyPicture(5, 3, 3);
    mFolder.write("Sky.PNG", encodePng(picture));
    mFolder.write("photo.JPEG", encodeJpeg(picture));
    mFolder.write("a.png.dir/x.bmp", encodeBmp(picture));
    mFolder.write("plain.bmp", encodeBmp(picture));
    // Raw 565 data takes two bytes a texel and has no header, so the size comes from the _W64H32
    // in the name. The later case that passes 16 by 16 shows that explicit sizes win over the
    // name.
    mFolder.write("tile_W64H32.565", Bytes(64 * 32 * 2, 0x5A));
    mFolder.write("sky_W2H2.8888", Bytes(2 * 2 * 4, 0xA5));

    const struct {
        const char* name;
        int32_t width;
        int32_t height;
        bool made;
        int32_t madeWidth;
        int32_t madeHeight;
        int32_t format;
    } cases[] = {
        {"Sky.PNG", 0, 0, true, 5, 3, VyrnImageBase::kRGB},
        {"photo.JPEG", 0, 0, true, 5, 3, VyrnImageBase::kRGB},
        {"plain.bmp", 0, 0, true, 5, 3, VyrnImageBase::kRGB},
        // ".png" is tried first, and the PNG decoder refuses a BMP file.
        {"a.png.dir/x.bmp", 0, 0, false, 0, 0, 0},
        {"tile_W64H32.565", 0, 0, true, 64, 32, VyrnImageBase::kRGB565},
        {"tile_W64H32.565", 16, 16, true, 16, 16, VyrnImageBase::kRGB565},
        // ".8888" comes before ".888".
        {"sky_W2H2.8888", 0, 0, true, 2, 2, VyrnImageBase::kRGBA},
    };
    for (const auto& c : cases) {
        // The kind is left open, so only the name decides.
        const Loaded loaded = load(c.name, kImageByExtension, c.width, c.height);
        EXPECT_EQ(loaded.made, c.made) << c.name;
        EXPECT_EQ(loaded.width, c.madeWidth) << c.name;
        EXPECT_EQ(loaded.height, c.madeHeight) << c.name;
        EXPECT_EQ(loaded.format, c.format) << c.name;
        takeError();
    }
}

TEST_F(ImageLoadingTest, AKindOutsideTheTableSetsTheStatusWord) {
    mFolder.write("notes.txt", Bytes(16, 1));
    for (const auto kind : {kImageByExtension, static_cast<eImageType>(11)}) {
        // Cleared on each round, so that the status read below was set by this load and not by the
        // one before.
        setStatus(kErrNone);
        EXPECT_FALSE(load("notes.txt", kind).made);
        EXPECT_EQ(VyrnError::Instance()->getStatus(), kErrUndecodableImage);
    }
    // An explicit kind is taken as it is, whatever the name says.
    mFolder.write("raw.png", Bytes(2 * 2 * 2, 7));
    // Two by two texels at two bytes each match the eight bytes written, and no PNG decoder gets
    // involved despite the name.
    EXPECT_TRUE(load("raw.png", kImageRaw4444, 2, 2).made);
}

} // namespace
