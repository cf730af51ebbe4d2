/*
 * Checks how engine images hold, change, drop and read back their pixels, and how images of one
 * file share a cached record. Tests make images in memory, from raw or PNG files in the fixture's
 * folder, or from a model that is written there and read through the loader. Singletons (loader,
 * texture cache, graphics) are shared state, so tests that change the loader's drop setting put it
 * back, and several end by checking that the cache is empty. Expected bytes come from arithmetic
 * patterns, so a shifted, cut or stale buffer shows up in a plain comparison. Failed assertions,
 * log lines and error states are recorded by the base fixture and compared like other results.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Appearance/VyrnMaterial.h"
#include "Core/VyrnMemoryUnit.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnPNGImage.h"
#include "Image/VyrnTexture2D.h"
#include "Image/VyrnTextureLoader.h"
#include "ModelWriter/ModelFile.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnBackground.h"
#include "support/EngineTest.h"
#include "support/ImageFiles.h"

namespace {

using Format = VyrnImageBase::e_component_type;

// Goes through getImageArray(), which reads dropped pixels back from the file, so a call can
// change what hasPixels() says afterwards. An image without pixels gives an empty vector, which
// keeps a null pointer out of the comparisons.
ImageBytes bytesOf(VyrnImage2D& image) {
    const uint8_t* pixels = image.getImageArray();
    return pixels ? ImageBytes(pixels, pixels + image.getByteSize()) : ImageBytes();
}

// Byte i is i * step + 1 modulo 256: 1, 14, 27 and so on for step 13. The steps used here (13, 7
// and 3) are odd, so values repeat only after 256 bytes and a misplaced row or pixel is noticed.
// Another step gives different contents of the same length.
ImageBytes counting(size_t size, int step = 13) {
    ImageBytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * step + 1);
    }
    return bytes;
}

class ImageTest : public EngineTest {
protected:
    // File names in models and in setImage() are relative, so the singleton loader has to point at
    // this test's folder before anything is loaded.
    ImageTest() : mLoader(VyrnMyLoader::Instance()) {
        mLoader->setBaseDirectory(mFolder.path().c_str());
    }
    // Runs before the destructor of EngineTest, so the loaded objects go while the base fixture
    // still stands.
    ~ImageTest() override { deleteObjects(mObjects); }

    // Each call overwrites the same model.my, and the objects land in mObjects. A test that loads
    // twice deletes the first objects before it looks at the second set.
    bool loadModel(const ModelFile& model) {
        model.save(mFolder.path("model.my"));
        return mLoader->load("model.my", &mObjects);
    }

    // Searches in load order by dynamic type and gives null when no object matches, so callers
    // check the result before they use it.
    template <typename T>
    T* first() {
        for (VyrnObject3D* object : mObjects) {
            if (auto* found = dynamic_cast<T*>(object)) {
                return found;
            }
        }
        return nullptr;
    }

    VyrnMyLoader* mLoader;
    VyrnObjectList mObjects;
};

TEST_F(ImageTest, FormatsGiveTheirPixelSizesAndTransparency) {
    const struct {
        Format format;
        int32_t bytesPerPixel;
        bool transparent;
    } formats[] = {
        {Format::kAlpha, 1, true},          {Format::kLuminance, 1, false},
        {Format::kLuminanceAlpha, 2, true}, {Format::kRGB, 3, false},
        {Format::kRGBA, 4, true},           {Format::kRGB565, 2, false},
        {Format::kRGBA5551, 2, true},       {Format::kRGBA4444, 2, true},
        {Format::kPvrRGBA, 0, false},       {Format::kPvrtc2RGBA, 0, false},
    };
    // At 6 x 5 an image has 30 pixels, so RGB565 takes 60 bytes. The two PVR formats have no whole
    // number of bytes per pixel: they report 0, and their byte size is 0 as well.
    // createEmptyImage() sets format and size but brings no pixels.
    for (const auto& entry : formats) {
        VyrnImage2D image;
        image.createEmptyImage(entry.format, 6, 5);
        EXPECT_EQ(image.getBytesPerPixel(), entry.bytesPerPixel) << entry.format;
        EXPECT_EQ(image.getByteSize(), 30u * entry.bytesPerPixel) << entry.format;
        EXPECT_EQ(image.isTransparent(), entry.transparent) << entry.format;
        EXPECT_FALSE(image.hasPixels());
    }
    // 40000 x 40000 x 4 is 6,400,000,000 bytes, more than 32 bits can hold. The image must come
    // out empty, with its width at 0 too, and not with a size that has wrapped round.
    VyrnImage2D impossible;
    impossible.createEmptyImage(Format::kRGBA, 40000, 40000);
    EXPECT_EQ(impossible.getByteSize(), 0u);
    EXPECT_EQ(impossible.getWidth(), 0);
}

TEST_F(ImageTest, ConstructorsCopyFillOrExpandAPalette) {
    EXPECT_FALSE(VyrnImage2D().isMutable());
    // Without source pixels the image is filled with 0xFF and can be changed; one built from given
    // pixels, as below, is immutable.
    VyrnImage2D blank(Format::kRGB, 2, 1);
    EXPECT_EQ(bytesOf(blank), ImageBytes(6, 0xFF));
    EXPECT_TRUE(blank.isMutable());
    EXPECT_FALSE(blank.inSaveMemoryMode());

    const ImageBytes pixels = counting(6);
    VyrnImage2D copied(Format::kRGB, 2, 1, pixels.data());
    EXPECT_EQ(bytesOf(copied), pixels);
    EXPECT_FALSE(copied.isMutable());

    // Two RGBA entries; the third index lies beyond them.
    const uint8_t palette[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t indices[] = {1, 0, 2};
    // The palette's length is given in bytes: 8 bytes make two RGBA entries. Index 1 gives 5, 6,
    // 7, 8 and index 0 gives 1, 2, 3, 4. Index 2 would start at byte 8, past the end, and becomes
    // opaque black instead of being read.
    VyrnImage2D expanded(Format::kRGBA, 3, 1, indices, palette, sizeof(palette));
    EXPECT_EQ(bytesOf(expanded), (ImageBytes{5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 255}));
    EXPECT_TRUE(expanded.inSaveMemoryMode());

    // The constructor takes the source's size but does not convert colours: two pixels of two
    // bytes each are simply the first 4 of the 6 RGB bytes.
    VyrnImage2D converted(Format::kLuminanceAlpha, &copied);
    EXPECT_EQ(bytesOf(converted), ImageBytes(pixels.begin(), pixels.begin() + 4));

    VyrnObject3D* duplicate = copied.duplicate();
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(bytesOf(*static_cast<VyrnImage2D*>(duplicate)), pixels);
    delete duplicate;

    uint8_t* rows[1] = {};
    // Taken before the constructor call, because an image that could not be built must not stay in
    // the list of images that the graphics object keeps.
    const size_t registered = VyrnGraphics3D::Instance()->getImages().size();
    // Building from row pointers isn't supported: the constructor fails an assertion whose text is
    // "0" and leaves an image without pixels. The porting layer of the fixture records the
    // failure, so the test can go on and compare it.
    VyrnImage2D unsupported(Format::kRGB, 2, 1, rows);
    EXPECT_FALSE(unsupported.hasPixels());
    EXPECT_EQ(VyrnGraphics3D::Instance()->getImages().size(), registered);
    EXPECT_EQ(mPorting.failedAssertions, std::vector<std::string>{"0"});
}

TEST_F(ImageTest, ChangesStayWithinTheImage) {
    VyrnImage2D image(Format::kLuminance, 4, 3, counting(12).data());
    const ImageBytes fresh = counting(12, 7);
    // A length of 0 stands for the whole image, here 12 bytes.
    image.set(fresh.data(), 0);
    EXPECT_EQ(bytesOf(image), fresh);
    // With a length of 2 only the first two bytes change, to 1 and 4; byte 2 keeps its value from
    // the call before.
    image.set(counting(2, 3).data(), 2);
    EXPECT_EQ(bytesOf(image)[0], 1);
    EXPECT_EQ(bytesOf(image)[1], 4);
    EXPECT_EQ(bytesOf(image)[2], fresh[2]);

    // A rectangle that reaches past the corner is cut to the image.
    const uint8_t patch[] = {90, 91, 92, 93, 94, 95};
    // Columns 2 to 4 are cut to 2 and 3, while rows 1 and 2 both fit. The source keeps its own row
    // length of 3, so 92 is skipped and the second row starts at 93, not at 92.
    image.set(2, 1, 3, 2, patch);
    const ImageBytes after = bytesOf(image);
    EXPECT_EQ(ImageBytes(after.begin() + 4, after.end()),
              (ImageBytes{fresh[4], fresh[5], 90, 91, fresh[8], fresh[9], 93, 94}));
    // x equal to the width and y equal to the height are the first positions outside, so nothing
    // is left of either rectangle and no byte changes.
    image.set(4, 0, 1, 1, patch);
    image.set(0, 3, 1, 1, patch);
    EXPECT_EQ(bytesOf(image), after);
}

TEST_F(ImageTest, CompareFindsTheFirstDifferenceAndMinusOneForEqual) {
    const ImageBytes pixels = counting(12);
    VyrnImage2D image(Format::kRGB, 2, 2, pixels.data());
    VyrnImage2D same(Format::kRGB, 2, 2, pixels.data());
    EXPECT_EQ(image.compare(&same), -1);
    ImageBytes changed = pixels;
    // Flipping one bit makes certain that the byte differs, whatever the pattern holds there.
    changed[7] ^= 1;
    VyrnImage2D later(Format::kRGB, 2, 2, changed.data());
    // The result is an offset in bytes: 7 lies in the third pixel, yet 7 is returned, not 2.
    EXPECT_EQ(image.compare(&later), 7);
    changed = pixels;
    changed[0] ^= 1;
    VyrnImage2D first(Format::kRGB, 2, 2, changed.data());
    EXPECT_EQ(image.compare(&first), 0);
    // Both images hold the same 12 bytes, but 4 x 1 is not 2 x 2. Unequal dimensions give 0, the
    // same answer as a difference in the very first byte, so 0 alone does not tell the two cases
    // apart.
    VyrnImage2D wider(Format::kRGB, 4, 1, pixels.data());
    EXPECT_EQ(image.compare(&wider), 0);
}

TEST_F(ImageTest, PixelOperationsWorkOnWholePixelsAndRows) {
    VyrnImage2D image(Format::kRGBA, 2, 3, counting(24).data());
    // A row is 2 x 4 = 8 bytes. Rows 0 and 2 change places and the middle one stays, which is why
    // an odd height is used; the bytes inside a row keep their order.
    image.flipVertical();
    const ImageBytes start = counting(24);
    ImageBytes flipped(start.begin() + 16, start.end());
    flipped.insert(flipped.end(), start.begin() + 8, start.begin() + 16);
    flipped.insert(flipped.end(), start.begin(), start.begin() + 8);
    EXPECT_EQ(bytesOf(image), flipped);

    // Exchanges bytes 0 and 2 of a pixel; green and alpha stay where they are.
    image.swapRGB();
    EXPECT_EQ(bytesOf(image)[0], flipped[2]);
    EXPECT_EQ(bytesOf(image)[2], flipped[0]);
    EXPECT_EQ(bytesOf(image)[3], flipped[3]);

    // In 5, 6 and 5 bits the first pixel is all ones, 0xFFFF. The second gives 0x12 >> 3 = 2, 0x34
    // >> 2 = 13 and 0x56 >> 3 = 10, packed as 0x11AA and stored low byte first as AA 11.
    const uint8_t colour[] = {0xF8, 0xFC, 0xF8, 0x12, 0x34, 0x56};
    VyrnImage2D rgb(Format::kRGB, 2, 1, colour);
    rgb.compressTo16Bit();
    EXPECT_EQ(rgb.getFormat(), Format::kRGB565);
    EXPECT_EQ(bytesOf(rgb), (ImageBytes{0xFF, 0xFF, 0xAA, 0x11}));
    // With alpha the target is four bits per channel: the high halves 1, 3, 5 and 7 make 0x1357,
    // stored as 57 13.
    const uint8_t alpha[] = {0x12, 0x34, 0x56, 0x78};
    VyrnImage2D rgba(Format::kRGBA, 1, 1, alpha);
    rgba.compressTo16Bit();
    EXPECT_EQ(rgba.getFormat(), Format::kRGBA4444);
    EXPECT_EQ(bytesOf(rgba), (ImageBytes{0x57, 0x13}));
}

TEST_F(ImageTest, PowerOfTwoCopiesDoubleTheHighestBit) {
    VyrnImage2D square(Format::kRGB, 64, 64);
    // An image whose sides are both powers of two is returned itself, not as a copy. A caller may
    // delete the result only when it differs from the source.
    EXPECT_EQ(square.createPotScaledImage(), &square);
    EXPECT_EQ(square.createPotImage(), &square);

    // Once one side is no power of two, both sides become twice their highest bit. So 100 x 50
    // goes from 64 and 32 to 128 x 64, and in 256 x 300 the width grows to 512 although 256 would
    // already do.
    const struct {
        int32_t width, height, potWidth, potHeight;
    } sizes[] = {{100, 50, 128, 64}, {256, 300, 512, 512}, {3, 1, 4, 2}};
    for (const auto& size : sizes) {
        VyrnImage2D image(Format::kLuminance, size.width, size.height);
        VyrnImage2D* scaled = image.createPotScaledImage();
        ASSERT_NE(scaled, nullptr);
        EXPECT_EQ(scaled->getWidth(), size.potWidth);
        EXPECT_EQ(scaled->getHeight(), size.potHeight);
        delete scaled;
    }

    // Nearest neighbours of a 3 x 1 ramp on 4 x 2.
    const uint8_t ramp[] = {10, 20, 30};
    VyrnImage2D small(Format::kLuminance, 3, 1, ramp);
    // Column x of the copy takes source column x * 3 / 4, rounded down: 0, 0, 1, 2. The single
    // source row serves both rows of the result.
    VyrnImage2D* scaled = small.createPotScaledImage();
    EXPECT_EQ(bytesOf(*scaled), (ImageBytes{10, 10, 20, 30, 10, 10, 20, 30}));
    delete scaled;
    // The padded copy has the same 4 x 2 size but keeps the pixels unscaled at the start and fills
    // the rest with zeros.
    VyrnImage2D* padded = small.createPotImage();
    EXPECT_EQ(bytesOf(*padded), (ImageBytes{10, 20, 30, 0, 0, 0, 0, 0}));
    delete padded;

    VyrnImage2D huge;
    // The height of 3 forces a copy, and the width would double to 16384. That is refused with a
    // failed assertion and a null result, so callers have to expect null for large images.
    huge.createEmptyImage(Format::kLuminance, 8192, 3);
    EXPECT_EQ(huge.createPotScaledImage(), nullptr);
    EXPECT_EQ(mPorting.failedAssertions, std::vector<std::string>{"potWidth > 0"});
}

TEST_F(ImageTest, TheCacheCountsTheUsesOfAFile) {
    const ImageBytes pixels = counting(2 * 2 * 3);
    mFolder.write("tile.888", Bytes(pixels.begin(), pixels.end()));
    VyrnTextureLoader* cache = VyrnTextureLoader::Instance();
    TextureData* record = cache->LoadTexture("tile.888", 12);
    ASSERT_NE(record, nullptr);
    // Asking for a cached name again gives the same record and adds a use. RemoveImage() takes one
    // use back and returns true only when that was the last one and the record is gone.
    EXPECT_EQ(cache->LoadTexture("tile.888", 12), record);
    EXPECT_EQ(record->referenceCount, 2);
    EXPECT_EQ(cache->getRecordCount(), 1u);
    EXPECT_FALSE(cache->RemoveImage(record));
    EXPECT_TRUE(cache->RemoveImage(record));
    EXPECT_EQ(cache->getRecordCount(), 0u);
    EXPECT_FALSE(cache->RemoveImage(nullptr));

    // Clears the status first, so that the error checked below can come only from the missing
    // file.
    setStatus(kErrNone);
    EXPECT_EQ(cache->LoadTexture("missing.888", 12), nullptr);
    EXPECT_EQ(VyrnError::Instance()->getStatus(), kErrUnreadableFile);
    EXPECT_EQ(
        mPorting.countLogLines("Texture: " + mFolder.path("missing.888") + " couldn't be read"), 1);
    // A name of 300 characters is refused with null, as a missing file is.
    const std::string longName(300, 'n');
    EXPECT_EQ(cache->LoadTexture(longName.c_str(), 12), nullptr);
}

TEST_F(ImageTest, AnImageFromMemoryGetsARecordOfItsOwnWhenATextureTakesIt) {
    const ImageBytes pixels = counting(4 * 4);
    auto* image = new VyrnImage2D(Format::kLuminance, 4, 4, pixels.data());
    VyrnTexture2D texture;
    EXPECT_EQ(texture.getTextureNumber(), -1);
    // The cache has no file name to file these pixels under, so the record gets a made-up one that
    // contains its texture number, which keeps it apart from the records of other images.
    texture.setImage(image);
    TextureData* record = image->getTexData();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->fileName), ";;;Image_" + std::to_string(record->textureNumber));
    EXPECT_EQ(texture.getTextureNumber(), record->textureNumber);
    EXPECT_EQ(bytesOf(*image), pixels);
    EXPECT_FALSE(image->isFromFile());
    // Nothing else holds these pixels, so they stay.
    image->cleanImage();
    EXPECT_EQ(bytesOf(*image), pixels);
    // The texture lets go of the image before the image is deleted, since the texture itself lives
    // until the end of the test. With the image gone its record has no use left.
    texture.setImage(nullptr);
    delete image;
    EXPECT_EQ(VyrnTextureLoader::Instance()->getRecordCount(), 0u);
}

TEST_F(ImageTest, ARecordBodyBindsARawFileAndDropsItsPixelsWhenAsked) {
    const ImageBytes pixels = counting(4 * 2 * 2);
    // 4 x 2 pixels of two bytes are exactly the 16 bytes written, as a raw file has no header to
    // take its size from.
    mFolder.write("ground.565", Bytes(pixels.begin(), pixels.end()));
    for (const StreamVersion version : {StreamVersion::kOne, StreamVersion::kTwo}) {
        SCOPED_TRACE(static_cast<int>(version));
        ModelFile model(version);
        ImageRecord image;
        image.format = ImageRecord::kRgb565;
        image.width = 4;
        image.height = 2;
        image.fileName = "ground.565";
        TextureRecord texture;
        // add() returns the index under which later records refer to the image, so the image has
        // to be added before the texture.
        texture.image = model.add(image);
        model.add(texture);
        // The setting belongs to the singleton loader and must be on while the model is read. It
        // is switched off straight after, so that later loads keep their pixels.
        mLoader->setDropPixels(true);
        ASSERT_TRUE(loadModel(model));
        mLoader->setDropPixels(false);

        auto* loaded = first<VyrnImage2D>();
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->isFromFile());
        // Has to be checked before bytesOf(), which brings the pixels back from ground.565; the
        // second check shows that they then stay.
        EXPECT_FALSE(loaded->hasPixels());
        EXPECT_EQ(first<VyrnTexture2D>()->getImage(), loaded);
        EXPECT_EQ(bytesOf(*loaded), pixels);
        EXPECT_TRUE(loaded->hasPixels());

        // Changed pixels exist nowhere else, so they are no longer dropped.
        loaded->set(counting(16, 3).data(), 0);
        // After a change the file no longer matches, so cleanImage() must keep the pixels. Were
        // they dropped, the next read would return the old contents and the change would be lost.
        loaded->cleanImage();
        EXPECT_EQ(bytesOf(*loaded), counting(16, 3));
        // Empties the list for the second stream version; otherwise first() would find the image
        // of the first one.
        deleteObjects(mObjects);
    }
    EXPECT_EQ(VyrnTextureLoader::Instance()->getRecordCount(), 0u);
}

TEST_F(ImageTest, ReadingDroppedPixelsBackDuringALoadLeavesTheModelIntact) {
    const ImageBytes pixels = counting(100 * 50 * 3);
    mFolder.write("sky.888", Bytes(pixels.begin(), pixels.end()));
    ModelFile model;
    ImageRecord image;
    image.format = ImageRecord::kRgb;
    image.width = 100;
    image.height = 50;
    image.fileName = "sky.888";
    TextureRecord texture;
    texture.image = model.add(image);
    model.add(texture);
    // The background's scaled copy needs the pixels that the texture has just dropped.
    BackgroundRecord background;
    background.image = texture.image;
    // 100 x 50 is no power of two, so the background needs a scaled copy, and sky.888 is opened
    // while the model is still being read. The record order of image, texture, background and
    // material is what brings this about.
    model.add(background);
    // Stands behind the background as a probe: if reading the image file disturbed the model's
    // stream, this record would be read from the wrong place and its colour and shininess would
    // not match.
    MaterialRecord material;
    material.ambient = 0x00ABCDEF;
    material.shininess = 17;
    model.add(material);
    mLoader->setDropPixels(true);
    ASSERT_TRUE(loadModel(model));
    mLoader->setDropPixels(false);
    ASSERT_EQ(mObjects.size(), 4u);
    const auto* loaded = dynamic_cast<VyrnMaterial*>(mObjects[3]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getColor(VyrnMaterial::kAmbient), 0xABCDEFu);
    EXPECT_EQ(loaded->getShininess(), 17);
    const VyrnImage2D* copy = static_cast<VyrnBackground*>(mObjects[2])->getDrawnImage();
    ASSERT_NE(copy, nullptr);
    // The highest bit of 100 is 64, doubled to 128. A copy of that width shows that the dropped
    // pixels were really there when it was made.
    EXPECT_EQ(copy->getWidth(), 128);
}

TEST_F(ImageTest, AnUnreadableImageDoesNotFailTheModelButAnOverlongNameDoes) {
    ModelFile model;
    ImageRecord image;
    image.format = ImageRecord::kRgb;
    image.width = 2;
    image.height = 2;
    image.fileName = "missing.888";
    model.add(image);
    image.fileName = "short.888";
    model.add(image);
    // One byte less than the 2 x 2 x 3 = 12 that the record asks for, so the file exists but
    // cannot fill the image.
    mFolder.write("short.888", Bytes(11, 1));
    ASSERT_TRUE(loadModel(model));
    ASSERT_EQ(mObjects.size(), 2u);
    // Both images stay in the list as empty objects, so the indices of later records would still
    // be right. Their size is set back to 0, and nothing may rely on the width and height that the
    // record gave.
    for (VyrnObject3D* object : mObjects) {
        auto* loaded = static_cast<VyrnImage2D*>(object);
        EXPECT_EQ(loaded->getWidth(), 0);
        EXPECT_EQ(loaded->getByteSize(), 0u);
        EXPECT_FALSE(loaded->hasPixels());
    }
    EXPECT_EQ(mPorting.countLogLines("Texture: missing.888 didn't load"), 1);
    deleteObjects(mObjects);

    ModelFile overlong;
    // In contrast to a file that can't be read, a name of 300 characters ends the load of the
    // whole model with an error.
    image.fileName = std::string(300, 'n');
    overlong.add(image);
    EXPECT_FALSE(loadModel(overlong));
    EXPECT_NE(takeError(), kErrNone);
}

TEST_F(ImageTest, AFileThatVanishesCannotBeReadBack) {
    const ImageBytes pixels = counting(2 * 2 * 3);
    const std::string path = mFolder.write("gone.888", Bytes(pixels.begin(), pixels.end()));
    VyrnImage2D image;
    ASSERT_TRUE(image.setImage("gone.888", 2, 2, Format::kRGB));
    EXPECT_EQ(bytesOf(image), pixels);
    // The pixels must go before the file does: while they are in memory, getImageArray() has no
    // reason to open the file and the missing one would not be noticed.
    image.cleanImage();
    std::remove(path.c_str());
    EXPECT_EQ(image.getImageArray(), nullptr);
    EXPECT_EQ(takeError(), kErrImageNotLoaded);
    EXPECT_EQ(mPorting.countLogLines("Texture: " + path + " didn't load"), 1);
}

TEST_F(ImageTest, ADecodedImageReadsItsFileAgainAfterDroppingItsPixels) {
    const Picture picture = noisyPicture(5, 3, 4);
    const ImageBytes file = encodePng(picture);
    const std::string path = mFolder.write("sprite.png", Bytes(file.begin(), file.end()));
    VyrnImage2D* image = mLoader->loadImage(path.c_str());
    ASSERT_NE(image, nullptr);
    const ImageBytes decoded = bytesOf(*image);
    // Decoding turns the picture over, so the image is compared with the flipped picture. The same
    // must hold after the pixels are read again, or an image would turn upside down once it had
    // been dropped.
    EXPECT_EQ(decoded, picture.flipped().pixels);
    image->cleanImage();
    EXPECT_FALSE(image->hasPixels());
    EXPECT_EQ(bytesOf(*image), decoded);

    // A second image of the file shares the record and sees the same pixels.
    VyrnImage2D* again = mLoader->loadImage(path.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getTexData(), image->getTexData());
    EXPECT_EQ(bytesOf(*again), decoded);
    // The record and its pixels must survive the image that loaded them, for the second one still
    // uses both. Only the second delete gives back the last use.
    delete image;
    EXPECT_EQ(bytesOf(*again), decoded);
    delete again;
    EXPECT_EQ(VyrnTextureLoader::Instance()->getRecordCount(), 0u);
}

// A file read back after its pixels were dropped is taken only while it still fits the record: of
// another size it gives no pixels and leaves the image as it was.
TEST_F(ImageTest, AFileReadBackKeepsItsNewPixelsOnlyWhenTheyFitTheRecord) {
    const Picture picture = noisyPicture(5, 3, 4);
    const ImageBytes file = encodePng(picture);
    const std::string path = mFolder.write("sprite.png", Bytes(file.begin(), file.end()));
    VyrnImage2D* image = mLoader->loadImage(path.c_str());
    ASSERT_NE(image, nullptr);

    // The file now holds 6 x 3 pixels under the same name, while the record was made for 5 x 3.
    // Taking them would leave the image's width and byte size at odds with its buffer.
    const ImageBytes larger = encodePng(noisyPicture(6, 3, 4));
    mFolder.write("sprite.png", Bytes(larger.begin(), larger.end()));
    image->cleanImage();
    EXPECT_EQ(image->getImageArray(), nullptr);
    EXPECT_EQ(image->getWidth(), 5);
    EXPECT_EQ(image->getHeight(), 3);
    // Takes away the error that the refused read left behind, so that it isn't mistaken for one
    // from the steps below.
    takeError();

    // Has the record's size but its rows the other way round. The pixels now have to be those of
    // the new file; the earlier refusal must not keep the image from trying again.
    const Picture again = noisyPicture(5, 3, 4).flipped();
    const ImageBytes fitting = encodePng(again);
    mFolder.write("sprite.png", Bytes(fitting.begin(), fitting.end()));
    image->cleanImage();
    EXPECT_EQ(bytesOf(*image), again.flipped().pixels);
    delete image;
}

TEST_F(ImageTest, ChangingASharedImageLeavesTheOthersAlone) {
    const ImageBytes pixels = counting(3 * 2 * 3);
    mFolder.write("shared.888", Bytes(pixels.begin(), pixels.end()));
    VyrnImage2D changed;
    VyrnImage2D kept;
    ASSERT_TRUE(changed.setImage("shared.888", 3, 2, Format::kRGB));
    ASSERT_TRUE(kept.setImage("shared.888", 3, 2, Format::kRGB));
    ASSERT_EQ(changed.getTexData(), kept.getTexData());
    const uint8_t patch[] = {1, 2, 3};
    // Writing to a shared record first gives this image a record of its own. Without that step the
    // patch would appear in the other image too, as both began with the same pixels.
    changed.set(1, 1, 1, 1, patch);
    EXPECT_NE(changed.getTexData(), kept.getTexData());
    EXPECT_EQ(bytesOf(kept), pixels);
    ImageBytes expected = pixels;
    // Pixel (1, 1) in rows of 3 starts at byte (1 * 3 + 1) * 3 = 12.
    std::copy(patch, patch + 3, expected.begin() + 12);
    EXPECT_EQ(bytesOf(changed), expected);
}

TEST_F(ImageTest, ASmallerImageOfACachedFileWritesOnlyItsOwnBytes) {
    const ImageBytes pixels = counting(4 * 2 * 3);
    mFolder.write("strip.888", Bytes(pixels.begin(), pixels.end()));
    VyrnImage2D whole;
    VyrnImage2D part;
    ASSERT_TRUE(whole.setImage("strip.888", 4, 2, Format::kRGB));
    // Takes only 2 x 2 of a file cached with 4 x 2 pixels: this image counts 12 bytes, while the
    // record it shares holds 24. Copies have to go by the image's size.
    ASSERT_TRUE(part.setImage("strip.888", 2, 2, Format::kRGB));
    // Exactly the image's size, so that a longer copy would be seen.
    const std::vector<uint8_t> fresh(12, 0xEE);
    part.set(fresh.data(), 0);
    EXPECT_EQ(bytesOf(part), ImageBytes(12, 0xEE));
    EXPECT_EQ(bytesOf(whole)[12], pixels[12]);
}

TEST_F(ImageTest, ASharedFileOutlivesTheUnitOfTheSceneThatReadItFirst) {
    const ImageBytes pixels = counting(4 * 4 * 2);
    mFolder.write("shared.565", Bytes(pixels.begin(), pixels.end()));
    // Objects made within a scope come from its unit, and releasing the unit takes their memory
    // whether or not they were destroyed.
    VyrnMemoryUnit* firstScene = createMemoryUnit(102400, 102400, 10);
    VyrnMemoryUnit* secondScene = createMemoryUnit(102400, 102400, 10);
    ASSERT_TRUE(firstScene && secondScene);
    {
        // The first scene creates the cached record and drops its pixels, so the second has to
        // rely on what the record kept, the file name included.
        MemoryUnitScope scene(firstScene);
        auto* image = new VyrnImage2D;
        ASSERT_TRUE(image->setImage("shared.565", 4, 4, Format::kRGB565));
        image->cleanImage();
        // The scene goes without destroying its objects.
        VyrnGraphics3D::Instance()->removeImage(image);
    }
    // Must happen before the second scene loads. A record with any part in the first unit would
    // now point into released memory, and the reads below would show it.
    releaseMemoryUnit(firstScene);
    // The block left is the image that the scene never destroyed.
    EXPECT_EQ(mPorting.countLogLines("Left Memory Calls: 1 "), 1);
    mPorting.logLines.clear();
    {
        MemoryUnitScope scene(secondScene);
        // Finds the record of the first scene, so two uses are counted: one is given back by hand
        // below, the other by this image's destructor when the scope ends. It is destroyed before
        // its unit is released.
        VyrnImage2D image;
        ASSERT_TRUE(image.setImage("shared.565", 4, 4, Format::kRGB565));
        EXPECT_EQ(bytesOf(image), pixels);
        image.cleanImage();
        EXPECT_EQ(bytesOf(image), pixels);
        // The first scene's use was never given back.
        VyrnTextureLoader::Instance()->RemoveImage(image.getTexData());
    }
    releaseMemoryUnit(secondScene);
}

} // namespace
