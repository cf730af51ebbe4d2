/*
 * Checks the settings of 2D and cube textures and how they arrive by three ways: setters, the
 * engine's own model records and M3G streams. The ways differ in strictness: setters ignore an
 * unknown code, model records store it as it stands, and M3G records with one are refused with an
 * error. Records name their image by index, so images are added before the textures that use them.
 * Textures share images and do not own them, so copies may be deleted freely while the image lives
 * on.
 */
#include <gtest/gtest.h>

#include "Animation/VyrnAnimatedProperty.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Image/VyrnTextureCube.h"
#include "engine/Appearance/AppearanceFixture.h"

namespace {

using Format = VyrnImageBase::e_component_type;

class TextureTest : public AppearanceFixture {};

TEST_F(TextureTest, ANewTextureModulatesARepeatingImage) {
    VyrnTexture2D texture;
    EXPECT_EQ(texture.getType(), Object3DType::kTexture2D);
    EXPECT_EQ(texture.getWrappingS(), VyrnTexture2D::kWrapRepeat);
    EXPECT_EQ(texture.getWrappingT(), VyrnTexture2D::kWrapRepeat);
    EXPECT_EQ(texture.getBlending(), VyrnTexture2D::kFuncModulate);
    EXPECT_EQ(texture.getLevelFilter(), VyrnTexture::kFilterBaseLevel);
    EXPECT_EQ(texture.getImageFilter(), VyrnTexture::kFilterNearest);
    EXPECT_EQ(texture.getTextureNumber(), -1);
    // Zero counts as a power of two here, so this check alone does not rule out an empty size. 96
    // is 64 + 32, two bits, and fails.
    EXPECT_TRUE(VyrnTexture2D::checkPowerOf2(0));
    EXPECT_TRUE(VyrnTexture2D::checkPowerOf2(64));
    EXPECT_FALSE(VyrnTexture2D::checkPowerOf2(96));

    // Each argument is judged by itself: 207 is no level filter and leaves the old one, while the
    // valid image filter next to it is still taken. The wrapping below behaves the same way.
    texture.setFiltering(207, VyrnTexture::kFilterAnisotropic);
    EXPECT_EQ(texture.getLevelFilter(), VyrnTexture::kFilterBaseLevel);
    EXPECT_EQ(texture.getImageFilter(), VyrnTexture::kFilterAnisotropic);
    texture.setWrapping(242, VyrnTexture2D::kWrapClamp);
    EXPECT_EQ(texture.getWrappingS(), VyrnTexture2D::kWrapRepeat);
    EXPECT_EQ(texture.getWrappingT(), VyrnTexture2D::kWrapClamp);

    // Floats from 0 to 1 become bytes. The fourth value fills the top byte and the second fills
    // bits 8 to 15, which gives 0xFF00FF00.
    const float colour[] = {0, 1, 0, 1};
    texture.updateProperty(kAnimColor, colour, 4, false);
    EXPECT_EQ(texture.getBlendColor(), 0xFF00FF00u);
}

TEST_F(TextureTest, ADuplicateSharesTheImageAndTakesTheSettings) {
    VyrnImage2D image(Format::kRGB, 4, 4);
    VyrnTexture2D texture(&image);
    ASSERT_NE(image.getTexData(), nullptr);
    texture.setWrapping(VyrnTexture2D::kWrapClamp, VyrnTexture2D::kWrapClamp);
    texture.setFiltering(VyrnTexture::kFilterLinear, VyrnTexture::kFilterLinear);
    texture.setBlending(VyrnTexture2D::kFuncDecal);
    texture.setBlendColor(0x12345678);
    image.setUserID(3);
    VyrnObject3D* duplicate = texture.duplicate();
    ASSERT_NE(duplicate, nullptr);
    const auto* copy = static_cast<VyrnTexture2D*>(duplicate);
    EXPECT_EQ(copy->getImage(), &image);
    EXPECT_EQ(copy->getWrappingS(), VyrnTexture2D::kWrapClamp);
    EXPECT_EQ(copy->getLevelFilter(), VyrnTexture::kFilterLinear);
    EXPECT_EQ(copy->getBlending(), VyrnTexture2D::kFuncDecal);
    EXPECT_EQ(copy->getBlendColor(), 0x12345678u);
    // Two textures hold the image, yet the count is 1: it counts the images that use the record,
    // not the textures that use an image.
    EXPECT_EQ(image.getTexData()->referenceCount, 1);
    // The user ID was given to the image, so finding it from the copy shows that the search
    // follows the copy's reference. With null in place of an array, getReferences() just returns
    // the number of references.
    EXPECT_EQ(duplicate->find(3), &image);
    EXPECT_EQ(duplicate->getReferences(nullptr), 1);
    delete duplicate;
    texture.setImage(nullptr);
}

TEST_F(TextureTest, RecordsStoreTheirCodesAsTheyStandAndSkipAMissingImage) {
    for (const StreamVersion version : {StreamVersion::kOne, StreamVersion::kTwo}) {
        SCOPED_TRACE(static_cast<int>(version));
        ModelFile model(version);
        TextureRecord record;
        record.image = model.add(rawImageRecord(2, 2));
        // 245 and 300 are not among the codes the engine names. A model is read without checking
        // them, so code that uses a loaded texture must be ready for such values.
        record.wrapS = 245;
        record.wrapT = TextureRecord::kClamp;
        record.levelFilter = 300;
        record.imageFilter = TextureRecord::kLinear;
        record.blending = TextureRecord::kReplace;
        record.blendColor = 0xFF0000FF;
        model.add(record);
        // Without an image the loader logs a line and skips the remaining settings: kAdd is never
        // taken and the blending stays at its default, modulate. The load itself still succeeds.
        // One line for each of the two stream versions makes the 2 counted at the end.
        TextureRecord orphan;
        orphan.blending = TextureRecord::kAdd;
        model.add(orphan);
        ASSERT_TRUE(loadModel(model));

        ASSERT_EQ(mObjects.size(), 3u);
        const auto* texture = static_cast<VyrnTexture2D*>(mObjects[1]);
        EXPECT_EQ(texture->getImage(), mObjects[0]);
        EXPECT_EQ(texture->getWrappingS(), 245);
        EXPECT_EQ(texture->getWrappingT(), VyrnTexture2D::kWrapClamp);
        EXPECT_EQ(texture->getLevelFilter(), 300);
        EXPECT_EQ(texture->getImageFilter(), VyrnTexture::kFilterLinear);
        // A duplicate takes them as they are.
        VyrnObject3D* copy = const_cast<VyrnTexture2D*>(texture)->duplicate();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(static_cast<VyrnTexture2D*>(copy)->getWrappingS(), 245);
        EXPECT_EQ(static_cast<VyrnTexture2D*>(copy)->getLevelFilter(), 300);
        delete copy;
        EXPECT_EQ(texture->getBlending(), VyrnTexture2D::kFuncReplace);
        EXPECT_EQ(texture->getBlendColor(), 0xFF0000FFu);
        const auto* skipped = static_cast<VyrnTexture2D*>(mObjects[2]);
        EXPECT_EQ(skipped->getImage(), nullptr);
        EXPECT_EQ(skipped->getBlending(), VyrnTexture2D::kFuncModulate);
        freeObjects();
    }
    EXPECT_EQ(mPorting.countLogLines("VyrnTexture2D::loadMy texImage is NULL"), 2);
}

TEST_F(TextureTest, M3GTexturesNeedAFittingImageAndKnownCodes) {
    M3GReader reader;
    ImageRecord image;
    image.format = ImageRecord::kRgb;
    image.width = 4;
    image.height = 4;
    image.pixels = Bytes(48, 5);
    ASSERT_TRUE(reader.add(image));
    // 3 x 4 x 3 = 36 bytes, so the image itself is valid and is accepted. Only a texture that uses
    // it fails, as 3 is no power of two.
    image.width = 3;
    image.pixels = Bytes(36, 5);
    ASSERT_TRUE(reader.add(image));
    // Each row but the last spoils one value and leaves the others valid, so the error can have
    // only one cause. Index 2 is the 4 x 4 image and index 3 the one of width 3. 208 is accepted
    // as a level filter but not as an image filter.
    const struct {
        RecordIndex image;
        int32_t blending, wrapS, levelFilter, imageFilter;
        VyrnErrorCode code;
    } textures[] = {
        {3, 227, 240, 208, 210, kErrMalformedData},
        {kNoRecord, 227, 240, 208, 210, kErrMalformedData},
        {2, 229, 240, 208, 210, kErrBadTextureBlending},
        {2, 227, 239, 208, 210, kErrBadTextureWrapping},
        {2, 227, 240, 211, 210, kErrBadTexture2DFilter},
        {2, 227, 240, 208, 208, kErrBadTexture2DFilter},
        {2, 227, 240, 208, 211, kErrBadTexture2DFilter},
        {2, 225, 241, 209, 209, kErrNone},
    };
    for (const auto& texture : textures) {
        TextureRecord record;
        record.image = texture.image;
        record.blending = texture.blending;
        record.wrapS = texture.wrapS;
        record.levelFilter = texture.levelFilter;
        record.imageFilter = texture.imageFilter;
        EXPECT_EQ(reader.add(record), texture.code == kErrNone) << texture.code;
        EXPECT_EQ(takeError(), texture.code);
    }
    // The loader keeps the objects that failed, up to the end of the load.
    VyrnObjectList objects = M3GReader::take();
    // Two places ahead of the images, the two images and all eight textures, failed ones included,
    // make 12. That is why the image with index 2 is also objects[2], and why the last, valid row
    // is at the back.
    ASSERT_EQ(objects.size(), 12u);
    const auto* texture = static_cast<VyrnTexture2D*>(objects.back());
    EXPECT_EQ(texture->getImage(), objects[2]);
    EXPECT_EQ(texture->getImageFilter(), VyrnTexture::kFilterLinear);
    EXPECT_EQ(texture->getBlending(), VyrnTexture2D::kFuncBlend);
    // After take() the objects belong to the test, which has to delete them.
    deleteObjects(objects);
}

TEST_F(TextureTest, Version2ImagesSkipTheirMipmapsAndTexturesReadFiltersFirst) {
    M3GReader reader(2);
    ByteWriter image;
    ObjectRecord().writeM3G(image);
    // RGBA 2 x 2, no palette, then two mipmap levels that are read past.
    image.u32(100).u8(0).u32(2).u32(2).u32(0).u32(16);
    for (uint32_t i = 0; i < 16; ++i) {
        image.u8(i);
    }
    // Two levels follow, each with its length in front: 4 bytes, then 1 byte. The reader has to
    // step over them by these lengths, or whatever comes next would be read from the middle of a
    // level.
    image.u8(2).u32(4).u32(0x01020304).u32(1).u8(9);
    ASSERT_TRUE(reader.addRaw(ImageRecord::kClass, image.bytes()));
    ByteWriter texture;
    TransformableRecord().writeM3G(texture);
    // In version 2 the level filter (209) and the image filter (210) come before the image index.
    // Of the four bytes after the index, the first three form the blend colour 0x102030; 0x40 does
    // not become part of it.
    texture.u8(209).u8(210).u32(2).u8(0x10).u8(0x20).u8(0x30).u8(0x40);
    texture.u8(226).u8(240).u8(241).u32(0);
    ASSERT_TRUE(reader.addRaw(TextureRecord::kClass, texture.bytes()));
    // These records end after the two filter bytes. The filter error, not one for a record cut
    // short, shows that the filters are checked before anything further is read. The code differs
    // from the kErrBadTexture2DFilter that the test above gets.
    for (const auto& [level, image] : {std::pair{211, 209}, {208, 211}, {208, 208}}) {
        ByteWriter badFilter;
        TransformableRecord().writeM3G(badFilter);
        badFilter.u8(level).u8(image);
        EXPECT_FALSE(reader.addRaw(TextureRecord::kClass, badFilter.bytes())) << level << image;
        EXPECT_EQ(takeError(), kErrBadTextureFilter);
    }

    VyrnObjectList objects = M3GReader::take();
    const auto* read = static_cast<VyrnImage2D*>(objects[2]);
    EXPECT_EQ(read->getFormat(), VyrnImageBase::kRGBA);
    // The last of the 2 x 2 x 4 = 16 base bytes; it would differ if mipmap data had been written
    // over the pixels. The cast is needed because getImageArray() may load pixels and so isn't
    // const.
    EXPECT_EQ(const_cast<VyrnImage2D*>(read)->getImageArray()[15], 15);
    const auto* bound = static_cast<VyrnTexture2D*>(objects[3]);
    EXPECT_EQ(bound->getImage(), read);
    EXPECT_EQ(bound->getLevelFilter(), VyrnTexture::kFilterLinear);
    EXPECT_EQ(bound->getImageFilter(), VyrnTexture::kFilterNearest);
    EXPECT_EQ(bound->getBlendColor(), 0x102030u);
    EXPECT_EQ(bound->getBlending(), VyrnTexture2D::kFuncDecal);
    EXPECT_EQ(bound->getWrappingT(), VyrnTexture2D::kWrapRepeat);
    deleteObjects(objects);
}

TEST_F(TextureTest, ACubeTakesOnlySixSquaresOfOneKind) {
    VyrnImage2D square(Format::kRGB, 8, 8);
    VyrnImage2D other(Format::kRGBA, 8, 8);
    VyrnImage2D wide(Format::kRGB, 16, 8);
    VyrnTextureCube cube;
    VyrnTextureCube::Faces faces;
    faces.fill(&square);
    ASSERT_TRUE(cube.setFaces(faces));
    EXPECT_TRUE(cube.hasImages());
    // One RGBA face among five RGB ones of equal size is enough to refuse the whole set.
    faces[3] = &other;
    EXPECT_FALSE(cube.setFaces(faces));
    faces.fill(&wide);
    EXPECT_FALSE(cube.setFaces(faces));
    // A refused set leaves the earlier faces in place, not a mixture of old and new ones.
    EXPECT_EQ(cube.getFaces()[3], &square);
    VyrnObject3D* duplicate = cube.duplicate();
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(static_cast<VyrnTextureCube*>(duplicate)->getFaces()[5], &square);
    // The copy shares the six images but not a texture number; it starts without one, at -1.
    EXPECT_EQ(static_cast<VyrnTextureCube*>(duplicate)->getTextureNumber(), -1);
    delete duplicate;
}

} // namespace
