/*
 * Checks a 3D sprite's crop, padded texture, validity and scale without drawing, and then how it
 * is read from both kinds of model file. The crop is kept in image pixels and limited by the
 * context's properties, which the base fixture sets; cropAll turns the visible part into texture
 * coordinates and returns true when nothing is visible. The two file fixtures write a model into a
 * folder, load it into mObjects and delete those objects at the end. A test that loads twice
 * empties the list in between.
 */
#include <gmock/gmock.h>

#include <vector>

#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Effects/VyrnSprite3D.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "ModelWriter/M3GFile.h"
#include "ModelWriter/ModelFile.h"
#include "ModelWriter/SceneRecords.h"
#include "Render/VyrnGraphics3D.h"
#include "support/EngineTest.h"

namespace {

constexpr int32_t kCropLimit = 256;
constexpr int32_t kTextureLimit = 256;

class Sprite3DTest : public EngineTest {
protected:
    // The limits are set before any sprite takes an image, since the image's size is cut to them
    // at that moment.
    Sprite3DTest() {
        VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
        graphics->setProperty(kPropMaxSpriteCropDimension, kCropLimit);
        graphics->setProperty(kPropMaxTextureDimension, kTextureLimit);
    }

    /// An RGBA image whose pixel (x, y) holds x, y, 7 and 255.
    static VyrnImage2D* numberedImage(int32_t width, int32_t height) {
        std::vector<uint8_t> pixels;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // The casts keep the low byte, so pixels 256 columns apart look alike; the test
                // that pads an image stays below that. The caller deletes the image.
                pixels.insert(pixels.end(),
                              {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
            }
        }
        return new VyrnImage2D(VyrnImageBase::kRGBA, width, height, pixels.data());
    }
};

TEST_F(Sprite3DTest, AnImageSetsTheCropToAsMuchAsTheContextAllows) {
    VyrnImage2D* image = numberedImage(300, 200);
    VyrnSprite3D sprite;
    EXPECT_EQ(sprite.getType(), Object3DType::kSprite3D);
    EXPECT_STREQ(sprite.getTypeName(), "SPRITE_3D");
    // The width of 300 is cut to the limit of 256, while the height of 200 fits and stays.
    sprite.setImage(image);
    const VyrnCrop crop = sprite.getCrop();
    EXPECT_EQ(crop.x, 0);
    EXPECT_EQ(crop.y, 0);
    EXPECT_EQ(crop.width, 256);
    EXPECT_EQ(crop.height, 200);
    ASSERT_NE(sprite.getTexture(), nullptr);
    EXPECT_EQ(sprite.getTexture()->getImage(), image);
    EXPECT_EQ(sprite.getTexture()->getWrappingS(), VyrnTexture2D::kWrapClamp);
    EXPECT_EQ(sprite.getTexture()->getImageFilter(), VyrnTexture::kFilterNearest);
    EXPECT_EQ(sprite.getTexture()->getBlending(), VyrnTexture2D::kFuncModulate);
    // The sprite outlives the image here, so it has to let go of it before the image is deleted.
    sprite.setImage(nullptr);
    delete image;
}

TEST_F(Sprite3DTest, CropAllGivesTheVisiblePartInTextureCoordinates) {
    VyrnImage2D* image = numberedImage(100, 100);
    VyrnSprite3D sprite;
    // Filled with 9, so that a call that finds nothing visible can be seen to leave the values
    // alone.
    float out[4] = {9, 9, 9, 9};
    EXPECT_TRUE(sprite.cropAll(out));
    EXPECT_EQ(out[0], 9);

    sprite.setImage(image);
    // Across, -10 to 40 is cut to 0 to 40, giving 0 and 0.4. Up, the crop runs from 20 past the
    // image's top at 100, giving 0.2 and 1. The results are ordered left, bottom, right, top.
    sprite.setCrop(-10, 20, 50, 400);
    EXPECT_FALSE(sprite.cropAll(out));
    EXPECT_THAT(out, testing::ElementsAre(0, 0.2f, 0.4f, 1.0f));
    sprite.setCrop(-10, 20, 0, 400);
    EXPECT_TRUE(sprite.cropAll(out));
    // The crop starts at 150, beyond the right edge of the image at 100.
    sprite.setCrop(150, 0, 10, 10);
    EXPECT_TRUE(sprite.cropAll(out));
    sprite.setImage(nullptr);
    delete image;
}

// A crop track may carry any number; the sanitizers watch the sums of its corners.
TEST_F(Sprite3DTest, CropsAtTheEndsOfTheNumbersShowNothingOrTheImage) {
    VyrnImage2D* image = numberedImage(100, 100);
    VyrnSprite3D sprite;
    sprite.setImage(image);
    // 3e9 lies beyond the largest 32-bit integer, 2147483647, so converting it without a check
    // would be undefined. As a position it puts the crop far outside the image; as a size it is
    // cut to 256, which still covers all 100 pixels.
    const struct {
        float values[4];
        bool empty;
    } cases[] = {
        {{3e9f, 0, 256, 256}, true},      {{0, 3e9f, 256, 256}, true},
        {{-3e9f, -3e9f, 256, 256}, true}, {{3e9f, 3e9f, -256, -256}, true},
        {{-3e9f, 0, 256, 100}, true},     {{0, 0, 3e9f, 3e9f}, false},
    };
    for (const auto& test : cases) {
        sprite.updateProperty(259, test.values, 4, false);
        float out[4];
        EXPECT_EQ(sprite.cropAll(out), test.empty) << test.values[0] << " " << test.values[1];
        if (!test.empty) {
            EXPECT_THAT(out, testing::ElementsAre(0, 0, 1, 1));
        }
    }
    sprite.setImage(nullptr);
    delete image;
}

TEST_F(Sprite3DTest, PaddingCopiesTheImageIntoTheCornerOfAPowerOfTwo) {
    VyrnImage2D* image = numberedImage(100, 64);
    VyrnSprite3D sprite;
    sprite.setImage(image);
    // Puts a padded copy in the texture in place of the image. The copy is square, with a side
    // that is the next power of two for the longer edge: 100 x 64 becomes 128 x 128, although 64
    // is a power of two already.
    sprite.updateTexture();
    const VyrnImage2D* padded = sprite.getTexture()->getImage();
    ASSERT_NE(padded, image);
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(padded->getWidth(), 128);
    EXPECT_EQ(padded->getHeight(), 128);
    uint8_t* pixels = const_cast<VyrnImage2D*>(padded)->getImageArray();
    ASSERT_NE(pixels, nullptr);
    // Rows are 128 pixels apart in the copy and not 100, with four bytes a pixel. The pointer
    // belongs to the padded image, so it is used only while the sprite keeps that image.
    const auto at = [&](int32_t x, int32_t y) { return pixels + (y * 128 + x) * 4; };
    EXPECT_EQ(at(99, 63)[0], 99);
    EXPECT_EQ(at(99, 63)[1], 63);
    EXPECT_EQ(at(99, 63)[2], 7);
    // A copied pixel holds 7 in its third byte, so a 0 there shows that column 100 and row 64 are
    // padding.
    EXPECT_EQ(at(100, 0)[2], 0);
    EXPECT_EQ(at(0, 64)[2], 0);
    float out[4];
    EXPECT_FALSE(sprite.cropAll(out));
    // Still measured against the image and not the padded copy, which would give 100 / 128 = 0.78.
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    sprite.setImage(nullptr);
    delete image;
}

TEST_F(Sprite3DTest, ACropTrackRoundsAndClampsItsValues) {
    VyrnSprite3D sprite;
    // Positions are rounded to the nearest integer, so 1.6 and 2.4 both become 2. Sizes are held
    // between -256 and 256 and keep their sign.
    const float values[4] = {1.6f, 2.4f, 1000, -1000};
    sprite.updateProperty(259, values, 4, false);
    const VyrnCrop crop = sprite.getCrop();
    EXPECT_EQ(crop.x, 2);
    EXPECT_EQ(crop.y, 2);
    EXPECT_EQ(crop.width, 256);
    EXPECT_EQ(crop.height, -256);
    // Two values are too few for a crop, and the width stays as it was.
    sprite.updateProperty(259, values, 2, false);
    EXPECT_EQ(sprite.getCrop().width, 256);
}

TEST_F(Sprite3DTest, OnlyASpriteWithAppearanceAndCropIsValid) {
    VyrnAppearance appearance;
    VyrnCompositingMode mode;
    VyrnSprite3D sprite;
    sprite.setCrop(0, 0, 4, 4);
    EXPECT_FALSE(sprite.isValid());
    EXPECT_FALSE(sprite.isOpaque());
    // The sprite gets an appearance but no image, and it still counts as valid below once its crop
    // has an area.
    sprite.init(false, nullptr, &appearance);
    // A crop with no height makes the sprite invalid, even with an appearance.
    sprite.setCrop(0, 0, 4, 0);
    EXPECT_FALSE(sprite.isValid());
    sprite.setCrop(0, 0, 4, 4);
    EXPECT_TRUE(sprite.isValid());
    EXPECT_TRUE(sprite.isOpaque());
    EXPECT_FALSE(sprite.isTransparent());
    appearance.setCompositingMode(&mode);
    // The sprite is not told of the change: it looks through its appearance at the mode when it is
    // asked.
    mode.setBlending(VyrnCompositingMode::kAlpha);
    EXPECT_TRUE(sprite.isTransparent());
    EXPECT_FALSE(sprite.isOpaque());
    EXPECT_FALSE(sprite.isDirty());
}

TEST_F(Sprite3DTest, ScaleFactorsMeasureTheUnitSquareAfterBothTransforms) {
    VyrnSprite3D sprite;
    VyrnTransform modelView;
    modelView.postScale(3, 2, 1);
    VyrnTransform projection;
    projection.postScale(0.5f, 0.25f, 1);
    float width = 0;
    float height = 0;
    // The factors of both transforms multiply: 3 * 0.5 = 1.5 across and 2 * 0.25 = 0.5 up.
    sprite.getScaleFactors(&modelView, &projection, width, height);
    EXPECT_FLOAT_EQ(width, 1.5f);
    EXPECT_FLOAT_EQ(height, 0.5f);
}

class Sprite3DFileTest : public Sprite3DTest {
protected:
    Sprite3DFileTest() { VyrnMyLoader::Instance()->setBaseDirectory(mFolder.path().c_str()); }
    ~Sprite3DFileTest() override { deleteObjects(mObjects); }

