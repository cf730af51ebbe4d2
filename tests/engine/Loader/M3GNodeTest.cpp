/*
 * Reads M3G objects from bytes in memory and checks what the loader builds from them, in the
 * standard variant as whole files and in the extended one as single framed objects. Whole files go
 * through load, which replaces the fixture's list; single objects collect inside the loader until
 * takeObjects hands them over. In both cases the first two places of the list are taken before the
 * first record, so that record has index 2 and later ones count on from there. The loader is one
 * shared instance, so the extended fixture has to put its version back after every test.
 */
#include <gmock/gmock.h>

#include <optional>

#include "Animation/VyrnAnimationTrack.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnLoader.h"
#include "ModelWriter/M3GFile.h"
#include "Scene/VyrnWorld.h"
#include "support/EngineTest.h"

namespace {

using testing::FloatNear;
using testing::Pointwise;

/// Where the fields of a group's body lie when it has no tracks, parameters or transforms.
constexpr size_t kParameterCount = 8;
// The offsets add up from the front of the body: user id (4 bytes), track count (4) and parameter
// count (4) put the component flag at 12. The general transform flag follows at 13, and the
// rendered flag at 14.
constexpr size_t kHasComponents = 12;
constexpr size_t kRendered = 14;
// After the rendered flag at 14 come pickable at 15, alpha at 16, the four scope bytes from 17 and
// the alignment flag at 21, so the child count starts at 22.
constexpr size_t kChildCount = 22;

// Owns the objects of the latest load; they are freed when the next load starts or when the test
// ends.
class M3GNodeTest : public EngineTest {
protected:
    ~M3GNodeTest() override { deleteObjects(mObjects); }

    bool load(const M3GFile& file) {
        // The list is emptied first, so that positions in it match the record indexes of the new
        // file.
        deleteObjects(mObjects);
        const Bytes bytes = file.bytes();
        return VyrnLoader::Instance()->load(bytes.data(), 0, static_cast<uint32_t>(bytes.size()),
                                            &mObjects);
    }

