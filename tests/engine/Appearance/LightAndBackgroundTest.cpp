/*
 * Checks lights and backgrounds: their starting values, how animation changes them, how they are
 * duplicated and what both file formats accept. For lights the main points are the limits of the
 * spot values and the entry in the global light table, which outlives a light's turn in the render
 * list. For backgrounds it is the crop, kept as requested and also in the form used for drawing,
 * which may be wrapped by a repeating image and scaled to a resized copy. The M3G tests run tables
 * of records through one reader and compare the error code after each.
 */
#include <gtest/gtest.h>

#include <array>

#include "Animation/VyrnAnimatedProperty.h"
#include "Image/VyrnImage2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnLight.h"
#include "engine/Appearance/AppearanceFixture.h"

namespace {

using Format = VyrnImageBase::e_component_type;

class LightTest : public AppearanceFixture {
protected:
    // The table is shared by the whole process, so the tests compare it with the count they found
    // at the start.
    static uint32_t lightsInTable() {
        return VyrnGraphics3D::Instance()->getRenderingOrder().getGraphicsLightCount();
    }
};

TEST_F(LightTest, ANewLightIsAWhiteDirectionalOne) {
    const VyrnLight made;
    const VyrnLight::Parameters& light = made.getParameters();
    EXPECT_EQ(light.mode, VyrnLight::kDirectional);
    // The colour has no alpha byte set, unlike one that an animation of four values leaves behind.
    EXPECT_EQ(light.color, 0xFFFFFFu);
    EXPECT_EQ(light.intensity, 1);
    EXPECT_EQ(light.constantAttenuation, 1);
    EXPECT_EQ(light.linearAttenuation, 0);
    EXPECT_EQ(light.quadraticAttenuation, 0);
    EXPECT_EQ(light.spotAngle, 45);
    EXPECT_EQ(light.spotExponent, 0);
    EXPECT_TRUE(light.omniSpecularOff);
    EXPECT_EQ(made.getType(), Object3DType::kLight);
}

TEST_F(LightTest, AnimationKeepsTheSpotWithinItsRanges) {
    VyrnLight light;
    // The rows run in order on one light, so each expects what the earlier ones left: the angle
    // stays 0 while the exponent changes.
    const struct {
        int32_t property;
        float value;
        float angle, exponent;
    } steps[] = {
        {kAnimSpotAngle, 120, 90, 0},
        {kAnimSpotAngle, -5, 0, 0},
        {kAnimSpotExponent, 200, 0, 128},
        {kAnimSpotExponent, 12, 0, 12},
    };
    for (const auto& step : steps) {
        // Values outside the range are moved to its nearer end: an angle of 120 becomes 90 and -5
        // becomes 0, an exponent of 200 becomes 128.
        light.updateProperty(step.property, &step.value, 1, false);
        EXPECT_EQ(light.getParameters().spotAngle, step.angle);
        EXPECT_EQ(light.getParameters().spotExponent, step.exponent);
    }
    const float intensity = 2.5f;
    light.updateProperty(kAnimIntensity, &intensity, 1, false);
    EXPECT_EQ(light.getParameters().intensity, 2.5f);
    // The fourth value goes into the top byte: 1 gives 0xFF. With a count of three that byte
    // becomes 0, although the array still holds a 1 there.
    const float rgba[] = {1, 0, 0, 1};
    light.updateProperty(kAnimColor, rgba, 4, false);
    EXPECT_EQ(light.getParameters().color, 0xFFFF0000u);
    // A track of three values reads no fourth.
    light.updateProperty(kAnimColor, rgba, 3, false);
    EXPECT_EQ(light.getParameters().color, 0x00FF0000u);
}

TEST_F(LightTest, PreRenderEntersTheLightOnceAndOnlyTheDestructorTakesItOut) {
    const uint32_t before = lightsInTable();
    {
        VyrnLight light;
        // The first call enters the light into the table. Later calls find it there and must not
        // add it a second time.
        light.preRender(true, nullptr, 1);
        EXPECT_TRUE(light.isInRenderList());
        light.preRender(true, nullptr, 1);
        EXPECT_EQ(lightsInTable(), before + 1);
        // Takes the light out of the render list but not out of the table; the two are tracked
        // apart, so coming back needs no new entry.
        light.preRender(false, nullptr, 1);
        EXPECT_FALSE(light.isInRenderList());
        EXPECT_EQ(lightsInTable(), before + 1);
        light.preRender(true, nullptr, 1);
        EXPECT_EQ(lightsInTable(), before + 1);
        // A light with rendering switched off stays out of the list even when it is asked for, and
        // keeps its table entry.
        light.setRenderingEnable(false);
        light.preRender(true, nullptr, 1);
        EXPECT_FALSE(light.isInRenderList());
        EXPECT_EQ(lightsInTable(), before + 1);

        VyrnTransform moved;
        // Rendering is still off here, and passing a transform does not change that.
        light.preRender(true, &moved, 1);
        EXPECT_FALSE(light.isInRenderList());
    }
    // The light's scope has ended, and its destructor has removed the entry. One left behind would
    // point to a dead object.
    EXPECT_EQ(lightsInTable(), before);
}

TEST_F(LightTest, DuplicatesAndRecordsCarryEveryParameter) {
    VyrnLight source;
    VyrnLight::Parameters parameters;
    // Most values differ from those of a new light, so a parameter the duplicate misses shows up
    // as its default.
    parameters.omniSpecularOff = false;
    parameters.mode = VyrnLight::kSpot;
    parameters.color = 0x102030;
    parameters.intensity = 3;
    parameters.constantAttenuation = 0.5f;
    parameters.linearAttenuation = 0.25f;
    parameters.quadraticAttenuation = 0.125f;
    parameters.spotAngle = 30;
    parameters.spotExponent = 7;
    source.setParameters(parameters);
    source.setUserID(12);
    VyrnObject3D* duplicate = source.duplicate();
    ASSERT_NE(duplicate, nullptr);
    const VyrnLight::Parameters& copied = static_cast<VyrnLight*>(duplicate)->getParameters();
    EXPECT_FALSE(copied.omniSpecularOff);
    EXPECT_EQ(copied.mode, VyrnLight::kSpot);
    EXPECT_EQ(copied.color, 0x102030u);
    EXPECT_EQ(copied.intensity, 3);
    EXPECT_EQ(copied.quadraticAttenuation, 0.125f);
    EXPECT_EQ(copied.spotAngle, 30);
    EXPECT_EQ(copied.spotExponent, 7);
    EXPECT_EQ(duplicate->getUserID(), 12);
    delete duplicate;

    for (const StreamVersion version : {StreamVersion::kOne, StreamVersion::kTwo}) {
        ModelFile model(version);
        LightRecord record;
        record.mode = LightRecord::kOmni;
        record.color = 0xABCDEF;
        record.intensity = 0.5f;
        record.attenuation = {2, 3, 4};
        // Beyond the 90 degrees that animation and M3G files allow; a my file is read as it
        // stands, without a limit.
        record.spotAngle = 100;
        record.spotExponent = 5;
        model.add(record);
        ASSERT_TRUE(loadModel(model));
        const VyrnLight::Parameters& read = first<VyrnLight>()->getParameters();
        // A new light has this flag on, but one read from a record has it off.
        EXPECT_FALSE(read.omniSpecularOff);
        EXPECT_EQ(read.mode, VyrnLight::kOmni);
        EXPECT_EQ(read.color, 0xABCDEFu);
        EXPECT_EQ(read.intensity, 0.5f);
        EXPECT_EQ(read.constantAttenuation, 2);
        EXPECT_EQ(read.linearAttenuation, 3);
        EXPECT_EQ(read.quadraticAttenuation, 4);
        EXPECT_EQ(read.spotAngle, 100);
        EXPECT_EQ(read.spotExponent, 5);
        freeObjects();
    }
}

TEST_F(LightTest, M3GLightsRefuseImpossibleValues) {
    // Each refused row breaks one rule and has its own error code. The last row sits exactly on
    // both spot limits, 90 and 128, which are still allowed.
    const struct {
        Float3 attenuation;
        int32_t mode;
        float angle, exponent;
        VyrnErrorCode code;
    } lights[] = {
        {{1, -1, 0}, LightRecord::kSpot, 45, 0, kErrNegativeAttenuation},
        {{0, 0, 0}, LightRecord::kSpot, 45, 0, kErrZeroAttenuation},
        {{1, 0, 0}, 132, 45, 0, kErrUnknownLightMode},
        {{1, 0, 0}, LightRecord::kSpot, 91, 0, kErrBadSpotAngle},
        {{1, 0, 0}, LightRecord::kSpot, 45, 129, kErrBadSpotExponent},
        {{1, 0, 0}, LightRecord::kSpot, 90, 128, kErrNone},
    };
    M3GReader reader;
    for (const auto& light : lights) {
        LightRecord record;
        record.attenuation = light.attenuation;
        record.mode = light.mode;
        record.spotAngle = light.angle;
        record.spotExponent = light.exponent;
        EXPECT_EQ(reader.add(record), light.code == kErrNone);
        // Taking the error also clears it, so every row starts without one.
        EXPECT_EQ(takeError(), light.code);
    }
}

class BackgroundTest : public AppearanceFixture {};

TEST_F(BackgroundTest, ARepeatingImageWrapsTheCropOrigin) {
    VyrnImage2D image(Format::kRGB, 128, 32);
    VyrnBackground background;
    background.setImage(&image);
    // Only x repeats. With a border in y, the -30 below must come through unwrapped.
    background.setImageMode(VyrnBackground::kRepeat, VyrnBackground::kBorder);
    // Wrapping goes by the width of 128: -30 + 128 = 98 and 250 - 128 = 122. Positive multiples
    // end at 128 itself, while -128 and INT32_MIN, both negative multiples, end at 0. INT32_MAX is
    // one less than a multiple, hence 127.
    const struct {
        int32_t x, used;
    } crops[] = {{-30, 98}, {250, 122},     {128, 128},      {256, 128},
                 {-128, 0}, {INT32_MIN, 0}, {INT32_MAX, 127}};
    for (const auto& crop : crops) {
        background.setCrop(crop.x, -30, 50, 50);
        EXPECT_EQ(background.getCrop().x, crop.used) << crop.x;
        EXPECT_EQ(background.getCrop().y, -30);
        // The request is kept untouched beside the wrapped value.
        EXPECT_EQ(background.getRequestedCrop().x, crop.x);
    }

    // An empty image gives nothing to wrap by.
    VyrnImage2D empty;
    background.setImage(&empty);
    background.setImageMode(VyrnBackground::kRepeat, VyrnBackground::kRepeat);
    // Both sides are 0, so wrapping would divide by zero; the origin is used as given.
    background.setCrop(-7, 900, 1, 1);
    EXPECT_EQ(background.getCrop().x, -7);
    EXPECT_EQ(background.getCrop().y, 900);
}

TEST_F(BackgroundTest, AnImageOfOtherSidesIsDrawnFromAScaledCopy) {
    VyrnImage2D wide(Format::kRGB, 100, 50);
    VyrnBackground background;
    background.setImage(&wide);
    // Without a renderer there is no GL name to keep; the first frame makes one.
    EXPECT_EQ(background.getTextureNumber(), -1);
    ASSERT_NE(background.getDrawnImage(), &wide);
    // 100 x 50 grows to the next powers of two, 128 x 64, which makes both scales 1.28.
    EXPECT_EQ(background.getDrawnImage()->getWidth(), 128);
    EXPECT_EQ(background.getDrawnImage()->getHeight(), 64);
    EXPECT_FLOAT_EQ(background.getScaleX(), 1.28f);
    EXPECT_FLOAT_EQ(background.getScaleY(), 1.28f);
    EXPECT_EQ(background.getCrop().width, 100);
    // Given in pixels of the image that was set, used in pixels of the copy: 10 x 1.28 = 12.8 is
    // cut to 12, 5 x 1.28 = 6.4 to 6, and the size becomes 64 x 32.
    background.setCrop(10, 5, 50, 25);
    EXPECT_EQ(background.getCrop().x, 12);
    EXPECT_EQ(background.getCrop().y, 6);
    EXPECT_EQ(background.getCrop().width, 64);
    EXPECT_EQ(background.getCrop().height, 32);
    EXPECT_EQ(background.getFloatCrop().width, 64);

    VyrnImage2D square(Format::kRGB, 64, 64);
    // Both sides are powers of two already, so the image is drawn itself and the scales left by
    // the previous one go back to 1.
    background.setImage(&square);
    EXPECT_EQ(background.getDrawnImage(), &square);
    EXPECT_EQ(background.getScaleX(), 1);
    EXPECT_EQ(background.getScaleY(), 1);
    background.setImage(nullptr);
    EXPECT_EQ(background.getCrop().width, 0);
}

TEST_F(BackgroundTest, AnimationRoundsTheCropAndTruncatesTheStencil) {
    VyrnBackground background;
    background.setCrop(1, 2, 30, 40);
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3, while the float crop keeps the exact
    // value. Two values move the origin and leave the size alone.
    const float origin[] = {2.5f, -2.5f};
    background.updateProperty(kAnimCrop, origin, 2, false);
    EXPECT_EQ(background.getCrop().x, 3);
    EXPECT_EQ(background.getCrop().y, -3);
    EXPECT_EQ(background.getCrop().width, 30);
    EXPECT_EQ(background.getFloatCrop().x, 2.5f);
    // Three values give no height.
    const float three[] = {0, 0, 9};
    background.updateProperty(kAnimCrop, three, 3, false);
    EXPECT_EQ(background.getCrop().width, 9);
    EXPECT_EQ(background.getCrop().height, 40);
    // A negative width becomes 0, and 7.4 rounds to 7 in the whole crop but stays 7.4 in the float
    // one.
    const float whole[] = {0, 0, -4, 7.4f};
    background.updateProperty(kAnimCrop, whole, 4, false);
    EXPECT_EQ(background.getCrop().width, 0);
    EXPECT_EQ(background.getCrop().height, 7);
    EXPECT_EQ(background.getFloatCrop().height, 7.4f);

    const float stencil = 2.9f;
    background.updateProperty(kAnimStencilClear, &stencil, 1, false);
    // The stencil drops its fraction: 2.9 gives 2, where the crop's rounding would give 3.
    EXPECT_EQ(background.getStencil(), 2);
    const float depth = 0.5f;
    background.updateProperty(kAnimDepthClear, &depth, 1, false);
    EXPECT_EQ(background.getDepth(), 0.5f);
    background.setColor(0x80102030);
    const float red[] = {1, 0, 0};
    // Three values keep the alpha of 0x80, unlike on a light, where they clear the top byte. Alpha
    // has a property of its own, which leaves the colour alone.
    background.updateProperty(kAnimColor, red, 3, false);
    EXPECT_EQ(background.getColor(), 0x80FF0000u);
    const float clear = 0;
    background.updateProperty(kAnimAlpha, &clear, 1, false);
    EXPECT_EQ(background.getColor(), 0x00FF0000u);
}

TEST_F(BackgroundTest, ARecordScalesItsCropToTheCopyAndADuplicateStandsAlone) {
    ModelFile model;
    BackgroundRecord record;
    record.color = 0x11223344;
    // The sides are not powers of two, so the loaded background draws from a 128 x 64 copy and its
    // crop is scaled by 1.28.
    ImageRecord image = rawImageRecord(100, 50);
    image.userId = 77;
    record.image = model.add(image);
    record.imageModeX = BackgroundRecord::kRepeat;
    record.crop = {-30, 10, 50, 25};
    record.clearsDepth = false;
    model.add(record);
    ASSERT_TRUE(loadModel(model));
    VyrnBackground* background = first<VyrnBackground>();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getImage(), first<VyrnImage2D>());
    EXPECT_EQ(background->getColor(), 0x11223344u);
    EXPECT_FALSE(background->isDepthClearEnabled());
    EXPECT_TRUE(background->isColorClearEnabled());
    // -30 repeats as column 70 of 100, and 70 x 1.28 = 89.6 is cut to 89. In y nothing wraps: 10 x
    // 1.28 = 12.8 gives 12.
    EXPECT_EQ(background->getCrop().x, 89);
    EXPECT_EQ(background->getCrop().y, 12);
    EXPECT_EQ(background->getCrop().width, 64);
    EXPECT_EQ(background->getCrop().height, 32);
    EXPECT_EQ(background->getRequestedCrop().x, -30);
    EXPECT_EQ(background->find(77), first<VyrnImage2D>());
    EXPECT_EQ(background->getReferences(nullptr), 1);