    // Writes the model over that of an earlier call and loads it by name from the base directory.
    // The objects are added to mObjects, so a second load in one test needs an emptied list.
    bool load(const ModelFile& model) {
        mFolder.write("sprite.my", model.bytes());
        return VyrnMyLoader::Instance()->load("sprite.my", &mObjects);
    }

    VyrnObjectList mObjects;
};

TEST_F(Sprite3DFileTest, ReadsItsImageAppearanceFlagAndCrop) {
    mFolder.write("dot.8888", Bytes(4 * 4 * 4, 0x40));
    ModelFile model;
    ImageRecord image;
    image.width = image.height = 4;
    image.fileName = "dot.8888";
    AppearanceRecord appearance;
    Sprite3DRecord sprite;
    sprite.image = model.add(image);
    sprite.appearance = model.add(appearance);
    // The height is negative on purpose: the reader has to pass the sign on and not refuse or drop
    // it.
    sprite.crop = {1, 2, 3, -4};
    model.add(sprite);
    ASSERT_TRUE(load(model)) << std::hex << takeError();
    ASSERT_EQ(mObjects.size(), 3u);
    auto* loaded = dynamic_cast<VyrnSprite3D*>(mObjects[2]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isScaled());
    EXPECT_EQ(loaded->getImage(), mObjects[0]);
    EXPECT_EQ(loaded->getAppearance(), mObjects[1]);
    EXPECT_EQ(loaded->getCrop().x, 1);
    EXPECT_EQ(loaded->getCrop().height, -4);
}

TEST_F(Sprite3DFileTest, AMissingOrStrangeImageFailsTheRecord) {
    ModelFile model;
    AppearanceRecord appearance;
    Sprite3DRecord sprite;
    sprite.appearance = model.add(appearance);
    model.add(sprite);
    // The sprite's record names no image, which fails the whole load although the appearance
    // before it is complete.
    EXPECT_FALSE(load(model));
    EXPECT_EQ(takeError(), 0x60D03);
    deleteObjects(mObjects);

    ModelFile strange;
    Sprite3DRecord wrong;
    // The reference leads to a record that exists but is an appearance and not an image, and it
    // fails with the same error.
    wrong.image = strange.add(appearance);
    strange.add(wrong);
    EXPECT_FALSE(load(strange));
    EXPECT_EQ(takeError(), 0x60D03);
}

class Sprite3DM3GTest : public Sprite3DTest {
protected:
    ~Sprite3DM3GTest() override { deleteObjects(mObjects); }