    VyrnObjectList mObjects;
};

TEST_F(M3GNodeTest, ANodeTakesItsComponentsSwitchesAndAlignment) {
    M3GFile file;
    GroupRecord target;
    target.userId = 3;
    const RecordIndex targetIndex = file.add(target);
    GroupRecord group;
    group.userId = 4;
    group.translation = {1, 2, 3};
    group.scale = {2, 2, 2};
    group.orientation = quaternionAbout({0, 0, 1}, 90);
    group.generalTransform = Float16{1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    group.rendered = false;
    group.pickable = false;
    // Alpha is stored as a byte: 51 / 255 gives the 0.2 checked below.
    group.alphaFactor = 51;
    group.scope = 6;
    // The first target and reference belong to the z axis, the second pair to the y axis. Here z
    // aligns to the origin of the target group, and y has a target but no reference node.
    group.alignment = NodeRecord::Alignment{NodeRecord::Alignment::kOrigin,
                                            NodeRecord::Alignment::kYAxis, targetIndex, kNoRecord};
    group.children = {targetIndex};
    group.userParameters = {{5, {1, 2, 3}}};
    WorldRecord world;
    world.children = {file.add(group)};
    file.add(world);
    ASSERT_TRUE(load(file));
    // Two leading places, then the target at 2, the group at 3 and the world at 4.
    ASSERT_EQ(mObjects.size(), 5U);

    auto* loaded = static_cast<VyrnGroup*>(mObjects[3]);
    EXPECT_EQ(loaded->getUserID(), 4);
    EXPECT_FALSE(loaded->isRenderingEnabled());
    EXPECT_FALSE(loaded->isPickingEnabled());
    EXPECT_FLOAT_EQ(loaded->getAlphaFactor(), 0.2f);
    EXPECT_EQ(loaded->getScope(), 6);
    EXPECT_TRUE(loaded->hasAlignment());
    EXPECT_EQ(loaded->getAlignmentReference(VyrnNode::kZAxis), mObjects[2]);
    EXPECT_EQ(loaded->getAlignmentTarget(VyrnNode::kYAxis), VyrnNode::kYAxis);
    EXPECT_EQ(loaded->getChild(0), mObjects[2]);
    // The parameters are kept as stored, from their count on.
    ASSERT_EQ(loaded->getUserParametersLength(), 4U + 4U + 4U + 3U);
    // The block opens with the count as a little-endian word, so byte 0 is 1. Id and length take
    // bytes 4 to 11, and the three value bytes end at 14.
    EXPECT_EQ(loaded->getUserParameters()[0], 1);
    EXPECT_EQ(loaded->getUserParameters()[14], 3);
    // T(1, 2, 3) x R(90 about z) x S(2) x G, G moving by 5 along x.
    VyrnTransform composite;
    // G's shift of 5 along x is doubled by the scale to 10 and turned onto y, then the translation
    // adds (1, 2, 3), which gives the last column 1, 12, 3.
    loaded->getCompositeTransform(&composite);
    EXPECT_THAT(std::vector<float>(composite.elements(), composite.elements() + 16),
                Pointwise(FloatNear(1e-5f),
                          std::vector<float>{0, -2, 0, 1, 2, 0, 0, 12, 0, 0, 2, 3, 0, 0, 0, 1}));
    EXPECT_EQ(static_cast<VyrnWorld*>(mObjects[4])->getChild(0), loaded);
}

TEST_F(M3GNodeTest, DamagedBodiesFailTheLoad) {
    // Gives a file that already holds one valid group at index 2, and apart from it the body of a
    // second group. The caller may spoil the body before adding it raw, where it becomes index 3.
    const auto withGroup = [](auto change) {
        M3GFile file;
        file.add(GroupRecord());
        GroupRecord group;
        change(group);
        ByteWriter body;
        group.writeM3G(body);
        return std::make_pair(file, body.bytes());
    };
    // Spoils a default group in one place: four bytes for a count, or a single byte for a flag.
    const auto patched = [&](size_t offset, uint32_t value, bool word) {
        auto [file, body] = withGroup([](GroupRecord&) {});
        if (word) {
            overwriteWord(body, offset, value);
        } else {
            body[offset] = static_cast<uint8_t>(value);
        }
        file.addRaw(GroupRecord::kClass, body);
        return file;
    };
    // For faults that the record writer can express itself, so no byte offsets are needed.
    const auto changed = [&](auto change) {
        auto [file, body] = withGroup(change);
        file.addRaw(GroupRecord::kClass, body);
        return file;
    };
    // A quarter turn about no axis: the angle follows the flag and six floats.
    auto [turnFile, turnBody] = withGroup([](GroupRecord& g) { g.translation = {1, 0, 0}; });
    // The translation set above makes the body carry components. Their flag is at 12, translation
    // and scale fill 13 to 36, so the angle lies at 37 and the three axis floats at 41, 45 and 49.
    constexpr size_t kAngle = kHasComponents + 1 + 24;
    // This is the bit pattern of the float 90, an angle in degrees.
    overwriteWord(turnBody, kAngle, 0x42B40000);
    for (size_t axis = kAngle + 4; axis < kAngle + 16; axis += 4) {
        overwriteWord(turnBody, axis, 0);
    }
    turnFile.addRaw(GroupRecord::kClass, turnBody);
    using Alignment = NodeRecord::Alignment;
    // Index 2 in these cases is the valid first group, so the references themselves resolve and
    // only the named fault can fail the load. Index 3 is the group being read. In the last case
    // the bottom row is 0, 0, 1, 1, where an affine matrix has 0, 0, 0, 1.
    const std::vector<std::pair<const char*, M3GFile>> files = {
        {"a turn about no axis", turnFile},
        {"a boolean above 1", patched(kRendered, 2, false)},
        {"a component flag above 1", patched(kHasComponents, 2, false)},
        {"a negative parameter count", patched(kParameterCount, 0x80000000, true)},
        {"more children than objects", patched(kChildCount, 3, true)},
        {"a child that is not yet read", changed([](GroupRecord& g) { g.children = {3}; })},
        {"an unknown alignment target", changed([](GroupRecord& g) {
             g.alignment = Alignment{150, Alignment::kNone, 2, 2};
         })},
        {"equal alignments", changed([](GroupRecord& g) {
             g.alignment = Alignment{Alignment::kOrigin, Alignment::kOrigin, 2, 2};
         })},
        {"a transform that is not affine", changed([](GroupRecord& g) {
             g.generalTransform = Float16{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1};
         })},
    };
    for (const auto& [what, file] : files) {
        EXPECT_FALSE(load(file)) << what;
        // Taking the error also keeps it from being counted for the next file.
        EXPECT_NE(takeError(), kErrNone) << what;
    }

    // A world whose camera is a group.
    M3GFile file;
    WorldRecord world;
    // The index is valid but names an object of the wrong class. The same world without a camera
    // loads further down, which pins the failure on this reference.
    world.activeCamera = file.add(GroupRecord());
    file.add(world);
    EXPECT_FALSE(load(file));
    takeError();
    world.activeCamera = kNoRecord;
    M3GFile good;
    good.add(GroupRecord());
    good.add(world);
    EXPECT_TRUE(load(good));
}

/// The extended variant, which no file of ours is written in, read one object at a time.
class ExtendedM3GTest : public EngineTest {
protected:
    ~ExtendedM3GTest() override {
        // Without this, later tests would read standard files by the extended rules.
        VyrnLoader::Instance()->setVersion(1, 0);
        deleteObjects(mObjects);
    }

    /// In a file the checksum follows the object, and some bodies want a byte beyond their end.
    static bool read(uint8_t type, const Bytes& body) {
        const Bytes frame = ByteWriter()
                                .u8(type)
                                .u32(static_cast<uint32_t>(body.size()))
                                .raw(body)
                                .zeros(1)
                                .bytes();
        VyrnStreamIterator stream(frame.data(), static_cast<uint32_t>(frame.size()));
        return VyrnLoader::Instance()->readUncompressedObject(stream);
    }

    template <typename Record>
    static bool read(const Record& record) {
        ByteWriter body;
        record.writeM3G(body);
        return read(Record::kClass, body.bytes());
    }

    VyrnObjectList mObjects;
};

TEST_F(ExtendedM3GTest, AGroupTakesWideTrackEntriesAnActiveFlagAndItsTrailingBytes) {
    VyrnLoader* loader = VyrnLoader::Instance();
    const KeyframeSequenceRecord sequence(KeyframeSequenceRecord::kLinear,
                                          {{0, {1, 2, 3}}, {10, {4, 5, 6}}});
    AnimationTrackRecord track;
    // The sequence is the first object read, so it has index 2, and the track that follows has
    // index 3.
    track.sequence = 2;
    ASSERT_TRUE(read(sequence));
    ASSERT_TRUE(read(track));

    // Switched only now: the record writers produce the standard layout, so the sequence and track
    // have to be read before the change.
    loader->setVersion(2, 0);
    const auto group = [](bool withTrack, size_t trailing) {
        ByteWriter body;
        body.u32(44);
        if (withTrack) {
            // An extended track entry is two words, the track's index and one more. The second is
            // given a value that could not be a valid index, so using it as a reference would
            // show.
            body.u32(1).u32(3).u32(0xDEADBEEF);
        } else {
            body.u32(0);
        }
        // One parameter, then the active flag that only the extended variant has.
        body.u32(1).u32(5).u32(2).u8(7).u8(8).u8(0);
        // No component or general transform; rendered, pickable, opaque, in every scope.
        body.u8(0).u8(0).u8(1).u8(1).u8(255).u32(0xFFFFFFFF).u8(0);
        // The zero word is the child count; the trailing bytes come after the empty child list.
        return body.u32(0).zeros(trailing).bytes();
    };
    ASSERT_TRUE(read(GroupRecord::kClass, group(true, 9)));
    EXPECT_EQ(takeError(), kErrNone);
    ASSERT_TRUE(loader->takeObjects(mObjects));

    ASSERT_EQ(mObjects.size(), 5U);
    auto* loaded = dynamic_cast<VyrnGroup*>(mObjects[4]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getUserID(), 44);
    EXPECT_FALSE(loaded->isActive());
    ASSERT_EQ(loaded->getAnimationTrackCount(), 1U);
    EXPECT_EQ(static_cast<VyrnObject3D*>(loaded->getAnimationTrack(0)), mObjects[3]);
    // Count, id, length and two value bytes make 14. The active flag comes right after them in the
    // body but is not part of the kept block.
    ASSERT_EQ(loaded->getUserParametersLength(), 4U + 4U + 4U + 2U);
    EXPECT_EQ(loaded->getUserParameters()[12], 7);
    EXPECT_EQ(loaded->getUserParameters()[13], 8);
    EXPECT_FLOAT_EQ(loaded->getAlphaFactor(), 1);
    EXPECT_EQ(loaded->getScope(), VyrnNode::kAllScopes);

    // Without the nine bytes after the children the body runs out before they are skipped.
    EXPECT_FALSE(read(GroupRecord::kClass, group(false, 0)));
    EXPECT_EQ(takeError(), kErrPastEndOfData);
    // The failed read may leave objects in the loader; they are taken out and freed here so that
    // none stay behind.
    VyrnObjectList failed;
    loader->takeObjects(failed);
    deleteObjects(failed);
}

TEST_F(ExtendedM3GTest, AVertexBufferSlotWithOnlyOneOfItsBoneArraysChangesNothing) {
    VyrnLoader* loader = VyrnLoader::Instance();
    // Only the extended variant has float arrays.
    loader->setVersion(2, 0);
    ASSERT_TRUE(read(VertexArrayRecord::ofFloats(3, std::vector<float>(9, 0))));
    // Four weights of 0.5 add up to 2, so normalising would turn each into 0.25, and the last
    // check of this test would notice.
    ASSERT_TRUE(read(VertexArrayRecord::ofFloats(4, std::vector<float>(12, 0.5f))));
    VertexBufferRecord record;
    record.positions.array = 2;
    ByteWriter body;
    record.writeM3G(body);
    // A flag word and eight bytes; slot 0 weighs without indices, slot 1 has both, slot 2 has
    // indices without weights; no attributes.
    body.u32(0).zeros(8).u32(3).u32(0).u32(3).u32(3).u32(0).u32(3).u32(0).u32(0).u32(0);
    ASSERT_TRUE(read(VertexBufferRecord::kClass, body.bytes()));
    EXPECT_EQ(takeError(), kErrNone);
    ASSERT_TRUE(loader->takeObjects(mObjects));

    ASSERT_EQ(mObjects.size(), 5U);
    const auto* buffer = dynamic_cast<VyrnVertexBuffer*>(mObjects[4]);
    ASSERT_NE(buffer, nullptr);
    // Slot 0 did name a weight array; it is dropped because its partner is missing, so a slot is
    // set with both arrays or not at all.
    EXPECT_EQ(buffer->getBoneWeights(0), nullptr);
    EXPECT_EQ(buffer->getBoneIndices(0), nullptr);
    EXPECT_EQ(static_cast<VyrnObject3D*>(buffer->getBoneWeights(1)), mObjects[3]);
    EXPECT_EQ(buffer->getBoneIndices(2), nullptr);
    // The last slot normalises nothing: the weights stay as read.
    EXPECT_FLOAT_EQ(buffer->getBoneWeights(1)->getDataAs<float>()[0], 0.5f);
}

TEST_F(ExtendedM3GTest, TracksWithPropertiesThatNoneAnimatesStayDeadAndReadingGoesOn) {
    VyrnLoader* loader = VyrnLoader::Instance();
    const KeyframeSequenceRecord sequence(KeyframeSequenceRecord::kLinear,
                                          {{0, {1, 2, 3}}, {10, {4, 5, 6}}});
    ASSERT_TRUE(read(sequence));
    loader->setVersion(2, 0);
    const struct {
        uint16_t property;
        // Written as one extra byte after the property number in the cases that set it.
        std::optional<uint8_t> flag;
        bool alive;
    } cases[] = {
        {AnimationTrackRecord::kTranslation, {}, true},
        {AnimationTrackRecord::kOrientation, {}, false},
        {320, 1, false},
        {337, 2, false},
        {338, {}, false},
    };
    for (const auto& c : cases) {
        // No tracks and no parameters of its own, the sequence, no controller.
        ByteWriter body;
        body.u32(0).u32(0).u32(0).u32(2).u32(0).u16(c.property);
        if (c.flag) {
            body.u8(*c.flag);
        }
        // Cleared on every round, so that each case is judged by the error of its own track.
        setLastError(kErrNone);
        // Reading succeeds even for a refused track. The refusal shows only in the error and in
        // the missing sequence, so the object keeps its place and later indexes stay right.
        EXPECT_TRUE(read(AnimationTrackRecord::kClass, body.bytes())) << c.property;
        EXPECT_EQ(takeError(), c.alive ? kErrNone : kErrIncompatibleTrack) << c.property;
    }
    // The group below is written in the standard layout, without the active flag and trailing
    // bytes that the extended variant expects.
    loader->setVersion(1, 0);
    ASSERT_TRUE(read(GroupRecord()));
    EXPECT_EQ(takeError(), kErrNone);
    ASSERT_TRUE(loader->takeObjects(mObjects));

    // Two leading places and the sequence come before the tracks, which therefore start at 3; the
    // closing group brings the total to nine.
    ASSERT_EQ(mObjects.size(), 3U + std::size(cases) + 1U);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto* track = dynamic_cast<VyrnAnimationTrack*>(mObjects[3 + i]);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->getKeyframeSequence() != nullptr, cases[i].alive) << cases[i].property;
    }
}

} // namespace
