/*
 * Checks how material, fog, polygon mode, compositing mode, blender and stencil objects hold their
 * state and how they are filled from the two file formats. State reaches an object by three
 * routes: direct setters, updateProperty with animated floats, and records read from a stream. The
 * routes differ in strictness: animated shininess is clamped, the object stream keeps odd values
 * as they are, and the M3G reader refuses them with an error code. Tests that read M3G take the
 * finished objects from the static M3GReader::take() and must pass them to deleteObjects.
 */
#include <gtest/gtest.h>

#include "Animation/VyrnAnimatedProperty.h"
#include "Appearance/VyrnBlender.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnFog.h"
#include "Appearance/VyrnMaterial.h"
#include "Appearance/VyrnPolygonMode.h"
#include "Appearance/VyrnStencil.h"
#include "engine/Appearance/AppearanceFixture.h"

namespace {

using Property = VyrnPolygonModeProperty;

class ModesTest : public AppearanceFixture {};

// The same packed value goes to two colours in one call, and only the diffuse one keeps its top
// byte: 0x80123456 reads back as 0x123456 for ambient.
TEST_F(ModesTest, MaterialColoursKeepAlphaOnlyInTheDiffuseColour) {
    VyrnMaterial material;
    EXPECT_EQ(material.getColor(VyrnMaterial::kAmbient), 0x333333u);
    EXPECT_EQ(material.getColor(VyrnMaterial::kDiffuse), 0xFFCCCCCCu);
    material.setColor(VyrnMaterial::kAmbient | VyrnMaterial::kDiffuse, 0x80123456);
    EXPECT_EQ(material.getColor(VyrnMaterial::kAmbient), 0x123456u);
    EXPECT_EQ(material.getColor(VyrnMaterial::kDiffuse), 0x80123456u);
    // A getter can answer for one colour only, so a combination of targets yields opaque white,
    // whatever the colours hold.
    EXPECT_EQ(material.getColor(VyrnMaterial::kAmbient | VyrnMaterial::kDiffuse), 0xFFFFFFFFu);
    // The extra bit 0x1 selects no colour and is ignored. The specular colour still changes and
    // loses its alpha, while the emissive one keeps its default of 0.
    material.setColor(VyrnMaterial::kSpecular | 0x1, 0xFF00FF00);
    EXPECT_EQ(material.getColor(VyrnMaterial::kSpecular), 0x00FF00u);
    EXPECT_EQ(material.getColor(VyrnMaterial::kEmissive), 0u);
}

TEST_F(ModesTest, AnimatedMaterialsAndFogsKeepTheirBounds) {
    VyrnMaterial material;
    material.setColor(VyrnMaterial::kDiffuse, 0x80102030);
    // Animated shininess is held to the range 0 to 128, so 200 becomes 128, -3 becomes 0 and 64
    // passes through.
    const float shininess[][1] = {{200}, {-3}, {64}};
    const float expected[] = {128, 0, 64};
    for (int i = 0; i < 3; ++i) {
        material.updateProperty(kAnimShininess, shininess[i], 1, false);
        EXPECT_EQ(material.getShininess(), expected[i]);
    }
    // Animated alpha replaces only the top byte of the diffuse colour: 0x80102030 turns into
    // 0x00102030.
    const float alpha[] = {0};
    material.updateProperty(kAnimAlpha, alpha, 1, false);
    EXPECT_EQ(material.getColor(VyrnMaterial::kDiffuse), 0x00102030u);
    // The reverse also holds: three colour components replace the lower 24 bits and leave the
    // alpha at the 0 set above.
    const float white[] = {1, 1, 1};
    material.updateProperty(kAnimDiffuseColor, white, 3, false);
    EXPECT_EQ(material.getColor(VyrnMaterial::kDiffuse), 0x00FFFFFFu);
    material.updateProperty(kAnimSpecularColor, white, 3, false);
    EXPECT_EQ(material.getColor(VyrnMaterial::kSpecular), 0xFFFFFFu);
    // With a null pointer and no components the update does nothing, so the 64 from the loop
    // stays.
    material.updateProperty(kAnimShininess, nullptr, 0, false);
    EXPECT_EQ(material.getShininess(), 64);

    VyrnFog fog;
    // A negative density is raised to 0, and 0 itself is accepted.
    for (const float density : {-1.0f, 0.0f}) {
        fog.updateProperty(kAnimDensity, &density, 1, false);
        EXPECT_EQ(fog.getDensity(), 0);
    }
    // Near and far may be equal. Neither setter pushes the other distance away.
    const float distances[] = {5};
    fog.updateProperty(kAnimNearDistance, distances, 1, false);
    fog.updateProperty(kAnimFarDistance, distances, 1, false);
    EXPECT_EQ(fog.getNearDistance(), 5);
    EXPECT_EQ(fog.getFarDistance(), 5);
    fog.updateProperty(kAnimColor, white, 3, false);
    EXPECT_EQ(fog.getColor(), 0xFFFFFFu);
}

TEST_F(ModesTest, PolygonModesPackSixSwitchesIntoOneByte) {
    const Property mode;
    EXPECT_EQ(mode.getCulling(), Property::kCullBack);
    EXPECT_EQ(mode.getWinding(), Property::kWindingCcw);
    EXPECT_TRUE(mode.isSmoothShading());
    EXPECT_EQ(mode.getBits(), 0x10);
    // Culling fills the low bits, winding adds 0x04, smooth shading 0x10, and the last three flags
    // use 0x20, 0x40 and 0x80. Here 2 + 0x04 + 0x20 + 0x80 gives 0xA6.
    EXPECT_EQ(Property(162, 169, 164, 1, 0, 1).getBits(), 0xA6);
    // The small numbers mean the same as the file constants: 2, 1 and 0 stand for 162, 169 and
    // 164, so both spellings must pack to the same byte.
    EXPECT_EQ(Property(2, 1, 0, 1, 0, 1).getBits(), 0xA6);
    // This is the complementary pattern: 1 + 0x10 + 0x40 gives 0x51. Together with the case above
    // it shows that no flag spills into a neighbour's bit.
    EXPECT_EQ(Property(1, 0, 1, 0, 1, 0).getBits(), 0x51);
}

// The object stream does not check ranges. Shininess 300 is stored although an animation would
// clamp it to 128, and blending 70 is kept as a bare number. Only the ambient colour is trimmed,
// from 0xFF010203 to 0x010203.
TEST_F(ModesTest, RecordsStoreModesAsRead) {
    ModelFile model(StreamVersion::kOne);
    PolygonModeRecord polygon;
    polygon.culling = PolygonModeRecord::kCullNone;
    polygon.winding = PolygonModeRecord::kClockwise;
    polygon.twoSidedLighting = true;
    model.add(polygon);
    MaterialRecord material;
    material.ambient = 0xFF010203;
    material.shininess = 300;
    model.add(material);
    // Mode 82 carries no value in an object stream.
    model.addRaw(FogRecord::kClass, ByteWriter().u32(0).u32(0x00ABCDEF).s32(82).bytes());
    CompositingModeRecord compositing;
    compositing.blending = 70;
    compositing.writesAlpha = false;
    compositing.alphaThreshold = 0.25f;
    model.add(compositing);
    ASSERT_TRUE(loadModel(model));

    const Property bits = first<VyrnPolygonMode>()->getProperty();
    EXPECT_EQ(bits.getCulling(), Property::kCullNone);
    EXPECT_EQ(bits.getWinding(), Property::kWindingCw);
    EXPECT_TRUE(bits.isTwoSidedLighting());
    EXPECT_EQ(first<VyrnMaterial>()->getColor(VyrnMaterial::kAmbient), 0x010203u);
    EXPECT_EQ(first<VyrnMaterial>()->getShininess(), 300);
    EXPECT_EQ(first<VyrnFog>()->getMode(), 82);
    // As mode 82 brought no value along, the density is still the default of 1.
    EXPECT_EQ(first<VyrnFog>()->getDensity(), 1);
    EXPECT_EQ(first<VyrnFog>()->getColor(), 0xABCDEFu);
    const VyrnCompositingMode* mode = first<VyrnCompositingMode>();
    EXPECT_EQ(mode->getBlending(), 70);
    EXPECT_FALSE(mode->isAlphaWriteEnabled());
    EXPECT_TRUE(mode->isDepthTestEnabled());
    EXPECT_EQ(mode->getAlphaThreshold(), 0.25f);
    // A mode fresh from the loader reports itself as changed.
    EXPECT_TRUE(mode->isChanged());
}

// Unlike the object stream, the M3G reader refuses an object whose fields are out of range. Every
// refusal leaves its own error code, which takeError hands out before the next attempt.
TEST_F(ModesTest, M3GModesRefuseValuesOutsideTheirRanges) {
    M3GReader reader;
    MaterialRecord material;
    // Just above the limit of 128, so the upper bound is tested closely.
    material.shininess = 128.5f;
    EXPECT_FALSE(reader.add(material));
    EXPECT_EQ(takeError(), kErrBadShininess);

    // Each row has exactly one bad field, 163, 170 or 166, beside two valid ones. The reported
    // code therefore shows which check refused the record.
    const struct {
        int32_t culling, shading, winding;
        VyrnErrorCode code;
    } polygons[] = {
        {163, 164, 168, kErrBadCulling},
        {160, 166, 170, kErrBadWinding},
        {160, 166, 168, kErrBadShading},
    };
    for (const auto& polygon : polygons) {
        PolygonModeRecord record;
        record.culling = polygon.culling;
        record.shading = polygon.shading;
        record.winding = polygon.winding;
        EXPECT_FALSE(reader.add(record));
        EXPECT_EQ(takeError(), polygon.code);
    }
    PolygonModeRecord twoFlags;
    twoFlags.twoSidedLighting = true;
    // The body is written normally and keeps its length; only its last byte is changed to 2. That
    // refusal arrives as kErrPastEndOfData rather than as one of the polygon codes.
    ByteWriter body;
    twoFlags.writeM3G(body);
    Bytes bytes = body.bytes();
    bytes.back() = 2;
    EXPECT_FALSE(reader.addRaw(PolygonModeRecord::kClass, bytes));
    EXPECT_EQ(takeError(), kErrPastEndOfData);

    CompositingModeRecord compositing;
    compositing.blending = 69;
    EXPECT_FALSE(reader.add(compositing));
    EXPECT_EQ(takeError(), kErrBadBlending);

    // The same record is used again, so the refused blending has to be replaced before the other
    // fields can be tested.
    compositing.blending = CompositingModeRecord::kAlphaAdd;
    compositing.writesColor = false;
    compositing.alphaThreshold = 1;
    ASSERT_TRUE(reader.add(compositing));
    FogRecord fog;
    fog.mode = FogRecord::kExponential;
    fog.density = 0.5f;
    ASSERT_TRUE(reader.add(fog));
    // The reader gives up its objects here, and the test has to delete them at the end.
    VyrnObjectList objects = M3GReader::take();
    // Counting from the back finds the mode, added just before the fog, without relying on how
    // many objects the reader put in front.
    const auto* mode = dynamic_cast<VyrnCompositingMode*>(objects[objects.size() - 2]);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getBlending(), VyrnCompositingMode::kAlphaAdd);
    EXPECT_EQ(mode->getAlphaThreshold(), 1.0f);
    // With colour writing off and alpha writing left on, only the top byte of the mask remains.
    EXPECT_EQ(mode->getColorWriteMask(), 0xFF000000u);
    EXPECT_EQ(static_cast<VyrnFog*>(objects.back())->getDensity(), 0.5f);
    deleteObjects(objects);
}

