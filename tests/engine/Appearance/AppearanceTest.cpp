/*
 * Checks how an appearance holds its parts and how it is read from both file formats. The parts
 * are shared by pointer: copies, searches and reference lists must lead back to the very same
 * objects. Changes of layer or compositing mode are watched through the reset counter of the
 * global rendering order, which all tests share, so only differences are compared. The loading
 * tests either write a model file and load it through the fixture, or feed single objects to
 * M3GReader, whose indices start at 2.
 */
#include <gmock/gmock.h>

#include <vector>

#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnFog.h"
#include "Appearance/VyrnMaterial.h"
#include "Appearance/VyrnPolygonMode.h"
#include "Image/VyrnTexture2D.h"
#include "Render/VyrnGraphics3D.h"
#include "engine/Appearance/AppearanceFixture.h"

namespace {

class AppearanceTest : public AppearanceFixture {
protected:
    // The counter belongs to the one graphics object and runs on from test to test, so a test must
    // note its value before it acts.
    static uint32_t resets() {
        return VyrnGraphics3D::Instance()->getRenderingOrder().getResetCount();
    }
};

TEST_F(AppearanceTest, TheTextureTableGrowsByBlocksOfEight) {
    VyrnAppearance appearance;
    VyrnTexture2D first;
    VyrnTexture2D second;
    EXPECT_EQ(appearance.getTexture(0), nullptr);
    // Unit 5 fits into the first block of eight. The count is the highest unit used plus one, not
    // the size of the block, and the units skipped on the way must read as null.
    ASSERT_TRUE(appearance.setTexture(5, &first));
    EXPECT_EQ(appearance.getTextureCount(), 6u);
    for (uint32_t unit = 0; unit < 5; ++unit) {
        EXPECT_EQ(appearance.getTexture(unit), nullptr);
    }
    EXPECT_EQ(appearance.getTexture(5), &first);
    // A unit past the count reads as null instead of failing.
    EXPECT_EQ(appearance.getTexture(6), nullptr);
    // Unit 8 is the first that needs a second block, so the entry in unit 5 has to survive the
    // move to the larger table.
    ASSERT_TRUE(appearance.setTexture(8, &second));
    EXPECT_EQ(appearance.getTextureCount(), 9u);
    EXPECT_EQ(appearance.getTexture(5), &first);
    ASSERT_TRUE(appearance.setTexture(1, &second));
    // Filling a unit below the count leaves the count alone.
    EXPECT_EQ(appearance.getTextureCount(), 9u);
    // The count for this unit would be UINT32_MAX + 1, which wraps to 0 in 32 bits, so the call
    // has to be refused before the table is sized.
    EXPECT_FALSE(appearance.setTexture(UINT32_MAX, &second));
}

TEST_F(AppearanceTest, OnlyAChangedLayerOrCompositingModeDropsTheRenderLists) {
    VyrnAppearance appearance;
    VyrnCompositingMode mode;
    const uint32_t before = resets();
    // Both calls set what a new appearance already has, so the lists stay.
    appearance.setLayer(0);
    appearance.setCompositingMode(nullptr);
    EXPECT_EQ(resets(), before);
    appearance.setLayer(-3);
    EXPECT_EQ(resets(), before + 1);
    appearance.setCompositingMode(&mode);
    // The second call with the same mode adds nothing: one reset for the layer and one for the
    // mode make two.
    appearance.setCompositingMode(&mode);
    EXPECT_EQ(resets(), before + 2);
    // A copy takes the layer as it is.
    VyrnAppearance copy;
    copy.copy(&appearance);
    EXPECT_EQ(copy.getLayer(), -3);
    EXPECT_EQ(resets(), before + 2);
}

TEST_F(AppearanceTest, ACopySharesEveryPartAndTakesTheSourcesUnits) {
    VyrnAppearance source;
    VyrnMaterial material;
    VyrnFog fog;
    VyrnPolygonMode polygon;
    VyrnCompositingMode compositing;
    VyrnTexture2D texture;
    source.setMaterial(&material);
    source.setFog(&fog);
    source.setPolygonMode(&polygon);
    source.setCompositingMode(&compositing);
    source.setTexture(2, &texture);
    source.setUserID(4);

    VyrnAppearance copy;
    VyrnTexture2D other;
    // Gives the target seven units first. After the copy it has the source's three, so the table
    // is replaced and not merged.
    copy.setTexture(6, &other);
    copy.copy(&source);
    EXPECT_EQ(copy.getTextureCount(), 3u);
    EXPECT_EQ(copy.getTexture(2), &texture);
    EXPECT_EQ(copy.getTexture(0), nullptr);
    EXPECT_EQ(copy.getMaterial(), &material);
    EXPECT_EQ(copy.getFog(), &fog);
    EXPECT_EQ(copy.getPolygonMode(), &polygon);
    EXPECT_EQ(copy.getCompositingMode(), &compositing);
    EXPECT_EQ(copy.getUserID(), 4);

    VyrnObject3D* duplicate = source.duplicate();
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(static_cast<VyrnAppearance*>(duplicate)->getTexture(2), &texture);
    // The parts are locals of this test, so deleting the duplicate must not delete them.
    delete duplicate;
}

TEST_F(AppearanceTest, ReferencesCountNullUnitsAndSearchesReachEveryPart) {
    VyrnAppearance appearance;
    VyrnMaterial material;
    VyrnCompositingMode compositing;
    VyrnTexture2D texture;
    appearance.setMaterial(&material);
    appearance.setCompositingMode(&compositing);
    appearance.setTexture(1, &texture);
    texture.setUserID(9);
    compositing.setUserID(8);

    // Null as the target asks for the count alone, which sizes the array for the second call. The
    // four are the compositing mode, the material, the empty unit 0 and the texture; the absent
    // fog and polygon mode take no place.
    EXPECT_EQ(appearance.getReferences(nullptr), 4);
    VyrnObject3D* references[4] = {};
    appearance.getReferences(references);
    EXPECT_EQ(references[0], &compositing);
    EXPECT_EQ(references[1], &material);
    EXPECT_EQ(references[2], nullptr);
    EXPECT_EQ(references[3], &texture);

    // The search goes by user ID and gives null when no part carries it.
    EXPECT_EQ(appearance.find(9), &texture);
    EXPECT_EQ(appearance.find(8), &compositing);
    EXPECT_EQ(appearance.find(7), nullptr);
    const VyrnObjectList modes = appearance.findAll(Object3DType::kCompositingMode);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0], &compositing);

    // With no animation track anywhere below it, an appearance never needs another update.
    EXPECT_EQ(VyrnAppearance().animate(100), VyrnObject3D::kValidForever);
    EXPECT_EQ(appearance.animate(100), VyrnObject3D::kValidForever);

    // A texture in two units is listed for each, unless the two hits come one after the other.
    VyrnTexture2D other;
    appearance.setTexture(0, &texture);
    // Units 0 and 1 hold the same texture in a row, so it is listed once. With another texture
    // between the two hits, it is listed twice.
    EXPECT_EQ(appearance.findAll(Object3DType::kTexture2D).size(), 1u);
    appearance.setTexture(1, &other);
    appearance.setTexture(2, &texture);
    const VyrnObjectList textures = appearance.findAll(Object3DType::kTexture2D);
    EXPECT_THAT(std::vector<VyrnObject3D*>(textures.begin(), textures.end()),
                testing::ElementsAre(&texture, &other, &texture));
}