    /// A file of an image, an appearance and a sprite whose body follows the node's fields.
    bool load(uint8_t scaled, bool withImage) {
        M3GFile file;
        file.startSection(Packing::kPlain);
        ImageRecord image;
        image.format = ImageRecord::kRgb;
        image.width = image.height = 2;
        image.pixels = Bytes(12, 0x80);
        const RecordIndex picture = file.add(image);
        const RecordIndex appearance = file.add(AppearanceRecord());
        ByteWriter body;
        // The qualified call writes the node's fields alone. The sprite's own fields are written
        // by hand after it, so that a test can put in values that a proper record would not have.
        Sprite3DRecord().NodeRecord::writeM3G(body);
        // The order is fixed by the format: image, appearance, the scaled flag in one byte, then
        // the four crop values as signed integers. An index of 0 stands for no object.
        body.u32(withImage ? m3gIndex(picture) : 0).u32(m3gIndex(appearance)).u8(scaled);
        body.s32(1).s32(2).s32(3).s32(-4);
        file.addRaw(Sprite3DRecord::kClass, body.bytes());
        mFolder.write("sprite.m3g", file.bytes());
        VyrnLoader* loader = VyrnLoader::Instance();
        return loader->setPath(mFolder.path().c_str()) && loader->load("sprite.m3g", &mObjects);
    }