TEST_F(ModesTest, Version2ModesReadTheirFurtherFields) {
    M3GReader reader(2);
    ByteWriter compositing;
    ObjectRecord().writeM3G(compositing);
    // Depth test and write, blending, threshold, offsets, then the version-2 fields.
    compositing.u8(1).u8(0).u8(64).u8(51).f32(1).f32(2);
    // 519 and 516 are the OpenGL numbers for the comparisons "always" and "greater", for the depth
    // and the alpha test. The four mask bytes come as red, green, blue and alpha, while the mask
    // keeps alpha on top, so 11 22 33 44 becomes 0x44112233.
    compositing.u16(519).u16(516).u32(0).u32(0).u8(0x11).u8(0x22).u8(0x33).u8(0x44);
    ASSERT_TRUE(reader.addRaw(CompositingModeRecord::kClass, compositing.bytes()));
    ByteWriter polygon;
    ObjectRecord().writeM3G(polygon);
    polygon.u8(161).u8(164).u8(169).u8(0).u8(0).u8(1).u32(0xFFFFFFFF);
    ASSERT_TRUE(reader.addRaw(PolygonModeRecord::kClass, polygon.bytes()));
    ByteWriter fog;
    ObjectRecord().writeM3G(fog);
    // In this format mode 82 does carry a value, one float that becomes the density.
    fog.u8(1).u8(2).u8(3).u8(82).f32(0.25f);
    ASSERT_TRUE(reader.addRaw(FogRecord::kClass, fog.bytes()));

    VyrnObjectList objects = M3GReader::take();
    // Three objects were added, so the first two are the reader's own and the added ones start at
    // index 2.
    ASSERT_EQ(objects.size(), 5u);
    const auto* mode = static_cast<VyrnCompositingMode*>(objects[2]);
    EXPECT_FALSE(mode->isDepthWriteEnabled());
    EXPECT_EQ(mode->getBlending(), VyrnCompositingMode::kAlpha);
    EXPECT_FLOAT_EQ(mode->getAlphaThreshold(), 0.2f);
    EXPECT_EQ(mode->getDepthTest(), kCompareAlways);
    EXPECT_EQ(mode->getAlphaTest(), kCompareGreater);
    EXPECT_EQ(mode->getColorWriteMask(), 0x44112233u);
    const Property bits = static_cast<VyrnPolygonMode*>(objects[3])->getProperty();
    EXPECT_EQ(bits.getCulling(), Property::kCullFront);
    EXPECT_EQ(bits.getWinding(), Property::kWindingCw);
    EXPECT_FALSE(bits.isSmoothShading());
    EXPECT_TRUE(bits.isPerspectiveCorrection());
    const auto* read = static_cast<VyrnFog*>(objects[4]);
    EXPECT_EQ(read->getMode(), 82);
    EXPECT_EQ(read->getDensity(), 0.25f);
    EXPECT_EQ(read->getColor(), 0x010203u);
    deleteObjects(objects);
}