TEST_F(AppearanceTest, RecordsOfBothVersionsFindTheirParts) {
    for (const StreamVersion version : {StreamVersion::kOne, StreamVersion::kTwo}) {
        SCOPED_TRACE(static_cast<int>(version));
        ModelFile model(version);
        AppearanceRecord record;
        record.compositingMode = model.add(CompositingModeRecord());
        record.polygonMode = model.add(PolygonModeRecord());
        record.fog = model.add(FogRecord());
        record.material = model.add(MaterialRecord());
        TextureRecord texture;
        texture.image = model.add(rawImageRecord(2, 2));
        const RecordIndex textureIndex = model.add(texture);
        // An empty unit before a used one must keep its place, so that the texture ends up in unit
        // 1 and the count is 2.
        record.textures = {kNoRecord, textureIndex};
        record.layer = -2;
        model.add(record);
        ASSERT_TRUE(loadModel(model));

        auto* appearance = first<VyrnAppearance>();
        ASSERT_NE(appearance, nullptr);
        EXPECT_EQ(appearance->getLayer(), -2);
        // The model holds one object of each class, so the first one found is the one the record
        // named.
        EXPECT_EQ(appearance->getCompositingMode(), first<VyrnCompositingMode>());
        EXPECT_EQ(appearance->getPolygonMode(), first<VyrnPolygonMode>());
        EXPECT_EQ(appearance->getFog(), first<VyrnFog>());
        EXPECT_EQ(appearance->getMaterial(), first<VyrnMaterial>());
        EXPECT_EQ(appearance->getTextureCount(), 2u);
        EXPECT_EQ(appearance->getTexture(0), nullptr);
        EXPECT_EQ(appearance->getTexture(1), first<VyrnTexture2D>());
        // Ends the round with an empty list, so that first() cannot find an object of the previous
        // version.
        freeObjects();
    }
}