    VyrnObjectList mObjects;
};

TEST_F(Sprite3DM3GTest, ReadsTheSpriteOfAnM3GFile) {
    ASSERT_TRUE(load(0, true)) << std::hex << takeError();
    VyrnSprite3D* sprite = nullptr;
    for (VyrnObject3D* object : mObjects) {
        // Keeps the first sprite found, so the test does not depend on where it stands among the
        // loaded objects.
        sprite = sprite ? sprite : dynamic_cast<VyrnSprite3D*>(object);
    }
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->isScaled());
    ASSERT_NE(sprite->getImage(), nullptr);
    EXPECT_EQ(sprite->getImage()->getWidth(), 2);
    ASSERT_NE(sprite->getAppearance(), nullptr);
    EXPECT_EQ(sprite->getCrop().x, 1);
    EXPECT_EQ(sprite->getCrop().y, 2);
    EXPECT_EQ(sprite->getCrop().width, 3);
    EXPECT_EQ(sprite->getCrop().height, -4);
}

TEST_F(Sprite3DM3GTest, RefusesAMissingImageAndAFlagBeyondOne) {
    EXPECT_FALSE(load(0, false));
    EXPECT_EQ(takeError(), 0x60D03);
    deleteObjects(mObjects);
    // The file as a whole reports any record that fails as malformed.
    EXPECT_FALSE(load(2, true));
    EXPECT_EQ(takeError(), 0x60D03);
    deleteObjects(mObjects);
    // A flag of 1 loads from the same kind of file, so the refusal above is due to the value 2 and
    // nothing else.
    EXPECT_TRUE(load(1, true));
}

} // namespace