// A duplicate takes over blending, the depth write switch, the depth offset and the changed flag.
// The test functions and the colour write mask start again from their defaults, so a caller who
// needs them must set them on the copy.
TEST_F(ModesTest, ACompositingModeCopiesItsValuesButNotItsTestFunctions) {
    VyrnCompositingMode mode;
    EXPECT_EQ(mode.getBlending(), VyrnCompositingMode::kReplace);
    EXPECT_EQ(mode.getAlphaThreshold(), 0);
    EXPECT_EQ(mode.getDepthTest(), kCompareLessOrEqual);
    EXPECT_EQ(mode.getAlphaTest(), kCompareGreaterOrEqual);
    EXPECT_EQ(mode.getColorWriteMask(), 0xFFFFFFFFu);

    mode.setDepthTest(kCompareAlways);
    mode.setColorWriteMask(0xFF);
    mode.setBlending(VyrnCompositingMode::kAlpha);
    mode.setDepthWriteEnable(false);
    mode.setDepthOffset(1, 2);
    // Cleared after the setters, so that the copy's flag can be compared with a known state of the
    // source.
    mode.setChanged(false);
    VyrnObject3D* duplicate = mode.duplicate();
    ASSERT_NE(duplicate, nullptr);
    const auto* copy = static_cast<VyrnCompositingMode*>(duplicate);
    // The source holds kCompareAlways and a mask of 0xFF by now; the copy shows the values of a
    // new mode instead.
    EXPECT_EQ(copy->getDepthTest(), kCompareLessOrEqual);
    EXPECT_EQ(copy->getColorWriteMask(), 0xFFFFFFFFu);
    EXPECT_EQ(copy->getBlending(), VyrnCompositingMode::kAlpha);
    EXPECT_FALSE(copy->isDepthWriteEnabled());
    EXPECT_EQ(copy->getDepthOffsetUnits(), 2);
    EXPECT_FALSE(copy->isChanged());
    delete duplicate;
}