    // Set away from 0 so that the check below can tell that a duplicate does not take the stencil
    // over.
    background->setStencil(5);
    VyrnObject3D* duplicate = background->duplicate();
    ASSERT_NE(duplicate, nullptr);
    auto* copy = static_cast<VyrnBackground*>(duplicate);
    EXPECT_EQ(copy->getImage(), background->getImage());
    // Both share the image that was set, but each has its own scaled copy, so deleting the
    // duplicate leaves the first background's copy in place.
    EXPECT_NE(copy->getDrawnImage(), background->getDrawnImage());
    EXPECT_EQ(copy->getCrop().x, 89);
    EXPECT_EQ(copy->getImageModeX(), VyrnBackground::kRepeat);
    EXPECT_EQ(copy->getStencil(), 0);
    EXPECT_FALSE(copy->isDepthClearEnabled());
    delete duplicate;
}

TEST_F(BackgroundTest, M3GBackgroundsRefuseBadModesCropsAndImages) {
    M3GReader reader;
    ImageRecord luminance;
    luminance.format = ImageRecord::kLuminance;
    luminance.width = 2;
    luminance.height = 2;
    luminance.pixels = Bytes(4, 9);
    // Has to be the first object added: it gets index 2, which the fourth row of the table names
    // as its image.
    ASSERT_TRUE(reader.add(luminance));
    const struct {
        int32_t modeX;
        std::array<int32_t, 4> crop;
        RecordIndex image;
        VyrnErrorCode code;
    } backgrounds[] = {
        {34, {0, 0, 1, 1}, kNoRecord, kErrBadBackgroundMode},
        {32, {0, 0, -1, 1}, kNoRecord, kErrBadBackgroundCropWidth},
        {32, {0, 0, 1, -1}, kNoRecord, kErrBadBackgroundCropHeight},
        {32, {0, 0, 1, 1}, 2, kErrBadBackgroundFormat},
        {33, {5, 6, 7, 8}, kNoRecord, kErrNone},
    };
    for (const auto& background : backgrounds) {
        BackgroundRecord record;
        record.imageModeX = background.modeX;
        record.crop = background.crop;
        record.image = background.image;
        // A refused record is not kept, so the luminance image stays at index 2 for all rows.
        EXPECT_EQ(reader.add(record), background.code == kErrNone);
        EXPECT_EQ(takeError(), background.code);
    }
}

} // namespace