TEST_F(AppearanceTest, ARecordThatNamesAWrongClassOrTooManyUnitsFails) {
    ModelFile model;
    AppearanceRecord record;
    // The index is a valid one, but it leads to a fog where the appearance expects a material.
    record.material = model.add(FogRecord());
    model.add(record);
    EXPECT_FALSE(loadModel(model));
    EXPECT_EQ(takeError(), kErrMalformedData);
    freeObjects();

    ModelFile counted;
    // Written by hand to claim far more units than the body holds. At 4 bytes an entry, 0x40000000
    // units take 2^32 bytes, which is 0 in 32 bits, so a size check in that width would let them
    // pass.
    const Bytes body = ByteWriter()
                           .u32(0)
                           .s32(0)
                           .u32(kNoRecord)
                           .u32(kNoRecord)
                           .u32(kNoRecord)
                           .u32(kNoRecord)
                           .u32(0x40000000)
                           .bytes();
    counted.addRaw(AppearanceRecord::kClass, body);
    EXPECT_FALSE(loadModel(counted));
    // Asks for some error, without fixing which one.
    EXPECT_NE(takeError(), kErrNone);
}

TEST_F(AppearanceTest, M3GLayersAreBoundedAndTexturesRequired) {
    M3GReader reader;
    AppearanceRecord record;
    record.layer = 63;
    ASSERT_TRUE(reader.add(record));
    record.layer = 100;
    EXPECT_FALSE(reader.add(record));
    EXPECT_EQ(takeError(), kErrBadLayer);

    // Both readers work on the same loader. This one's constructor throws away what the first one
    // read, so numbering starts again: the image gets 2, the texture 3 and the appearance 4.
    M3GReader withTexture;
    ImageRecord image;
    image.format = ImageRecord::kRgb;
    image.width = 2;
    image.height = 2;
    // 2 x 2 pixels of 3 bytes each.
    image.pixels = Bytes(12, 1);
    ASSERT_TRUE(withTexture.add(image));
    TextureRecord texture;
    texture.image = 2;
    ASSERT_TRUE(withTexture.add(texture));
    record.layer = 1;
    record.textures = {3};
    ASSERT_TRUE(withTexture.add(record));
    // Index 0 stands for no object. A my file may leave a unit empty, but here the record is
    // refused.
    record.textures = {0};
    EXPECT_FALSE(withTexture.add(record));
    EXPECT_EQ(takeError(), kErrMalformedData);
    VyrnObjectList objects = withTexture.take();
    auto* appearance = dynamic_cast<VyrnAppearance*>(objects[4]);
    ASSERT_NE(appearance, nullptr);
    EXPECT_EQ(appearance->getLayer(), 1);
    EXPECT_EQ(appearance->getTexture(0), objects[3]);
    deleteObjects(objects);
}

TEST_F(AppearanceTest, Version2LayersAreSignedBytes) {
    // Spells the body out by hand, because the writer makes only version 1 and M3GReader wraps
    // whatever bytes it is given.
    const auto body = [](uint8_t layer) {
        ByteWriter out;
        ObjectRecord().writeM3G(out);
        // Layer, compositing and polygon mode, fog, point-sprite mode, material, no textures.
        return out.u8(layer).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).bytes();
    };
    M3GReader reader(2);
    // As a signed byte 200 is 200 - 256 = -56 and is accepted, while 192 is -64 and falls below
    // the range. 63 is accepted and 100 is too high, as in version 1.
    ASSERT_TRUE(reader.addRaw(AppearanceRecord::kClass, body(200)));
    ASSERT_TRUE(reader.addRaw(AppearanceRecord::kClass, body(63)));
    EXPECT_FALSE(reader.addRaw(AppearanceRecord::kClass, body(100)));
    EXPECT_EQ(takeError(), kErrBadLayer);
    EXPECT_FALSE(reader.addRaw(AppearanceRecord::kClass, body(192)));
    EXPECT_EQ(takeError(), kErrBadLayer);
    VyrnObjectList objects = M3GReader::take();
    // Refused objects take no slot, so the two accepted ones follow the two null slots directly.
    EXPECT_EQ(static_cast<VyrnAppearance*>(objects[2])->getLayer(), -56);
    EXPECT_EQ(static_cast<VyrnAppearance*>(objects[3])->getLayer(), 63);
    deleteObjects(objects);
}

} // namespace