// Supplies createDuplicate so that the test can construct a blender. It returns null, as nothing
// here duplicates one.
class Blender : public VyrnBlender {
public:
    VyrnObject3D* createDuplicate() override { return nullptr; }
};

class Stencil : public VyrnStencil {
public:
    VyrnObject3D* createDuplicate() override { return nullptr; }
};

TEST_F(ModesTest, BlendersAndStencilsAnswerOnlyTheirKeys) {
    Blender blender;
    EXPECT_EQ(blender.getType(), Object3DType::kBlender);
    EXPECT_EQ(blender.getBlendFactor(VyrnBlender::kSourceColor), VyrnBlender::kOne);
    EXPECT_EQ(blender.getBlendFactor(VyrnBlender::kDestinationAlpha), VyrnBlender::kZero);
    // The order is source colour, source alpha, destination colour, destination alpha. Four
    // different numbers make a swapped pair visible.
    blender.setBlendFactors(114, 116, 120, 118);
    blender.setBlendFunctions(89, 90);
    EXPECT_EQ(blender.getBlendFactor(VyrnBlender::kSourceColor), 114);
    EXPECT_EQ(blender.getBlendFactor(VyrnBlender::kSourceAlpha), 116);
    EXPECT_EQ(blender.getBlendFactor(VyrnBlender::kDestinationColor), 120);
    EXPECT_EQ(blender.getBlendFactor(VyrnBlender::kDestinationAlpha), 118);
    // A number that is not a key answers 0 instead of some neighbouring factor.
    EXPECT_EQ(blender.getBlendFactor(117), 0);
    EXPECT_EQ(blender.getBlendFunction(VyrnBlender::kSourceColor), 89);
    EXPECT_EQ(blender.getBlendFunction(VyrnBlender::kSourceAlpha), 90);
    EXPECT_EQ(blender.getBlendFunction(118), 0);

    Stencil stencil;
    // Both faces get the same function first; the operations and the write mask are then set for
    // one face each, so a setter that touched the wrong face would show.
    stencil.setStencilFunc(VyrnStencil::kFront | VyrnStencil::kBack, kCompareLess, 3, 0x0F);
    stencil.setStencilOps(VyrnStencil::kBack, 66, 67, 68);
    stencil.setStencilWriteMask(VyrnStencil::kFront, 0x7);
    int32_t values[6] = {};
    stencil.getStencil(VyrnStencil::kFront, values);
    // The six values are function, reference, mask and the three operations. The front still has
    // the default operation 65 three times, because only the back was changed.
    EXPECT_EQ(std::vector<int32_t>(values, values + 6),
              (std::vector<int32_t>{kCompareLess, 3, 0x0F, 65, 65, 65}));
    // A face number that is no single face, such as 7, is answered with the back's values.
    for (const int32_t face : {int32_t{VyrnStencil::kBack}, 7}) {
        stencil.getStencil(face, values);
        EXPECT_EQ(std::vector<int32_t>(values, values + 6),
                  (std::vector<int32_t>{kCompareLess, 3, 0x0F, 66, 67, 68}));
    }
    EXPECT_EQ(stencil.getStencilWriteMask(VyrnStencil::kFront), 0x7);
    // The back's write mask was never set, and -1 means that all bits may be written.
    EXPECT_EQ(stencil.getStencilWriteMask(VyrnStencil::kBack), -1);
    EXPECT_EQ(stencil.getStencilWriteMask(7), -1);
    EXPECT_EQ(stencil.getStencilFace(1).pass, 68);
}

} // namespace
